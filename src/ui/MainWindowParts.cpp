/*
 * Creates the parameter editor (WNK00Form1) and report (frmDocument) forms and runs the file,
 * chart, transfer, compare and export commands the main window hands over. Most commands first
 * check that the form is the parameter editor and do nothing for any other form. Transfer and take
 * commands pass the editor's surface through its runCommand. The main window pointer is set by
 * createEditor, compareSets and exportSet. Until then, dialogs have no parent, file dialogs open
 * in the home folder, and progress goes to a do-nothing view. askFileName moves the main window's
 * dialog folder to wherever the last file was chosen.
 */
#include "ui/MainWindowParts.h"

#include "app/AppContext.h"
#include "chart/ChartExport.h"
#include "comm/Progress.h"
#include "editor/EditorActions.h"
#include "editor/ParameterSetForm.h"
#include "files/AtomicFile.h"
#include "sets/SetExport.h"
#include "transfer/Transfer.h"
#include "ui/EditorForm.h"
#include "ui/MainWindow.h"
#include "ui/MultiDownloadForm.h"
#include "ui/ProgramChartView.h"
#include "ui/ProgressWindow.h"
#include "ui/ReportPrint.h"
#include "ui/frmDocument.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>

namespace wnk::ui {

namespace {

// askFileName compares the request's filter against this exact string to switch into chart mode,
// so chart requests must pass this same constant.
const QString kChartFilter = QStringLiteral("SVG drawing (*.svg);;PNG picture (*.png);;PDF document (*.pdf)");

// Returns null for any widget that is not the parameter editor, so the callers' null checks turn
// commands on other forms into no-ops.
editor::EditorSurface* SurfaceOf(QWidget* form) {
    auto* editor = qobject_cast<WNK00Form1*>(form);
    return editor ? &editor->surface() : nullptr;
}

} // namespace

// Stores the main window for later dialogs and progress. The closures below hold main by
// reference.
QWidget* MainWindowParts::createEditor(MainWindow& main) {
    main_ = &main;
    auto* form = new WNK00Form1(app_);
    form->setQueryUnload([&main](QWidget* w) { main.Form1Tag_QueryUnload(w); });
    // Only connected when the editor has a chart view. Export and print requests from the chart's
    // context menu then run through the main window's commands.
    if (ProgramChartView* chart = form->programChart()) {
        QObject::connect(chart, &ProgramChartView::exportRequested, &main, &MainWindow::commandExportChart);
        QObject::connect(chart, &ProgramChartView::printRequested, &main, &MainWindow::commandPrintChart);
    }
    return form;
}

// Unlike createEditor, this does not set main_.
QWidget* MainWindowParts::createReport(MainWindow& main) {
    auto* report = new frmDocument(app_);
    report->setShowEditor([&main] { main.Allpara_display(); });
    // Set once from the folder at creation time; later changes to the main window's folder are not
    // passed on here.
    report->setDialogFolder(main.fileDialogFolder());
    return report;
}

void MainWindowParts::commitActiveEdit(QWidget* form) {
    if (auto* editor = qobject_cast<WNK00Form1*>(form)) editor->commitActiveEdit();
}

void MainWindowParts::loadParameterFile(QWidget* editor) {
    auto* surface = SurfaceOf(editor);
    if (!surface) return;
    QString name;
    const auto outcome = editor::LoadParameterSet(
        app_.editorContext(), *surface, [&](const FileNameRequest& r) { return name = askFileName(r); });
    if (outcome == editor::FileOutcome::Done) fileDone_ = name;
}

void MainWindowParts::saveParameterFile(QWidget* editor) {
    auto* surface = SurfaceOf(editor);
    if (!surface) return;
    QString name;
    const auto outcome = editor::SaveParameterSet(
        app_.editorContext(), *surface, [&](const FileNameRequest& r) { return name = askFileName(r); });
    // Same as the load: fileDone_ changes only on a Done outcome.
    if (outcome == editor::FileOutcome::Done) fileDone_ = name;
}

QString MainWindowParts::askFileName(const FileNameRequest& request) {
    // A replacement dialog set by tests takes over completely, including the folder handling
    // below.
    if (fileNameDialog_) return fileNameDialog_(request);
    // A documents folder that does not exist would be taken as a file name.
    QString folder = main_ ? main_->fileDialogFolder() : QString();
    if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
    QFileDialog dialog(main_, QString(), folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Chart mode is decided by exact filter equality, not by the request's save flag.
    if (request.filter == kChartFilter) {
        // A chart's name typed without an extension takes the chosen format's.
        dialog.setDefaultSuffix(QStringLiteral("svg"));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // Example: choosing "PNG picture (*.png)" takes the part after "*." ("png)") and then
            // the part before ')' ("png"), so typing "plan" saves "plan.png".
            dialog.setDefaultSuffix(filter.section(QStringLiteral("*."), 1).section(QLatin1Char(')'), 0, 0));
        });
    } else {
        // A name typed without an extension becomes a parameter file name; any
        // other extension stays as typed (and is not written).
        dialog.setDefaultSuffix(QStringLiteral("wnk"));
    }
    // Cancelling, or accepting with no selection, returns an empty name, which every caller treats
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The next parameter file dialog opens where this one ended.
    if (main_) main_->setFileDialogFolder(QFileInfo(dialog.selectedFiles().first()).absolutePath());
    return dialog.selectedFiles().first();
}

