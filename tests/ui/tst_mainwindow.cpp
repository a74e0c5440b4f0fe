/*
 * Tests the main window's layout, its timers and line settings, its toolbar and menu commands, its
 * child windows, its closing, its printing and its port menu. init gives each test function and
 * data row a fresh UiFixture, and tests that need the MODBUS or own protocol replace it. snapshot
 * packs the toolbar's greyed flags, the enabled flags of the menu items and two Save captions into
 * one string, and run drives the window commands by name. Most tests connect first, then judge a
 * command by the calls recorded in parts, by the prompts answered from a queue and by the name of
 * the active child.
 */
#include "UiFixture.h"
#include "app/LinkSettings.h"
#include "app/StartupSequence.h"
#include "editor/EditorSupport.h"
#include "ui/EditorForm.h"
#include "ui/StationWindow.h"
#include "ui/ToolIcons.h"
#include "values/Lookup.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

using namespace wnk;
using wnk::test::UiFixture;

namespace {

// Toolbar buttons and menu items of the mode table, in the order of the state strings below.
const QStringList kButtons = {"btnLoad", "btnUpL",   "btnDwnL",    "btnFIX",    "btnMulti", "btnSave",
                              "btnSTNO", "btnPrint", "btnAllpara", "btnReport", "btnMenu",  "btnPVSV"};
// Eight menu items, after the twelve buttons; snapshot's string therefore has 12 letters, a space,
// 8 letters, a space and the two captions.
const QStringList kMenus = {"mnuFileOpen", "mnuFileSave", "mnuFilePrint", "mnuControl",
                            "mnuWindow",   "WinAllpara",  "WinRepote",    "winMulti"};

// "n"/"g" per button, "e"/"d" per menu item, then the captions of btnSave and mnuFileSave.
QString snapshot(const UiFixture& u) {
    // For example, "nnnnnnnngnnn eeeeedee Save|&Save" means only btnAllpara (ninth button) is
    // greyed, only WinAllpara (sixth item) is disabled, and the two captions are Save and &Save.
    QString s;
    // Buttons are read through the "greyed" property rather than isEnabled, because a greyed
    // button stays enabled and clickable.
    for (const auto& key : kButtons) s += u.action(key)->property("greyed").toBool() ? 'g' : 'n';
    s += ' ';
    for (const auto& name : kMenus) s += u.action(name)->isEnabled() ? 'e' : 'd';
    return s + ' ' + u.action("btnSave")->text() + '|' + u.action("mnuFileSave")->text();
}

// The order in which the main window and the connection dialog are shown.
class ShowOrder : public QObject {
public:
    // Keeps a reference, so the list must outlive the filter.
    explicit ShowOrder(QStringList& shown) : shown_(shown) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QString name = watched->objectName();
        // Every Show of either name is appended, repeats included; returning false passes each
        // event on unchanged.
        if (event->type() == QEvent::Show && (name == "frmMain" || name == "frmVerSel")) shown_ << name;
        return false;
    }

private:
    QStringList& shown_;
};

// Each name matches at most one branch, and an empty or unknown name does nothing; print relies on
// this, using an empty mode for the editor.
void run(UiFixture& u, const QString& command) {
    if (command == "station") u.main->commandStation();
    if (command == "report") u.main->commandReport(true);
    if (command == "parameter") u.main->commandParameter(true);
    // Assumes a child window is active.
    if (command == "closeChild") u.main->activeChild()->close();
    if (command == "stationOk") {
        // Types station 1 into the station window's combo and accepts it.
        u.main->stationForm()->combo()->setEditText("1");
        u.main->stationForm()->okButton()->click();
    }
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fresh fixture for every test function and data row, so no state carries over.
    void init() { u = std::make_unique<UiFixture>(); }
    void cleanup() { u.reset(); }

    void layout();
    void startTimersAndLine_data();
    void startTimersAndLine();
    void fastTransfersChoice();
    void keyboardReachesEveryCommand();
    void smallWindowScrollsToTheEditor();
    void notConnected_data();
    void notConnected();
    void modes_data();
    void modes();
    void unknownMapShowsNoEditor();
    void guards_data();
    void guards();
    void toolbarDispatch_data();
    void toolbarDispatch();
    void greyedButtonStillClicks();
    void toolbarPictures();
    void stationWindowBlocksToolbar();
    void closeEditor_data();
    void closeEditor();
    void closeFromOtherWindows_data();
    void closeFromOtherWindows();
    void editorCloseBox_data();
    void editorCloseBox();
    void closing_data();
    void closing();
    void closeWhileTransferDisabled();
    void about();
    void print_data();
    void print();
    void commMenu();
    void otherPort();
    void machinePortsListed();
    void viewToggles();
    void topmost();
    void connectionDialogAfterTheMainWindow();

private:
    std::unique_ptr<UiFixture> u;
};

