#pragma once

#include "files/ParameterSetFile.h"
#include "ui/CompareWindow.h"

#include <optional>
#include <utility>
#include <vector>

class QPrinter;
class QWidget;

namespace wnk {
class AppContext;
class ProgressView;
} // namespace wnk

namespace wnk::ui {

class MainWindow;

// The forms and commands that other modules put into the main window: the
// parameter editor, the report window, the multi-station download, the parameter
// file and transfer commands. The main window decides when each is called (its
// modes and guards); a module only does the work.
//
// The parameter editor (WNK00Form1, tag "Form1") with its commit, change test
// and revert, and the report window (frmDocument) with its saving and printing
// are the real ones. Until the other modules exist, the defaults here stand in
// for them: commands that do nothing. A module takes over by overriding its
// functions in a subclass handed to the main window. Rules for the forms:
// - A form is created once and lives until the program ends; the main window
//   puts it into a child window and only hides and shows that window.
// - The editor form's closing is the main window's (Form1Tag_QueryUnload).
// - While runMultiStation runs, the main window's menus, toolbar and children
//   take no input; a window shown there is modal and must not be a child of the
//   main window's children.
class MainWindowParts {
public:
    explicit MainWindowParts(AppContext& app) : app_(app) {}
    virtual ~MainWindowParts() = default;

    virtual QWidget* createEditor(MainWindow& main);
    virtual QWidget* createReport(MainWindow& main);

    // Stores the edit in progress of the editor form (nothing for any other form).
    virtual void commitActiveEdit(QWidget* form);

    virtual void loadParameterFile(QWidget* editor);
    virtual void saveParameterFile(QWidget* editor);
    // The file the last load or save read or wrote; empty once taken, or when
    // it did not go through.
    QString takeFileDone() { return std::exchange(fileDone_, QString()); }
    virtual void saveReport(QWidget* report);
    // The report's text, then the current station's program chart on a page of
    // its own when the program has a step.
    virtual void printReport(QWidget* report, QPrinter& printer);

    // The current station's program chart into a file the user names (.svg,
    // .png or .pdf); a name of no chart format or a failed write is said.
    virtual void exportChart();
    // The current station's program chart on one page.
    virtual void printChart(QPrinter& printer);

    virtual void upload(QWidget* editor);
    // The Download command (DownloadCommand): the limit reports of station
    // indices 0..30 forgotten, then the editor downloaded; any other form (or
    // null) downloads nothing. 2: nothing ran, cancelled or refused; otherwise the
    // answer of the first confirmation.
    virtual int downloadCommand(QWidget* form);
    virtual void fix(QWidget* editor);
    // The Close editor command on a child's form (CloseEditorCommand): true
    // when the main window is to hide it. From the report or the station window
    // the parameter editor's edits are judged and asked about all the same.
    virtual bool closeEditor(QWidget* form);
    // True when the parameter editor holds edits that the controller does not
    // have (HasUnwrittenEdits); asked before the program ends.
    virtual bool hasUnwrittenEdits(MainWindow& main);

    // The multi-station download window, shown modally.
    virtual void runMultiStation(MainWindow& main);

    // File > Compare...: two parameter sets chosen, read and listed in the compare
    // window, whose takes go into the parameter editor.
    virtual void compareSets(MainWindow& main);
    // File > Export...: a parameter set chosen, read and written as CSV or JSON
    // (a name ending in ".json": JSON, any other: CSV).
    virtual void exportSet(MainWindow& main);

    // The dialog that chooses the sets (tests replace it): as many choices as
    // sides, none when cancelled.
    using ChooseSets = std::function<std::vector<SetChoice>(int sides)>;
    void setSetChoiceDialog(ChooseSets dialog) { chooseSets_ = std::move(dialog); }
    // The dialog that asks for a name to save an export or a comparison under.
    void setSaveNameDialog(CompareWindow::SaveName dialog) { saveName_ = std::move(dialog); }

    // The dialog that asks for a parameter file's name (tests replace it). The
    // default is the file dialog in the main window's file dialog folder.
    void setFileNameDialog(AskFileName dialog) { fileNameDialog_ = std::move(dialog); }

protected:
    AppContext& app_;

private:
    QString askFileName(const FileNameRequest& request);
    ProgressView& progress();
    std::vector<SetChoice> chooseSets(int sides);
    QString askSaveName(const QString& filter);
    // The chosen set, read; a failure is told to the user and gives nothing.
    std::optional<SetSnapshot> readSet(MainWindow& main, const SetChoice& choice);
    CompareWindow* compareWindow(MainWindow& main);

    MainWindow* main_ = nullptr;
    QString fileDone_;
    AskFileName fileNameDialog_;
    ChooseSets chooseSets_;
    CompareWindow::SaveName saveName_;
};

} // namespace wnk::ui