ProgressView& MainWindowParts::progress() {
    // A function-local static, so callers always get a valid reference even before main_ is set.
    static NoProgress none;
    return main_ ? static_cast<ProgressView&>(main_->progress()) : none;
}

void MainWindowParts::saveReport(QWidget* report) {
    if (auto* document = qobject_cast<frmDocument*>(report)) document->Save_Docu();
}
void MainWindowParts::printReport(QWidget* report, QPrinter& printer) {
    // A failing printer is skipped, as every printing step of the Print command.
    if (auto* document = qobject_cast<frmDocument*>(report))
        PrintReportAndChart(printer, document->reportText(), chart::ReadProgramChart(app_.current()));
}

void MainWindowParts::exportChart() {
    const QString path = askFileName(FileNameRequest{true, kChartFilter});
    if (path.isEmpty()) return;
    // The format is judged from the name as typed. For example, "plan.txt" keeps its extension
    // (the default suffix only applies when there is none) and is rejected here.
    if (!chart::ChartFormatOf(path)) {
        app_.showText(
            QStringLiteral("%1 is no chart file: the name must end in .svg, .png or .pdf.").arg(path),
            Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (!chart::ExportProgramChart(chart::ReadProgramChart(app_.current()), path))
        app_.showText(QStringLiteral("The chart could not be written to %1.").arg(path), Buttons::Ok,
                      Icon::Exclamation);
}

void MainWindowParts::printChart(QPrinter& printer) {
    // A failing printer is skipped, as every printing step of the Print command.
    PrintProgramChart(printer, chart::ReadProgramChart(app_.current()));
}

void MainWindowParts::upload(QWidget* editor) {
    if (auto* surface = SurfaceOf(editor)) UploadAll(app_.transferContext(), *surface);
}

int MainWindowParts::downloadCommand(QWidget* form) {
    // Starts as cancelled, so if runCommand never calls the lambda, the command reads as not run.
    int result = kDownloadCancelled;
    if (auto* editor = qobject_cast<WNK00Form1*>(form))
        editor->runCommand([&](editor::EditorSurface& surface) {
            result = DownloadCommand(app_.transferContext(), &surface, progress());
        });
    else
        result = DownloadCommand(app_.transferContext(), nullptr, progress());
    return result;
}

void MainWindowParts::fix(QWidget* editor) {
    if (auto* surface = SurfaceOf(editor)) FixParameters(app_.transferContext(), false, *surface, progress());
}

bool MainWindowParts::closeEditor(QWidget* form) {
    // The edits are the editor's whichever window is active; without an editor
    // there is nothing to ask about and the close only discards.
    auto* editor = qobject_cast<WNK00Form1*>(form);
    // Falls back to the main window's editor, so closing from the report or station window still
    // judges the editor's edits.
    if (!editor && main_) editor = qobject_cast<WNK00Form1*>(main_->editorForm());
    // Defaults to hiding, so a run that never reaches the lambda still hides the child.
    bool hide = true;
    if (editor)
        editor->runCommand([&](editor::EditorSurface& surface) {
            hide = CloseEditorCommand(app_.transferContext(), &surface, progress());
        });
    else
        hide = CloseEditorCommand(app_.transferContext(), nullptr, progress());
    return hide;
}

bool MainWindowParts::hasUnwrittenEdits(MainWindow& main) {
    auto* editor = qobject_cast<WNK00Form1*>(main.editorForm());
    // Without an editor there is nothing unwritten, so the program may end without asking.
    bool edits = false;
    if (editor)
        editor->runCommand([&](editor::EditorSurface& surface) {
            edits = editor::HasUnwrittenEdits(app_.editorContext(), surface);
        });
    return edits;
}

void MainWindowParts::runMultiStation(MainWindow& main) {
    // The run sends what the editor marks; from any other window nothing is marked.
    auto* editor = qobject_cast<WNK00Form1*>(main.activeForm());
    ShowMultiDownload(app_, &main, editor ? &editor->surface() : nullptr);
}

std::vector<SetChoice> MainWindowParts::chooseSets(int sides) {
    if (chooseSets_) return chooseSets_(sides);
    SetChoiceDialog dialog(sides, main_ ? main_->fileDialogFolder() : QString(), main_);
    if (dialog.exec() != QDialog::Accepted) return {};
    std::vector<SetChoice> choices;
    // Choices come back in side order: side 0 is the left set of a comparison.
    for (int side = 0; side < sides; ++side) choices.push_back(dialog.choice(side));
    return choices;
}

// Unlike askFileName, the chosen folder is not stored back into the main window.
QString MainWindowParts::askSaveName(const QString& filter) {
    if (saveName_) return saveName_(filter);
    QString folder = main_ ? main_->fileDialogFolder() : QString();
    if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
    QFileDialog dialog(main_, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension takes the one of the chosen type.
    const auto suffix = [](const QString& chosen) {
        return chosen.section(QStringLiteral("*."), 1).section(QLatin1Char(')'), 0, 0);
    };
    // The initial suffix comes from the first filter. Example: "CSV files (*.csv);;JSON files
    // (*.json)" starts with "csv", so "set" becomes "set.csv".
    dialog.setDefaultSuffix(suffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffix](const QString& chosen) { dialog.setDefaultSuffix(suffix(chosen)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

std::optional<SetSnapshot> MainWindowParts::readSet(MainWindow& main, const SetChoice& choice) {
    switch (choice.origin) {
    case SetOrigin::Editor:
        // Commits the value being typed first, so the snapshot includes it.
        if (auto* editor = qobject_cast<WNK00Form1*>(main.editorForm())) editor->commitActiveEdit();
        return SetFromEditor(app_.editorContext(), app_.settings);
    case SetOrigin::File: {
        SetRead read = ReadSetFile(choice.path, app_.settings);
        const int message = SetReadMessage(read.error);
        // For missing or damaged definitions the definition file name is appended to the message.
        // Any other error with a message number of zero or more shows that message alone. The
        // returned set may still be empty.
        if (read.error == SetReadError::DefinitionsMissing || read.error == SetReadError::DefinitionsDamaged)
            app_.showText(app_.message(message) + app_.settings.DefinitionFileName);
        else if (message >= 0)
            app_.showMessage(message);
        return std::move(read.set);
    }
    case SetOrigin::Controller:
        // A failed upload has told why itself.
        return std::move(ReadControllerSet(app_.transferContext()).set);
    }
    // Only reached for an origin outside the three cases above; it yields nothing.
    return std::nullopt;
}

CompareWindow* MainWindowParts::compareWindow(MainWindow& main) {
    // The window is created once and registered with the main window; later calls reuse it,
    // keeping its callbacks.
    if (auto* window = qobject_cast<CompareWindow*>(main.compareForm())) return window;
    auto* window = new CompareWindow;
    window->setGoToEditor([&main](const QString& code) { main.goToEditorControl(code); });
    // A take reports false when no editor exists or runCommand skips the lambda.
    window->setTake([this, &main](const SetSnapshot& from, const QStringList& codes) {
        auto* editor = qobject_cast<WNK00Form1*>(main.editorForm());
        bool taken = false;
        if (editor)
            editor->runCommand([&](editor::EditorSurface& surface) {
                taken = TakeValues(app_.editorContext(), surface, from, codes);
            });
        return taken;
    });
    window->setEditorSet([this]() -> std::optional<SetSnapshot> {
        return SetFromEditor(app_.editorContext(), app_.settings);
    });
    window->setSaveName([this](const QString& filter) { return askSaveName(filter); });
    window->setSaveFailed([this] { app_.showMessage(msg::SaveFailed); });
    main.setCompareForm(window);
    return window;
}

void MainWindowParts::compareSets(MainWindow& main) {
    main_ = &main;
    const std::vector<SetChoice> choices = chooseSets(2);
    if (choices.size() != 2) return;
    // Reads stop at the first failure: the right set is not read when the left fails, and no
    // window is shown.
    auto left = readSet(main, choices[0]);
    if (!left) return;
    auto right = readSet(main, choices[1]);
    if (!right) return;
    CompareWindow* window = compareWindow(main);
    window->setSets(std::move(*left), std::move(*right));
    main.showCompareWindow();
}

void MainWindowParts::exportSet(MainWindow& main) {
    main_ = &main;
    const std::vector<SetChoice> choices = chooseSets(1);
    if (choices.size() != 1) return;
    const auto set = readSet(main, choices[0]);
    if (!set) return;
    const QString path = askSaveName(QStringLiteral("CSV files (*.csv);;JSON files (*.json)"));
    if (path.isEmpty()) return;
    // Case-insensitive: "Set.JSON" is written as JSON, and any other name, such as "set.txt", as
    // CSV.
    const bool json = path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
    if (!WriteFileAtomically(path, json ? SetAsJson(*set) : SetAsCsv(*set)))
        app_.showMessage(msg::SaveFailed);
}

} // namespace wnk::ui