void TestMainWindow::layout() {
    // Only load runs here, without start or a connection, so this checks the layout as built.
    u->main->load();
    const QList<std::pair<QString, QString>> captions = {
        {"mnuFile", "&File"},
        {"mnuFileOpen", "&Load"},
        {"mnuFileSave", "&Save"},
        {"mnuFilePrint", "&Print"},
        {"mnuFileExit", "End(&X)"},
        {"mnuControl", "&Operation"},
        {"mnuControlUplord", "&UpLoad"},
        {"mnuControlDownload", "&DownLoad"},
        {"mnuView", "&View"},
        {"mnuViewToolbar", "&Toolbar"},
        {"mnuViewStatusBar", "&Statusbar"},
        {"mnuCom", "&Comm"},
        {"mnuComPort", "&Port"},
        {"mnuComPort1", "COM&1"},
        {"mnuComPort5", "COM&5"},
        {"mnuComBaud", "Baud rate"},
        {"mnuComBaud96", "9600"},
        {"mnuComBaud384", "38400"},
        {"mnuComPari", "P&arity"},
        {"mnuComPariOdd", "&Odd"},
        {"mnuComPariEven", "&Even"},
        {"mnuComPariNon", "&No"},
        {"mnuWindow", "&Window"},
        {"winSTNO", "&Station"},
        {"winMulti", "&Multi"},
        {"WinAllpara", "&Parameter"},
        {"WinRepote", "&Report"},
        {"mnuHelp", "&Help"},
        {"mnuHelpAbout", "&Version"},
        {"WinPVSV", "Monitor "},
        {"WinUrapara", "Ura Para"},
        {"mnuHelpContents", "content"},
        {"mnuHelpSearch", "HelpSearch"},
        {"btnLoad", "Load"},
        {"btnSave", "Save"},
        {"btnUpL", "UpLoad"},
        {"btnDwnL", "DownLoad"},
        {"btnFIX", "FIX"},
        {"btnMenu", "Menu"},
        {"btnSTNO", "Station"},
        {"btnMulti", "Multi"},
        {"btnAllpara", "Parameter"},
        {"btnPVSV", "Monitor "},
        {"btnReport", "Report"},
        {"btnPrint", "Print"},
    };
    for (const auto& [name, caption] : captions) {
        QAction* a = u->action(name);
        QVERIFY2(a, qPrintable(name));
        QCOMPARE(a->text(), caption);
    }
    // These exist but stay hidden; WinPVSV, WinUrapara and the two help entries are hidden even
    // though their captions are checked above.
    for (const char* hidden : {"mnuFileMRU", "mnuFileBar6", "WinPVSV", "WinUrapara", "mnuHelpContents",
                               "mnuHelpSearch", "mnuHelpBar1"})
        QVERIFY2(!u->action(hidden)->isVisible(), hidden);
    QVERIFY(u->action("mnuFileBar2")->isSeparator() && u->action("mnuFileBar2")->isVisible());
    QVERIFY(u->action("mnuViewToolbar")->isChecked());
    QVERIFY(u->action("mnuViewStatusBar")->isChecked());
    // Toolbar order, and the one tooltip that is set.
    QStringList order;
    for (QAction* a : u->main->toolBar()->actions())
        if (!a->isSeparator()) order << a->objectName();
    // The toolbar's order differs from kButtons, which follows the mode table's order instead.
    QCOMPARE(order, (QStringList{"btnLoad", "btnSave", "btnUpL", "btnDwnL", "btnFIX", "btnMenu", "btnSTNO",
                                 "btnMulti", "btnAllpara", "btnPVSV", "btnReport", "btnPrint"}));
    QCOMPARE(u->action("btnPrint")->toolTip(), QString("Print"));
    QVERIFY(u->button("btnUpL")->toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
    // Status bar: a spare text panel, the date and the time.
    QVERIFY(u->main->findChild<QLabel*>("sbPanelText")->text().isEmpty());
    QVERIFY(!u->main->findChild<QLabel*>("sbPanelDate")->text().isEmpty());
    QVERIFY(u->main->findChild<QLabel*>("sbPanelTime")->text().contains(':'));
    // The title before start; after start it reads "WNK Setkeeper Version 1.0.0", as
    // startTimersAndLine checks.
    QCOMPARE(u->main->windowTitle(), QString("WNA/WNB,C,D Loader Version 1.0.0"));
    QCOMPARE(u->main->fileDialogFolder(), ui::MainWindow::GetMyDocumentFolder());
    // GetMyDocumentFolder must give a non-empty folder, and file dialogs open there.
    QVERIFY(!u->main->fileDialogFolder().isEmpty());
}

void TestMainWindow::startTimersAndLine_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own") << false;
}

void TestMainWindow::startTimersAndLine() {
    QFETCH(bool, modbus);
    u = std::make_unique<UiFixture>(modbus);
    // Neither timer has an interval before start.
    QCOMPARE(u->main->modbusTimer().interval(), 0);
    QCOMPARE(u->main->ownTimer().interval(), 0);
    u->main->start();
    // start gives only the running protocol's timer an interval of 100; the other stays at 0.
    QCOMPARE(u->main->modbusTimer().interval(), modbus ? 100 : 0);
    QCOMPARE(u->main->ownTimer().interval(), modbus ? 0 : 100);
    // One simulated second at an interval of 100 ms gives 1000 / 100 = 10 ticks on the running
    // timer and none on the other.
    u->f.clock.waitUs(1'000'000);
    QCOMPARE(u->modbusTicks, modbus ? 10 : 0);
    QCOMPARE(u->ownTicks, modbus ? 0 : 10);
    // The line starts on COM1 at 9600 baud with no parity, 8 data bits and 1 stop bit, and the
    // matching menu items are checked.
    QCOMPARE(u->port.settings(), QString("9600,N,8,1"));
    QCOMPARE(u->port.portName(), QString("COM1"));
    QCOMPARE(u->f.app.settings.ParityLetter, QString("N"));
    QCOMPARE(u->f.app.settings.BaudRate, 9600);
    QVERIFY(u->action("mnuComPort1")->isChecked());
    QVERIFY(u->action("mnuComBaud96")->isChecked());
    QVERIFY(u->action("mnuComPariNon")->isChecked());
    QCOMPARE(u->main->windowTitle(), QString("WNK Setkeeper Version 1.0.0"));
    QVERIFY(u->main->isVisible());
    QVERIFY(u->main->connectionDialog()->isVisible());
}

// The Comm menu's timing choice holds from the next transfer on, and the status
// bar shows the line with it.
void TestMainWindow::fastTransfersChoice() {
    u->main->start();
    QAction* fast = u->action("mnuComFast");
    QVERIFY(fast && fast->isCheckable() && !fast->isChecked());
    QVERIFY(!u->f.app.settings.Timing.fast());
    auto* panel = u->main->findChild<QLabel*>("sbPanelLine");
    QVERIFY(panel);
    // The line panel joins the port, the settings, the protocol and the timing, two spaces apart.
    QCOMPARE(panel->text(), QString("COM1  9600,N,8,1  MODBUS  classic timing"));

    fast->trigger();
    QVERIFY(u->f.app.settings.Timing.fast());
    QCOMPARE(panel->text(), QString("COM1  9600,N,8,1  MODBUS  fast transfers"));
    // Changing the baud rate redraws the panel and keeps the timing choice.
    u->action("mnuComBaud192")->trigger();
    QCOMPARE(panel->text(), QString("COM1  19200,N,8,1  MODBUS  fast transfers"));

    fast->trigger();
    QVERIFY(!u->f.app.settings.Timing.fast());
    // Turning fast transfers off restores the classic store wait.
    QCOMPARE(u->f.app.settings.Timing.StoreWaitSeconds, LinkTiming::Classic().StoreWaitSeconds);
}

