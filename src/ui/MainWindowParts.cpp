#include "ui/MainWindowParts.h"

#include "editor/EditorRules.h"
#include "startup/AppContext.h"
#include "ui/EditorForm.h"
#include "ui/MainWindow.h"

#include <QPlainTextEdit>

namespace wnk::ui {

QWidget* MainWindowParts::createEditor(MainWindow& main) {
    auto* form = new WNK00Form1(app_);
    form->setQueryUnload([&main](QWidget* w) { main.Form1Tag_QueryUnload(w); });
    return form;
}

QWidget* MainWindowParts::createReport(MainWindow&) {
    auto* report = new QPlainTextEdit;
    report->setObjectName(QStringLiteral("frmDocument"));
    report->setWindowTitle(QStringLiteral("Report"));
    report->setReadOnly(true);
    report->resize(560, 420);
    return report;
}

void MainWindowParts::commitActiveEdit(QWidget* form) {
    if (auto* editor = qobject_cast<WNK00Form1*>(form)) editor->commitActiveEdit();
}
void MainWindowParts::loadParameterFile(QWidget*) {}
void MainWindowParts::saveParameterFile(QWidget*) {}
void MainWindowParts::saveReport(QWidget*) {}
void MainWindowParts::printReport(QWidget*, QPrinter&) {}
void MainWindowParts::upload(QWidget*) {}
int MainWindowParts::download(QWidget*) {
    return 2;
}
void MainWindowParts::fix(QWidget*) {}
void MainWindowParts::clearLimitErrorIndexes() {}

bool MainWindowParts::hasChangedValues(QWidget* form) {
    // The editor's values are committed first, which marks what was edited.
    auto* editor = qobject_cast<WNK00Form1*>(form);
    return editor && editor::HasChangedValues(app_, editor->surface());
}

void MainWindowParts::revertValues(QWidget*) {
    editor::RevertValues(app_);
}

void MainWindowParts::runMultiStation(MainWindow&) {}

} // namespace wnk::ui
