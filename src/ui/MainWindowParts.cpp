#include "ui/MainWindowParts.h"

#include "editor/EditorRules.h"
#include "startup/AppContext.h"
#include "ui/EditorForm.h"
#include "ui/MainWindow.h"
#include "ui/MultiDownloadForm.h"
#include "ui/ReportPrint.h"
#include "ui/frmDocument.h"

namespace wnk::ui {

QWidget* MainWindowParts::createEditor(MainWindow& main) {
    auto* form = new WNK00Form1(app_);
    form->setQueryUnload([&main](QWidget* w) { main.Form1Tag_QueryUnload(w); });
    return form;
}

QWidget* MainWindowParts::createReport(MainWindow& main) {
    auto* report = new frmDocument(app_);
    report->setShowEditor([&main] { main.Allpara_display(); });
    report->setDialogFolder(main.fileDialogFolder());
    return report;
}

void MainWindowParts::commitActiveEdit(QWidget* form) {
    if (auto* editor = qobject_cast<WNK00Form1*>(form)) editor->commitActiveEdit();
}
void MainWindowParts::loadParameterFile(QWidget*) {}
void MainWindowParts::saveParameterFile(QWidget*) {}
void MainWindowParts::saveReport(QWidget* report) {
    if (auto* document = qobject_cast<frmDocument*>(report)) document->Save_Docu();
}
void MainWindowParts::printReport(QWidget* report, QPrinter& printer) {
    // A failing printer is skipped, as every printing step of the Print command.
    if (auto* document = qobject_cast<frmDocument*>(report)) PrintReportText(printer, document->reportText());
}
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

void MainWindowParts::runMultiStation(MainWindow& main) {
    // The run sends what the editor marks; from any other window nothing is marked.
    auto* editor = qobject_cast<WNK00Form1*>(main.activeForm());
    ShowMultiDownload(app_, &main, editor ? &editor->surface() : nullptr);
}

} // namespace wnk::ui