// The toolbar's commands have menu entries, the usual keys, and tool tips that say
// what they do and the key.
void TestMainWindow::keyboardReachesEveryCommand() {
    const QList<std::pair<const char*, QKeySequence>> keys{{"mnuFileOpen", QKeySequence::Open},
                                                           {"mnuFileSave", QKeySequence::Save},
                                                           {"mnuFilePrint", QKeySequence::Print},
                                                           {"mnuHelpAbout", QKeySequence(Qt::Key_F1)}};
    for (const auto& [name, key] : keys) QCOMPARE(u->action(name)->shortcut(), key);
    for (const char* key : {"btnLoad", "btnSave", "btnUpL", "btnDwnL", "btnFIX", "btnMenu", "btnSTNO",
                            "btnMulti", "btnAllpara", "btnReport"})
        QVERIFY2(u->action(key)->toolTip().size() > 10, key);
    QVERIFY(u->action("btnLoad")->toolTip().contains("Ctrl+O"));
    QVERIFY(u->action("btnSave")->toolTip().contains("Ctrl+S"));

    // With the editor shown, the menu's FIX and Menu do what the toolbar's do.
    u->connect();
    u->parts.calls.clear();
    u->action("mnuControlFix")->trigger();
    // FIX from the menu commits the editor before it fixes, as the toolbar button does.
    QCOMPARE(u->parts.calls, (QStringList{"commit", "fix"}));
    u->parts.calls.clear();
    u->f.answers.queue(kAnswerNo); // nothing was uploaded: every shown value is a change
    u->action("mnuControlMenu")->trigger();
    // Menu closes without committing, and the answer No leaves the editor hidden.
    QCOMPARE(u->parts.calls, (QStringList{"close"}));
    QVERIFY(u->main->editorForm()->parentWidget()->isHidden());
}

// A main window smaller than the editor shows scroll bars; the editor keeps its size.
void TestMainWindow::smallWindowScrollsToTheEditor() {
    u->connect();
    QWidget* editor = u->main->editorForm();
    QVERIFY(editor && !editor->parentWidget()->isHidden());
    const QSize editorSize = editor->parentWidget()->size();
    // 700 by 450 is smaller than the editor's child window, so the area must scroll.
    u->main->resize(700, 450);
    QCoreApplication::processEvents();
    QMdiArea* area = u->main->mdiArea();
    QVERIFY(area->viewport()->width() < editorSize.width());
    QVERIFY(area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    // The child keeps its size; it is not shrunk to fit.
    QCOMPARE(editor->parentWidget()->size(), editorSize);
}

void TestMainWindow::notConnected_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("hidden");
    // MODBUS: before connecting, only Comm, Window and its Station entry are usable. Own protocol:
    // only Comm and its Port menu are usable, and baud, parity, station and multi are hidden.
    QTest::newRow("MODBUS") << true << QStringList{"mnuCom", "mnuWindow", "winSTNO"}
                            << QStringList{"mnuFile",  "mnuControl", "mnuView",
                                           "winMulti", "WinRepote",  "WinAllpara"}
                            << QStringList{};
    QTest::newRow("own") << false << QStringList{"mnuCom", "mnuComPort"}
                         << QStringList{"mnuFile", "mnuControl", "mnuView", "mnuWindow"}
                         << QStringList{"mnuComBaud", "mnuComPari", "winSTNO",
                                        "winMulti",   "btnSTNO",    "btnMulti"};
}

void TestMainWindow::notConnected() {
    QFETCH(bool, modbus);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, hidden);
    u = std::make_unique<UiFixture>(modbus);
    u->main->start();
    // The toolbar stays hidden until the connection.
    QVERIFY(u->main->toolBar()->isHidden());
    for (const auto& n : enabled)
        QVERIFY2(u->action(n)->isEnabled() && u->action(n)->isVisible(), qPrintable(n));
    for (const auto& n : disabled) QVERIFY2(!u->action(n)->isEnabled(), qPrintable(n));
    for (const auto& n : hidden) QVERIFY2(!u->action(n)->isVisible(), qPrintable(n));

    // Connected: the menus come back, the own protocol's hidden items stay hidden.
    u->main->connectionDialog()->okButton()->click();
    QVERIFY(!u->main->toolBar()->isHidden());
    // Each item must be enabled unless it is hidden.
    for (const char* n : {"mnuFile", "mnuControl", "mnuView", "mnuCom", "mnuWindow", "WinRepote", "winMulti"})
        QVERIFY2(u->action(n)->isEnabled() || !u->action(n)->isVisible(), n);
    // Items hidden for the own protocol stay hidden after connecting.
    for (const auto& n : hidden) QVERIFY2(!u->action(n)->isVisible(), qPrintable(n));
}

void TestMainWindow::modes_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("active");
    // At start the editor (Form1) is active; only btnAllpara is greyed and only WinAllpara is
    // disabled.
    QTest::newRow("at start") << QStringList{} << "nnnnnnnngnnn eeeeedee Save|&Save"
                              << "Form1";
    // The station window greys the first ten buttons, leaving Menu and Monitor. It disables all
    // but the Report and Multi items, and both Save captions become &Save.
    QTest::newRow("station") << QStringList{"station"} << "ggggggggggnn ddddddee &Save|&Save"
                             << "frmSTNO2";
    // Over the report, the transfer buttons, Multi and Report are greyed, and both Save captions
    // read Report Save.
    QTest::newRow("report") << QStringList{"report"} << "gggggnnnngnn deedeedd Report Save|Report Save"
                            << "frmDocument";
    // The toolbar's Report is refused over the station window; closing that window first reaches it.
    QTest::newRow("station, close, report")
        << QStringList{"station", "closeChild", "report"} << "gggggnggngnn deeddedd Report Save|Report Save"
        << "frmDocument";
    QTest::newRow("report, station") << QStringList{"report", "station"}
                                     << "ggggggggggnn dddddedd &Save|&Save"
                                     << "frmSTNO2";
    // Parameter from the report restores the start state, except that btnSave's caption is now
    // &Save.
    QTest::newRow("report, parameter")
        << QStringList{"report", "parameter"} << "nnnnnnnngnnn eeeeedee &Save|&Save"
        << "Form1";
    QTest::newRow("station, station OK")
        << QStringList{"station", "stationOk"} << "nnnnnnnngnnn eeeeedee &Save|&Save"
        << "Form1";
    QTest::newRow("report, station, station OK, report")
        << QStringList{"report", "station", "stationOk", "report"}
        << "gggggnnnngnn deedeedd Report Save|Report Save"
        << "frmDocument";
}

