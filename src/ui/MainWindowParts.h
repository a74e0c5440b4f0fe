#pragma once

#include "files/ParameterSetFile.h"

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

    // The dialog that asks for a parameter file's name (tests replace it). The
    // default is the file dialog in the main window's file dialog folder.
    void setFileNameDialog(AskFileName dialog) { fileNameDialog_ = std::move(dialog); }

protected:
    AppContext& app_;

private:
    QString askFileName(const FileNameRequest& request);
    ProgressView& progress();

    MainWindow* main_ = nullptr;
    AskFileName fileNameDialog_;
};

} // namespace wnk::ui
