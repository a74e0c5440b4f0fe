#pragma once

#include "app/AppContext.h"
#include "app/MainWindowModes.h"
#include "comm/PortList.h"
#include "wire/LinkTiming.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;

class QDockWidget;

namespace wnk {
class SerialPort;
class Timer;
} // namespace wnk

namespace wnk::ui {

class ConnectionDialog;
class MainWindowParts;
class ProgressWindow;
class StationWindow;

// frmMain: the frame that holds every child window, owns the menus, the toolbar,
// the status bar and the two dispatcher timers, and routes each command to its
// handler. Commands check their own guard and otherwise do nothing.
class MainWindow : public QMainWindow, public WindowHooks {
    Q_OBJECT
public:
    // The dispatcher ticks of the two protocols; MODTimer and ADJTimer run them
    // at the pace of the line's timing.
    MainWindow(AppContext& app, SerialPort& port, MainWindowParts& parts, ProgressWindow& progress,
               std::function<void()> modbusTick, std::function<void()> ownTick, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up's part once the protocol is chosen: the load step (which shows
    // the connection dialog), the chosen protocol's timer at its tick, the line
    // settings "9600,N,8,1", the caption, and the window shown.
    void start();
    // The window's load step alone.
    void load();

    static QString GetMyDocumentFolder();
    // The folder the parameter file dialogs open in.
    QString fileDialogFolder() const { return fileDialogFolder_; }
    void setFileDialogFolder(const QString& folder) { fileDialogFolder_ = folder; }

    // Editor mode: shows the editor (when the station's map can be served).
    void Allpara_display();
    // The editor's close request.
    void Form1Tag_QueryUnload(QWidget* form);

    // Commands (menu and toolbar). fromToolbar: the toolbar's guard applies.
    void commandLoad();
    void commandSave();
    void commandUpload();
    void commandDownload();
    void commandFix();
    void commandCloseEditor();
    void commandStation();
    void commandMulti(bool fromToolbar);
    void commandParameter(bool fromToolbar);
    void commandReport(bool fromToolbar);
    void commandPrint(bool fromToolbar);
    void commandAbout();
    void commandExit();
    // The program chart of the current station: into a file (File menu and the
    // chart's context menu), or printed on its own page (the context menu).
    void commandExportChart();
    void commandPrintChart();
    void toolbarClicked(const QString& key);
    // File > Compare... and File > Export... (and the Compare button): once the
    // definitions are loaded.
    void commandCompare();
    void commandExport();

    // Connection dialog.
    void showConnectionDialog();
    void enterNotConnectedState();
    void enterConnectedState();
    void showEditorAfterConnection();

    // The active child window, or null when none is shown.
    QMdiSubWindow* activeChild() const;
    QWidget* activeForm() const;
    static QString formTag(const QWidget* form);
    static QString formName(const QWidget* form);

    // WindowHooks: the core disables the window while it waits for a transfer.
    void setMainWindowEnabled(bool enabled) override;
    void setWaitCursor(bool on) override;
    void setMainWindowTopmost(bool on) override;
    // After a command the editor takes the keyboard focus back (its child window
    // becomes the active one if it is not).
    void focusForm(const editor::EditorSurface& form) override;
    bool isTopmost() const { return topmost_; }
    bool isTransferDisabled() const { return transferDisabled_; }

    // Seams for the modal dialogs of the print and port commands (tests replace them).
    void setPrintDialog(std::function<bool(QPrinter&)> dialog) { printDialog_ = std::move(dialog); }
    void setPortPrompt(std::function<QString(const QString&)> prompt) { portPrompt_ = std::move(prompt); }
    // Where the Comm menu's list of the machine's ports comes from (the system's by default).
    void setPortEnumerator(const PortEnumerator* ports) { portEnumerator_ = ports ? ports : &systemPorts_; }
    // An extra port entry (the simulated line), checked when it is the port in use.
    void addPortChoice(const QString& name, const QString& caption);
    // A dock window at the bottom, hidden, shown and hidden by a View menu item.
    void addViewDock(QDockWidget* dock, const QString& itemName, const QString& caption);

    const MainWindowState& state() const { return state_; }
    Timer& modbusTimer() { return *modTimer_; }
    Timer& ownTimer() { return *adjTimer_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMdiArea* mdiArea() const { return mdi_; }
    QWidget* editorForm() const;
    QWidget* reportForm() const;
    // The compare window: created once by the parts, then only shown and hidden.
    QWidget* compareForm() const;
    void setCompareForm(QWidget* form);
    void showCompareWindow();
    // The editor shown and active beside the compare window (editor mode), its
    // control of the code given the focus.
    void goToEditorControl(const QString& code);
    QToolBar* compareBar() const { return compareBar_; }
    StationWindow* stationForm() const;
    ConnectionDialog* connectionDialog() const { return connection_; }
    ProgressWindow& progress() { return progress_; }
    AppContext& app() { return app_; }
    // The title: the program, the set's file once loaded or saved, and " *"
    // while the editor holds marked values the controller does not have.
    void updateTitle();

Q_SIGNALS:
    // The window has closed for good: the run ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildCommMenu(QMenu* com);
    void buildToolBar();
    void buildStatusBar();
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption);
    QMenu* addSubMenu(QMenu* parent, const QString& name, const QString& caption);
    void applyState();
    void setGreyed(const QString& key, bool greyed);
    void refreshSystemPorts();
    void checkCurrentPort();
    void choosePort(const QString& name);
    void chooseOtherPort();
    void updateClock();
    void updateLinePanel();
    // What the last command did, in the status bar's text panel.
    void showStatus(const QString& text);
    // "station 3", or "the controller" in the own protocol.
    QString stationWords() const;

    QMdiSubWindow* ensureChild(QPointer<QMdiSubWindow>& slot, QWidget* form);
    void showChild(QMdiSubWindow* child);
    void hideChild(QMdiSubWindow* child);
    void showEditor();
    bool isStationWindow(const QMdiSubWindow* child) const;
    void printImage(QMdiSubWindow* child, QPrinter& printer);

    AppContext& app_;
    SerialPort& port_;
    MainWindowParts& parts_;
    ProgressWindow& progress_;
    std::unique_ptr<Timer> modTimer_;
    std::unique_ptr<Timer> adjTimer_;

    MainWindowState state_;
    QHash<QString, QAction*> actions_; // menu items and toolbar buttons by name
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* compareBar_ = nullptr;
    QLabel* datePanel_ = nullptr;
    QLabel* linePanel_ = nullptr;
    QString setFile_;
    bool started_ = false;
    QLabel* timePanel_ = nullptr;
    QMenu* portMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QActionGroup* portGroup_ = nullptr;
    QAction* systemPortsMark_ = nullptr; // system ports go before this separator
    QList<QAction*> systemPortActions_;
    SystemPortEnumerator systemPorts_;
    const PortEnumerator* portEnumerator_ = &systemPorts_;
    QHash<QString, QString> toolTips_;

    QPointer<QMdiSubWindow> editorChild_;
    QPointer<QMdiSubWindow> reportChild_;
    QPointer<QMdiSubWindow> stationChild_;
    QPointer<QMdiSubWindow> compareChild_;
    QPointer<QMdiSubWindow> activeChild_;
    ConnectionDialog* connection_ = nullptr;

    QString fileDialogFolder_;
    std::function<bool(QPrinter&)> printDialog_;
    std::function<QString(const QString&)> portPrompt_;
    bool closeByProgram_ = false;
    bool connectionPending_ = false; // shown once the main window is
    bool transferDisabled_ = false;
    bool topmost_ = false;
    int waitCursors_ = 0;
};

} // namespace wnk::ui