// Each row connects, runs its commands in order, then compares the snapshot and the active child.
void TestMainWindow::modes() {
    QFETCH(QStringList, commands);
    QFETCH(QString, expected);
    QFETCH(QString, active);
    u->connect();
    for (const auto& c : commands) run(*u, c);
    QCOMPARE(snapshot(*u), expected);
    QCOMPARE(u->activeName(), active);
    // Exactly one child is shown: the one the mode is about.
    int shown = 0;
    // Counts the children that are not hidden; exactly one must remain.
    for (QMdiSubWindow* child : u->main->mdiArea()->subWindowList()) shown += child->isHidden() ? 0 : 1;
    QCOMPARE(shown, 1);
}

void TestMainWindow::unknownMapShowsNoEditor() {
    u->connect();
    u->main->commandStation();
    u->f.app.stations().CurrentStation = 4; // a station whose map version was never read
    // The editor is refused for that station: no child becomes active and the editor's window
    // stays hidden.
    u->main->Allpara_display();
    QCOMPARE(snapshot(*u), QString("nnnnnnnngnnn eeeeedee &Save|&Save"));
    QCOMPARE(u->activeName(), QString("none"));
    QVERIFY(u->main->editorForm()->parentWidget()->isHidden());
}

void TestMainWindow::guards_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("calls");
    const QStringList none;
    // In both modes every command is refused, except two. Save over the report saves the report,
    // and DownLoad records a download with no form.
    for (const char* mode : {"station", "report"}) {
        const bool report = QString(mode) == "report";
        QTest::addRow("%s, Load", mode) << mode << "btnLoad" << none;
        QTest::addRow("%s, Save", mode) << mode << "btnSave" << (report ? QStringList{"saveReport"} : none);
        QTest::addRow("%s, UpLoad", mode) << mode << "btnUpL" << none;
        QTest::addRow("%s, DownLoad", mode) << mode << "btnDwnL" << QStringList{"download(none)"};
        QTest::addRow("%s, FIX", mode) << mode << "btnFIX" << none;
    }
}

void TestMainWindow::guards() {
    QFETCH(QString, mode);
    QFETCH(QString, key);
    QFETCH(QStringList, calls);
    u->connect();
    run(*u, mode);
    const QString before = snapshot(*u);
    u->parts.calls.clear();
    // Limit reports of station indices 0, 30 and 31: a download command forgets
    // the first two even here, where it downloads nothing.
    auto& reports = u->f.app.editor.LimitErrorIndexes;
    // Indices 0 and 30 are cleared only by the DownLoad command, while index 31 keeps its report
    // in every case.
    for (int k : {0, 30, 31}) reports[std::size_t(k)].append({LimitEntryKind::TextBox, 3});
    // The toolbar's greyed button and the menu item (when reachable) alike.
    QTest::mouseClick(u->button(key), Qt::LeftButton);
    QCOMPARE(u->parts.calls, calls);
    // For example, DownLoad leaves counts 0, 0 and 1 at indices 0, 30 and 31, and every other
    // command leaves 1, 1 and 1.
    const int kept = key == QLatin1String("btnDwnL") ? 0 : 1;
    QCOMPARE(reports[0].count(), kept);
    QCOMPARE(reports[30].count(), kept);
    QCOMPARE(reports[31].count(), 1);
    // Only these four buttons have their menu items checked here.
    const QHash<QString, QString> menuOf = {{"btnLoad", "mnuFileOpen"},
                                            {"btnSave", "mnuFileSave"},
                                            {"btnUpL", "mnuControlUplord"},
                                            {"btnDwnL", "mnuControlDownload"}};
    if (menuOf.contains(key)) {
        u->parts.calls.clear();
        u->action(menuOf[key])->trigger(); // a disabled item does not trigger
        QCOMPARE(u->parts.calls, calls);
    }
    // A refused command leaves the snapshot and the active child exactly as they were.
    QCOMPARE(snapshot(*u), before);
    QCOMPARE(u->activeName(), mode == "station" ? QString("frmSTNO2") : QString("frmDocument"));
}

void TestMainWindow::toolbarDispatch_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("active");
    // Every command except DownLoad, Menu, Parameter, Print and Monitor commits the editor before
    // it acts.
    QTest::newRow("btnLoad") << "btnLoad" << QStringList{"commit", "load"} << "Form1";
    QTest::newRow("btnSave") << "btnSave" << QStringList{"commit", "saveFile"} << "Form1";
    QTest::newRow("btnUpL") << "btnUpL" << QStringList{"commit", "upload"} << "Form1";
    // The download itself (commit, DownloadActive, progress line) is the core
    // command's, which the end-to-end tests run on the simulated line.
    QTest::newRow("btnDwnL") << "btnDwnL" << QStringList{"download(Form1)"} << "Form1";
    QTest::newRow("btnFIX") << "btnFIX" << QStringList{"commit", "fix"} << "Form1";
    // Station and Report commit, then switch the active child.
    QTest::newRow("btnSTNO") << "btnSTNO" << QStringList{"commit"} << "frmSTNO2";
    QTest::newRow("btnMulti") << "btnMulti" << QStringList{"commit", "multi(disabled)"} << "Form1";
    // Menu records only close and leaves no child active.
    QTest::newRow("btnMenu") << "btnMenu" << QStringList{"close"} << "none";
    QTest::newRow("btnAllpara") << "btnAllpara" << QStringList{} << "Form1";
    QTest::newRow("btnReport") << "btnReport" << QStringList{"commit"} << "frmDocument";
    QTest::newRow("btnPrint") << "btnPrint" << QStringList{"printDialog"} << "Form1";
    QTest::newRow("btnPVSV") << "btnPVSV" << QStringList{} << "Form1";
}

void TestMainWindow::toolbarDispatch() {
    QFETCH(QString, key);
    QFETCH(QStringList, calls);
    QFETCH(QString, active);
    u->connect();
    // Replaces the print dialog with one that records the call and returns false, so nothing is
    // printed.
    u->main->setPrintDialog([this](QPrinter&) {
        u->parts.calls << "printDialog";
        return false;
    });
    u->parts.calls.clear();
    // Nothing was uploaded, so every shown value counts as a change: keep none.
    if (key == QLatin1String("btnMenu")) u->f.answers.queue(kAnswerNo);
    QTest::mouseClick(u->button(key), Qt::LeftButton);
    QCOMPARE(u->parts.calls, calls);
    QCOMPARE(u->activeName(), active);
    // No command may leave transfers disabled or a download marked as active.
    QVERIFY(!u->main->isTransferDisabled());
    QVERIFY(!u->f.app.editor.DownloadActive);
}

void TestMainWindow::greyedButtonStillClicks() {
    u->connect();
    u->f.answers.queue(kAnswerNo); // nothing was uploaded: every shown value is a change
    u->main->commandCloseEditor(); // no child left
    // Greyed through the property, yet still enabled as a button, so the click below reaches the
    // command.
    QVERIFY(u->action("btnAllpara")->property("greyed").toBool());
    QVERIFY(u->button("btnAllpara")->isEnabled());
    QTest::mouseClick(u->button("btnAllpara"), Qt::LeftButton);
    QCOMPARE(u->activeName(), QString("Form1"));
}

// Every button shows a picture of its own; greyed, the same shapes in grey.
void TestMainWindow::toolbarPictures() {
    const auto picture = [](const QIcon& icon) {
        // Every icon is rendered at 16 by 16 in ARGB32, so pixels and alpha compare alike across
        // icons.
        return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto painted = [](const QImage& image) {
        // True as soon as any pixel is not fully transparent.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0) return true;
        return false;
    };
    QList<QImage> seen;
    for (QAction* a : u->main->toolBar()->actions()) {
        if (a->isSeparator()) continue;
        const QString key = a->objectName();
        const QImage normal = picture(a->icon());
        QVERIFY2(painted(normal), qPrintable(key));
        // No two buttons may share a picture.
        QVERIFY2(!seen.contains(normal), qPrintable(key));
        seen << normal;
        // ToolIcon with true gives the greyed form; it must differ from the coloured one.
        const QImage greyed = picture(ui::ToolIcon(key, true));
        QVERIFY2(greyed != normal, qPrintable(key));
        for (int y = 0; y < greyed.height(); ++y)
            for (int x = 0; x < greyed.width(); ++x) {
                const QRgb c = greyed.pixel(x, y);
                // Grey means equal red, green and blue in every pixel.
                QVERIFY2(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c), qPrintable(key));
            }
        // The grey picture covers the same pixels as the coloured one.
        for (int y = 0; y < greyed.height(); ++y)
            for (int x = 0; x < greyed.width(); ++x)
                QCOMPARE(qAlpha(greyed.pixel(x, y)) != 0, qAlpha(normal.pixel(x, y)) != 0);
    }
    // Twelve pictures, one for each toolbar button, all different.
    QCOMPARE(seen.size(), 12);
}

void TestMainWindow::stationWindowBlocksToolbar() {
    u->connect();
    u->main->commandStation();
    int dialogs = 0;
    // The comma expression counts the call and then returns false.
    u->main->setPrintDialog([&](QPrinter&) { return ++dialogs, false; });
    // Each click leaves the station window active, so none of these commands gets through.
    for (const char* key : {"btnAllpara", "btnReport", "btnPrint", "btnMulti"}) {
        QTest::mouseClick(u->button(key), Qt::LeftButton);
        QCOMPARE(u->activeName(), QString("frmSTNO2"));
    }
    // Print never opened a dialog, and Multi was never called.
    QCOMPARE(dialogs, 0);
    QVERIFY(!u->parts.calls.contains("multi(disabled)"));
    for (const char* item : {"mnuFileOpen", "mnuFileSave", "mnuFilePrint", "mnuControl", "mnuWindow"})
        QVERIFY2(!u->action(item)->isEnabled(), item);
}

// The answer Yes downloads and needs a line: the end-to-end tests have it.
void TestMainWindow::closeEditor_data() {
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("reverted");
    // Unchanged: nothing is asked, the editor is hidden and the marks are cleared. No: hidden and
    // reverted. Cancel: the editor stays, with 25 and both marks kept.
    QTest::newRow("nothing changed") << false << 0 << false << true;
    QTest::newRow("changed, No") << true << kAnswerNo << false << true;
    QTest::newRow("changed, Cancel") << true << kAnswerCancel << true << false;
}

void TestMainWindow::closeEditor() {
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, shown);
    QFETCH(bool, reverted);
    u->connect();
    auto& params = u->f.app.current().Params;
    for (int p = 0; p < u->f.app.current().paramLimit(); ++p)
        params[static_cast<std::size_t>(p)].ReadValue =
            params[static_cast<std::size_t>(p)].Value; // as uploaded
    // Row 0 was read as 5 and is shown as 25 when changed; otherwise it equals what was read.
    params[0].ReadValue = 5;
    params[0].Value = changed ? 25 : 5; // values the editor shows exactly
    params[0].ChangeMark = kTrue16;
    params[1].ChangeMark = kTrue16; // marked but equal: not a change
    params[1].Value = params[1].ReadValue;
    // The editor shows the table as it now is; the command commits what it shows.
    qobject_cast<ui::WNK00Form1*>(u->main->editorForm())->activateEditor();
    // Zero queues nothing, for the row that expects no question.
    if (answer) u->f.answers.queue(answer);
    u->parts.calls.clear();

    QTest::mouseClick(u->button("btnMenu"), Qt::LeftButton);

    if (changed) {
        QCOMPARE(u->f.answers.texts(),
                 QStringList{"Overwrite the data of temperature controller? Yes=Overwrite, No=No change"});
        const Prompt p = u->f.answers.asked().first();
        QCOMPARE(p.buttons, Buttons::YesNoCancel);
        QCOMPARE(p.icon, Icon::Question);
        QCOMPARE(p.title, QString("WN Loader"));
    } else {
        QVERIFY(u->f.answers.asked().isEmpty());
    }
    QCOMPARE(u->activeName(), shown ? QString("Form1") : QString("none"));
    QCOMPARE(u->main->editorForm()->parentWidget()->isHidden(), !shown);
    // Reverting sets row 0 back to its read value 5 and clears both marks, including row 1's equal
    // one.
    QCOMPARE(params[0].Value, reverted ? 5 : (changed ? 25 : 5));
    QCOMPARE(params[0].ChangeMark, reverted ? int16_t(0) : kTrue16);
    QCOMPARE(params[1].ChangeMark, reverted ? int16_t(0) : kTrue16);
    // close is recorded in every row, the Cancel row included.
    QCOMPARE(u->parts.calls, QStringList{"close"});
}

// Menu from the report or the station window judges the editor's edits and asks
// as from the editor itself (the Yes that downloads is the end-to-end tests').
void TestMainWindow::closeFromOtherWindows_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shown"); // the window stays
    QTest::newRow("report, nothing changed") << "report" << false << 0 << false;
    QTest::newRow("report, changed, No") << "report" << true << kAnswerNo << false;
    QTest::newRow("report, changed, Cancel") << "report" << true << kAnswerCancel << true;
    QTest::newRow("station, changed, No") << "station" << true << kAnswerNo << false;
    QTest::newRow("station, changed, Cancel") << "station" << true << kAnswerCancel << true;
}

void TestMainWindow::closeFromOtherWindows() {
    QFETCH(QString, window);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, shown);
    u->connect();
    auto& params = u->f.app.current().Params;
    for (int p = 0; p < u->f.app.current().paramLimit(); ++p)
        params[static_cast<std::size_t>(p)].ReadValue = params[static_cast<std::size_t>(p)].Value;
    params[0].ReadValue = 5;
    params[0].Value = changed ? 25 : 5;
    qobject_cast<ui::WNK00Form1*>(u->main->editorForm())->activateEditor();
    // The edit is made in the editor first; the report or station window then becomes active.
    run(*u, window);
    const QString active = u->activeName();
    QCOMPARE(active, window == "report" ? QString("frmDocument") : QString("frmSTNO2"));
    if (answer) u->f.answers.queue(answer);

    QTest::mouseClick(u->button("btnMenu"), Qt::LeftButton);

    // A question is asked only when the value was changed.
    QCOMPARE(u->f.answers.texts(), changed ? QStringList{kOverwriteQuestion} : QStringList{});
    QCOMPARE(u->activeName(), shown ? active : QString("none"));
    // Cancel keeps the edited 25 and its mark; the other answers revert to 5 and clear the mark.
    QCOMPARE(params[0].Value, shown ? 25 : 5);
    QCOMPARE(params[0].ChangeMark, shown ? kTrue16 : int16_t(0));
}

void TestMainWindow::editorCloseBox_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own") << false;
}

void TestMainWindow::editorCloseBox() {
    QFETCH(bool, modbus);
    u = std::make_unique<UiFixture>(modbus);
    u->connect();
    QCOMPARE(u->main->editorForm()->parentWidget()->windowTitle(),
             modbus ? QString("Parameter setting(Station No.=1)") : QString("Parameter setting"));
    auto* child = qobject_cast<QMdiSubWindow*>(u->main->editorForm()->parentWidget());
    child->close();
    // The editor is never closed: in MODBUS mode its close box goes to the station window.
    QVERIFY(u->main->editorForm());
    QCOMPARE(u->activeName(), modbus ? QString("frmSTNO2") : QString("Form1"));
    // Only in MODBUS mode does the close box hide the editor's window; with the own protocol it
    // stays shown and active.
    QCOMPARE(child->isHidden(), modbus);
}

void TestMainWindow::closing_data() {
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("closes");
    // "": none; "table": a value changed; "typing": in the editor's field; "typing, nothing read":
    // the same without an upload (the values shown are the definitions' defaults)
    QTest::addColumn<QString>("edit");
    // With no edits, the close box asks M33 and closes on Yes; No keeps the window, and so does a
    // busy line even after Yes.
    QTest::newRow("close box, Yes") << false << kAnswerYes << false << true << "";
    QTest::newRow("close box, No") << false << kAnswerNo << false << false << "";
    QTest::newRow("close box, Yes, busy") << false << kAnswerYes << true << false << "";
    // End asks nothing and closes unless the line is busy.
    QTest::newRow("End") << true << 0 << false << true << "";
    QTest::newRow("End, busy") << true << 0 << true << false << "";
    // Unwritten edits: the one question is about them, however the program is ended.
    QTest::newRow("End, edits, OK") << true << kAnswerOk << false << true << "table";
    QTest::newRow("End, edits, Cancel") << true << kAnswerCancel << false << false << "table";
    QTest::newRow("End, edit typed, Cancel") << true << kAnswerCancel << false << false << "typing";
    QTest::newRow("End, nothing read, edit typed, Cancel")
        << true << kAnswerCancel << false << false << "typing, nothing read";
    QTest::newRow("close box, edits, OK") << false << kAnswerOk << false << true << "table";
    QTest::newRow("close box, edits, Cancel") << false << kAnswerCancel << false << false << "table";
}

void TestMainWindow::closing() {
    QFETCH(bool, byExit);
    QFETCH(int, answer);
    QFETCH(bool, busy);
    QFETCH(bool, closes);
    QFETCH(QString, edit);
    u->connect();
    if (!edit.isEmpty()) {
        // As uploaded (or as connected), then one value changed.
        StationRecord& s = u->f.app.current();
        // Without an upload, the read values and data state are left as connected.
        if (edit != "typing, nothing read") {
            for (int p = 0; p < s.paramLimit(); ++p)
                s.Params[static_cast<std::size_t>(p)].ReadValue = s.Params[static_cast<std::size_t>(p)].Value;
            s.DataState = kTrue16;
        }
        auto* form = qobject_cast<ui::WNK00Form1*>(u->main->editorForm());
        form->activateEditor();
        const editor::ControlRef pass =
            *editor::detail::FirstWithTag(form->surface(), editor::ControlArray::Text1, "PASS");
        auto* field = qobject_cast<QLineEdit*>(form->widget(pass));
        if (edit == "table") {
            s.Params[static_cast<std::size_t>(FindParamByCode(s, "PASS"))].Value = 1234;
            // Activating again makes the editor show the changed table value.
            form->activateEditor();
        } else {
            // Typed and not yet checked: the field still has the focus.
            form->surface().setFocus(pass);
            field->setText("1234");
        }
    }
    QSignalSpy closed(u->main.get(), &ui::MainWindow::closed);
    if (answer) u->f.answers.queue(answer);
    // A busy line keeps the window open whatever the answer.
    u->f.app.comm.CommBusy = busy;
    if (byExit) {
        u->action("mnuFileExit")->trigger();
    } else {
        u->main->close(); // as the close box does
    }
    if (!edit.isEmpty()) {
        // With edits, the single question is the unwritten-edits one, with OK and Cancel.
        QCOMPARE(u->f.answers.texts(), QStringList{kUnwrittenEditsQuestion});
        QCOMPARE(u->f.answers.asked().first().buttons, Buttons::OkCancel);
    } else {
        // Without edits, the close box asks M33 and End asks nothing.
        QCOMPARE(u->f.answers.texts(), byExit ? QStringList{} : QStringList{"M33"});
    }
    QCOMPARE(u->main->isVisible(), !closes);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // The MODBUS timer is stopped only when the window closes; the own timer is never started in
    // this fixture.
    QCOMPARE(u->main->modbusTimer().interval(), closes ? 0 : 100);
    QCOMPARE(u->main->ownTimer().interval(), 0);
}

void TestMainWindow::closeWhileTransferDisabled() {
    u->connect();
    u->main->setMainWindowEnabled(false);
    // Disabling the window disables its menu bar, toolbar and window area together.
    QVERIFY(!u->main->menuBar()->isEnabled());
    QVERIFY(!u->main->toolBar()->isEnabled());
    QVERIFY(!u->main->mdiArea()->isEnabled());
    u->main->close();
    // While disabled, closing is refused without asking anything.
    QVERIFY(u->main->isVisible());
    QVERIFY(u->f.answers.asked().isEmpty());
    u->main->setMainWindowEnabled(true);
    u->main->close();
    // Once enabled again, the same close succeeds.
    QVERIFY(!u->main->isVisible());
}

void TestMainWindow::about() {
    u->connect();
    u->action("mnuHelpAbout")->trigger();
    // The version text is shown in an OK-only box titled WN Loader.
    QCOMPARE(u->f.answers.texts(), QStringList{"WNK Setkeeper Version 1.0.0"});
    QCOMPARE(u->f.answers.asked().first().title, QString("WN Loader"));
    QCOMPARE(u->f.answers.asked().first().buttons, Buttons::Ok);
    // The data folder in use and the licence are named beside the version.
    QCOMPARE(u->f.answers.asked().first().detail,
             "Data folder: " + QDir::toNativeSeparators(u->f.app.settings.AppDir) +
                 "\nLicence: GNU General Public License, version 3 or later (GPL-3.0-or-later)");
}

void TestMainWindow::print_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("image");
    QTest::addColumn<bool>("report");
    // The editor prints in landscape as an image of its own, while the report prints in portrait
    // through printReport; cancelled rows print neither.
    QTest::newRow("editor") << "" << true << int(QPageLayout::Landscape) << true << false;
    QTest::newRow("editor, cancelled") << "" << false << int(QPageLayout::Landscape) << false << false;
    QTest::newRow("report") << "report" << true << int(QPageLayout::Portrait) << false << true;
    QTest::newRow("report, cancelled") << "report" << false << int(QPageLayout::Portrait) << false << false;
}

void TestMainWindow::print() {
    QFETCH(QString, mode);
    QFETCH(bool, accept);
    QFETCH(int, orientation);
    QFETCH(bool, image);
    QFETCH(bool, report);
    u->connect();
    run(*u, mode);
    const QString pdf = u->f.scratch.filePath("print.pdf");
    int preset = -1;
    u->main->setPrintDialog([&](QPrinter& printer) {
        // Records the orientation the window set on the printer before showing the dialog.
        preset = int(printer.pageLayout().orientation());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return accept;
    });
    u->parts.calls.clear();
    u->action("mnuFilePrint")->trigger();
    QCOMPARE(preset, orientation);
    // A PDF over 1000 bytes means the window printed the editor's image; in the report and
    // cancelled rows, no file of that size is written.
    QCOMPARE(QFile(pdf).size() > 1000, image);
    QCOMPARE(u->parts.calls.contains("printReport"), report);
}

void TestMainWindow::commMenu() {
    u->connect();
    const auto checked = [this](const QStringList& names) {
        QStringList out;
        for (const auto& n : names)
            if (u->action(n)->isChecked()) out << n;
        return out;
    };
    const QStringList bauds{"mnuComBaud96", "mnuComBaud192", "mnuComBaud384"};
    const QStringList parities{"mnuComPariOdd", "mnuComPariEven", "mnuComPariNon"};
    const QStringList ports{"mnuComPort1", "mnuComPort2", "mnuComPort3", "mnuComPort4", "mnuComPort5"};

    // Each baud or parity choice applies new settings to the port and checks one item in its
    // group.
    u->action("mnuComBaud192")->trigger();
    QCOMPARE(u->port.settings(), QString("19200,N,8,1"));
    QCOMPARE(checked(bauds), QStringList{"mnuComBaud192"});
    u->action("mnuComPariOdd")->trigger();
    QCOMPARE(u->port.settings(), QString("19200,O,8,1"));
    QCOMPARE(checked(parities), QStringList{"mnuComPariOdd"});
    u->action("mnuComBaud384")->trigger();
    QCOMPARE(u->port.settings(), QString("38400,O,8,1"));
    QCOMPARE(u->f.app.settings.BaudRate, 38400);
    QCOMPARE(u->f.app.settings.ParityLetter, QString("O"));

    // Changing only the port must not apply the settings again, so the applied count stays the
    // same.
    const int applied = u->port.settingsApplied;
    u->action("mnuComPort3")->trigger();
    QCOMPARE(u->port.portName(), QString("COM3"));
    // The chosen port is stored as COM3, whose number is 3.
    QCOMPARE(ComPortNumber(u->f.app.settings.PortName), int16_t(3));
    QCOMPARE(checked(ports), QStringList{"mnuComPort3"});
    QCOMPARE(u->port.settingsApplied, applied);
}

void TestMainWindow::otherPort() {
    u->connect();
    QString offered;
    // The prompt records the text it is offered and returns a typed device path.
    u->main->setPortPrompt([&](const QString& current) {
        offered = current;
        return QString("/dev/pts/7");
    });
    offered = "not asked";
    u->action("mnuComPortOther")->trigger();
    // The prompt opens empty, not with the current port's name.
    QCOMPARE(offered, QString()); // opens empty
    QCOMPARE(u->port.portName(), QString("/dev/pts/7"));
    QCOMPARE(u->f.app.settings.PortName, QString("/dev/pts/7"));
    // No numbered COM item stays checked for a typed port.
    QVERIFY(!u->action("mnuComPort1")->isChecked());
    // The typed port has its own checked entry.
    auto* menu = u->main->findChild<QMenu*>("mnuComPort");
    QAction* typed = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toString() == "/dev/pts/7") typed = a;
    QVERIFY(typed && typed->isChecked());
    // Cancelled: nothing changes.
    u->main->setPortPrompt([](const QString&) { return QString(); });
    u->action("mnuComPortOther")->trigger();
    QCOMPARE(u->port.portName(), QString("/dev/pts/7"));
    u->action("mnuComPort2")->trigger();
    // Choosing a listed port unchecks the typed port's entry.
    QVERIFY(!typed->isChecked());
}

// The Comm menu lists the machine's ports, refreshed when opened: what the
// system says of each, opened by its stable by-id name.
void TestMainWindow::machinePortsListed() {
    // Returns whatever list the test puts in, so ports can be added or removed between menu
    // openings.
    struct Ports : PortEnumerator {
        QList<PortInfo> list;
        QList<PortInfo> ports() const override { return list; }
    } ports;
    const QString byId = "/dev/serial/by-id/usb-FTDI_FT232R_A10K3L2X-if00-port0";
    ports.list = {{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3L2X", byId}};
    u->connect();
    u->main->setPortEnumerator(&ports);
    auto* menu = u->main->findChild<QMenu*>("mnuComPort");
    QVERIFY(menu);
    // Emits aboutToShow as opening the menu does, then collects the entries whose text starts with
    // tty, each as text, data and tooltip.
    const auto listed = [&] {
        Q_EMIT menu->aboutToShow();
        QStringList out;
        for (QAction* a : menu->actions())
            if (a->text().startsWith("tty"))
                out << a->text() + " | " + a->data().toString() + " | " + a->toolTip();
        return out;
    };
    // With full details the text adds the description, maker and serial, and both the data and the
    // tooltip are the by-id path.
    QCOMPARE(listed(),
             QStringList{"ttyUSB0 - FT232R USB UART, FTDI, serial A10K3L2X | " + byId + " | " + byId});
    // Plugged in since: the next opening shows it.
    ports.list.append({"ttyACM0", "/dev/ttyACM0", "", "", "", ""});
    QCOMPARE(listed().size(), 2);
    ports.list.removeFirst();
    // With no by-id name, the data is the plain name and the tooltip is the device path.
    QCOMPARE(listed(), QStringList{"ttyACM0 | ttyACM0 | /dev/ttyACM0"});

    QAction* acm = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toString() == "ttyACM0") acm = a;
    QVERIFY(acm);
    // Choosing the listed entry opens the port by its data, stores it in the settings and checks
    // the entry.
    acm->trigger();
    QCOMPARE(u->port.portName(), QString("ttyACM0"));
    QCOMPARE(u->f.app.settings.PortName, QString("ttyACM0"));
    QVERIFY(acm->isChecked());
    // Removes the enumerator before the local ports object goes out of scope.
    u->main->setPortEnumerator(nullptr);
}

void TestMainWindow::viewToggles() {
    u->connect();
    // Each view item hides its bar and unchecks itself; triggering it again shows the bar.
    u->action("mnuViewToolbar")->trigger();
    QVERIFY(u->main->toolBar()->isHidden());
    QVERIFY(!u->action("mnuViewToolbar")->isChecked());
    u->action("mnuViewToolbar")->trigger();
    QVERIFY(!u->main->toolBar()->isHidden());
    u->action("mnuViewStatusBar")->trigger();
    QVERIFY(u->main->statusBar()->isHidden());
    QVERIFY(!u->action("mnuViewStatusBar")->isChecked());
}

void TestMainWindow::topmost() {
    u->connect();
    // The same window is kept on top: one made anew would leave behind the
    // windows that the window manager keeps in front of it.
    QWindow* window = u->main->windowHandle();
    // Topmost is set on the existing native window, so the window handle must stay the same.
    u->main->setMainWindowTopmost(true);
    QVERIFY(u->main->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(u->main->isVisible());
    QCOMPARE(u->main->windowHandle(), window);
    QVERIFY(window->flags() & Qt::WindowStaysOnTopHint);
    // The progress window is the main window's own, so it stays in front of it.
    u->progress.load();
    u->progress.show();
    // The progress window is transient for the main window, so it stays in front of it.
    QCOMPARE(u->progress.window()->windowHandle()->transientParent(), window);
    // Its closing releases the main window.
    u->progress.unload();
    QVERIFY(!(u->main->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!(window->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(u->main->isVisible());
}

void TestMainWindow::connectionDialogAfterTheMainWindow() {
    // A dialog put on the screen before its main window is not kept in front of
    // it: the connection dialog waits until the main window is shown.
    QStringList shown;
    ShowOrder order(shown);
    // Installed on the application, so the Show events of every object pass through the filter
    // during start.
    qApp->installEventFilter(&order);
    u->main->start();
    qApp->removeEventFilter(&order);
    // The main window must be shown before the connection dialog, and each exactly once.
    QCOMPARE(shown, (QStringList{"frmMain", "frmVerSel"}));
    QVERIFY(u->main->connectionDialog()->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
