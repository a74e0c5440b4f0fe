/*
 * The main frame window: it builds the menus, toolbar and status bar, hosts the forms as child
 * windows of an MDI area, and hands menu and toolbar commands to parts_, which does the editor,
 * report, file and transfer work. Modes change through state_ and applyState, which push
 * visibility, enabled and greyed states to the actions by name through actions_. Each child slot
 * gets its window once, from ensureChild; after that it is only shown and hidden, and activeChild_
 * names the one the commands act on. Commands on a form first commit its active edit, and they
 * judge a transfer's result by comparing the app's transfer and fix counters before and after. The
 * start order is constructor, then start(), which runs load() and shows the window, then the
 * connection dialog if load had to defer it.
 */
#include "ui/MainWindow.h"

#include "app/LinkSettings.h"
#include "app/StartupSequence.h"
#include "comm/Clock.h"
#include "comm/SerialPort.h"
#include "editor/EditorLayout.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorSurface.h"
#include "files/DataFolder.h"
#include "model/Version.h"
#include "ui/ConnectionDialog.h"
#include "ui/EditorForm.h"
#include "ui/MainWindowParts.h"
#include "ui/ProgressWindow.h"
#include "ui/StationWindow.h"
#include "ui/ToolIcons.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <utility>

namespace wnk::ui {

namespace {

// The object name of the report form; formName is compared with it to recognise the report.
const QString kDocument = QStringLiteral("frmDocument");

// A child window of the frame. Its close box never destroys the form: the editor
// hands the request to the main window, the report to its form, the others are
// only hidden.
class ChildWindow : public QMdiSubWindow {
public:
    // Deleting on close is switched off, so the sub window and its form outlive the close box.
    explicit ChildWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close is always refused here; onClose_ decides what the close box does instead.
        event->ignore();
        onClose_();
    }

private:
    std::function<void()> onClose_;
};

} // namespace

MainWindow::MainWindow(AppContext& app, SerialPort& port, MainWindowParts& parts, ProgressWindow& progress,
                       std::function<void()> modbusTick, std::function<void()> ownTick, QWidget* parent)
    : QMainWindow(parent), app_(app), port_(port), parts_(parts), progress_(progress) {
    setObjectName(QStringLiteral("frmMain"));
    // Both timers start with an interval of 0. start() gives only the active protocol's timer its
    // tick, and closeEvent sets both back to 0.
    modTimer_ = app_.clock().createTimer(std::move(modbusTick));
    adjTimer_ = app_.clock().createTimer(std::move(ownTick));
    modTimer_->setInterval(0);
    adjTimer_->setInterval(0);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(QColor(0x5a, 0x6b, 0x7e));
    // A window smaller than the editor scrolls to it rather than clipping it.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // A null child, as when no sub window is active, keeps the last child, so commands still act
    // on it. hideChild is what clears the pointer.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        if (child) activeChild_ = child;
    });

    buildMenus();
    buildToolBar();
    buildStatusBar();

    // The print commands go through this hook; false means the dialog was cancelled and nothing is
    // printed.
    printDialog_ = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    portPrompt_ = [this](const QString& current) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("Port"),
            QStringLiteral("Port name, device path or serial device server (e.g. ttyUSB0, "
                           "/dev/serial/by-id/..., /dev/pts/4, tcp://192.168.1.50:4001):"),
            QLineEdit::Normal, current, &ok);
        // A cancelled prompt returns an empty name, which chooseOtherPort treats as no choice.
        return ok ? text.trimmed() : QString();
    };
    resize(1100, 760);
    // Registers this window as the app's window hooks; the destructor registers null again.
    progress_.setOwner(this);
    app_.setWindowHooks(this);
}

MainWindow::~MainWindow() {
    // Pops every wait cursor this window pushed, so the application's override cursor stack is
    // left as it was found.
    app_.setWindowHooks(nullptr);
    while (waitCursors_ > 0) setWaitCursor(false);
}

// ---------------------------------------------------------------- construction

QAction* MainWindow::addMenuItem(QMenu* menu, const QString& name, const QString& caption) {
    // The action is registered by name so that applyState and later lookups find it. QHash::insert
    // replaces an earlier action with the same name.
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    actions_.insert(name, action);
    return action;
}

QMenu* MainWindow::addSubMenu(QMenu* parent, const QString& name, const QString& caption) {
    // A null parent puts the menu on the menu bar. The menu's own action is registered under the
    // name, so a state can hide or disable the whole menu.
    QMenu* menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    actions_.insert(name, menu->menuAction());
    return menu;
}

void MainWindow::buildMenus() {
    QMenu* file = addSubMenu(nullptr, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    connect(addMenuItem(file, QStringLiteral("mnuFileOpen"), QStringLiteral("&Load")), &QAction::triggered,
            this, &MainWindow::commandLoad);
    connect(addMenuItem(file, QStringLiteral("mnuFileSave"), QStringLiteral("&Save")), &QAction::triggered,
            this, &MainWindow::commandSave);
    connect(addMenuItem(file, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print")), &QAction::triggered,
            this, [this] { commandPrint(false); });
    // Shortcuts are added through the name lookup once the items are registered.
    actions_.value(QStringLiteral("mnuFileOpen"))->setShortcut(QKeySequence::Open);
    actions_.value(QStringLiteral("mnuFileSave"))->setShortcut(QKeySequence::Save);
    actions_.value(QStringLiteral("mnuFilePrint"))->setShortcut(QKeySequence::Print);
    connect(addMenuItem(file, QStringLiteral("mnuFileCompare"), QStringLiteral("&Compare...")),
            &QAction::triggered, this, &MainWindow::commandCompare);
    connect(addMenuItem(file, QStringLiteral("mnuFileExport"), QStringLiteral("E&xport...")),
            &QAction::triggered, this, &MainWindow::commandExport);
    connect(addMenuItem(file, QStringLiteral("mnuFileChart"), QStringLiteral("Export Program &Chart...")),
            &QAction::triggered, this, &MainWindow::commandExportChart);
    auto* bar2 = file->addSeparator();
    bar2->setObjectName(QStringLiteral("mnuFileBar2"));
    // An unnamed placeholder kept hidden; its state can be set by name like any other item.
    addMenuItem(file, QStringLiteral("mnuFileMRU"), QString())->setVisible(false);
    auto* bar6 = file->addSeparator();
    bar6->setObjectName(QStringLiteral("mnuFileBar6"));
    bar6->setVisible(false);
    connect(addMenuItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("End(&X)")), &QAction::triggered,
            this, &MainWindow::commandExit);

    QMenu* control = addSubMenu(nullptr, QStringLiteral("mnuControl"), QStringLiteral("&Operation"));
    connect(addMenuItem(control, QStringLiteral("mnuControlUplord"), QStringLiteral("&UpLoad")),
            &QAction::triggered, this, &MainWindow::commandUpload);
    connect(addMenuItem(control, QStringLiteral("mnuControlDownload"), QStringLiteral("&DownLoad")),
            &QAction::triggered, this, &MainWindow::commandDownload);
    // The toolbar's FIX and Menu, reachable from the keyboard too.
    connect(addMenuItem(control, QStringLiteral("mnuControlFix"),
                        QStringLiteral("&FIX (store in the controller)")),
            &QAction::triggered, this, &MainWindow::commandFix);
    connect(
        addMenuItem(control, QStringLiteral("mnuControlMenu"), QStringLiteral("&Menu (close the editor)")),
        &QAction::triggered, this, &MainWindow::commandCloseEditor);

    QMenu* view = addSubMenu(nullptr, QStringLiteral("mnuView"), QStringLiteral("&View"));
    auto* viewToolbar = addMenuItem(view, QStringLiteral("mnuViewToolbar"), QStringLiteral("&Toolbar"));
    viewToolbar->setCheckable(true);
    viewToolbar->setChecked(true);
    // A triggered check item has already flipped its mark: the new mark says what to do.
    connect(viewToolbar, &QAction::triggered, this, [this](bool checked) { toolBar_->setVisible(checked); });
    auto* viewStatus = addMenuItem(view, QStringLiteral("mnuViewStatusBar"), QStringLiteral("&Statusbar"));
    viewStatus->setCheckable(true);
    viewStatus->setChecked(true);
    connect(viewStatus, &QAction::triggered, this,
            [this](bool checked) { statusBar()->setVisible(checked); });
    viewMenu_ = view;

    buildCommMenu(addSubMenu(nullptr, QStringLiteral("mnuCom"), QStringLiteral("&Comm")));

    QMenu* window = addSubMenu(nullptr, QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
    connect(addMenuItem(window, QStringLiteral("winSTNO"), QStringLiteral("&Station")), &QAction::triggered,
            this, &MainWindow::commandStation);
    connect(addMenuItem(window, QStringLiteral("winMulti"), QStringLiteral("&Multi")), &QAction::triggered,
            this, [this] { commandMulti(false); });
    connect(addMenuItem(window, QStringLiteral("WinAllpara"), QStringLiteral("&Parameter")),
            &QAction::triggered, this, [this] { commandParameter(false); });
    connect(addMenuItem(window, QStringLiteral("WinRepote"), QStringLiteral("&Report")), &QAction::triggered,
            this, [this] { commandReport(false); });
    addMenuItem(window, QStringLiteral("WinPVSV"), QStringLiteral("Monitor "))->setVisible(false);
    addMenuItem(window, QStringLiteral("WinUrapara"), QStringLiteral("Ura Para"))->setVisible(false);

    QMenu* help = addSubMenu(nullptr, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    addMenuItem(help, QStringLiteral("mnuHelpContents"), QStringLiteral("content"))->setVisible(false);
    addMenuItem(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("HelpSearch"))->setVisible(false);
    auto* helpBar = help->addSeparator();
    helpBar->setObjectName(QStringLiteral("mnuHelpBar1"));
    helpBar->setVisible(false);
    connect(addMenuItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&Version")),
            &QAction::triggered, this, &MainWindow::commandAbout);
    // F1 opens the version box.
    actions_.value(QStringLiteral("mnuHelpAbout"))->setShortcut(QKeySequence(Qt::Key_F1));
}

void MainWindow::buildCommMenu(QMenu* com) {
    // Five fixed COM entries, each carrying its port name as data. The action group makes all port
    // entries exclusive. systemPortsMark_ is the separator that refreshed and added ports are
    // inserted above, and the list is refreshed each time the menu opens.
    portMenu_ = addSubMenu(com, QStringLiteral("mnuComPort"), QStringLiteral("&Port"));
    portGroup_ = new QActionGroup(this);
    for (int n = 1; n <= 5; ++n) {
        auto* a =
            addMenuItem(portMenu_, QStringLiteral("mnuComPort%1").arg(n), QStringLiteral("COM&%1").arg(n));
        a->setCheckable(true);
        a->setData(QStringLiteral("COM%1").arg(n));
        portGroup_->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { choosePort(a->data().toString()); });
    }
    portMenu_->addSeparator();
    systemPortsMark_ = portMenu_->addSeparator();
    auto* other = addMenuItem(portMenu_, QStringLiteral("mnuComPortOther"), QStringLiteral("&Other port..."));
    connect(other, &QAction::triggered, this, &MainWindow::chooseOtherPort);
    connect(portMenu_, &QMenu::aboutToShow, this, &MainWindow::refreshSystemPorts);
    portMenu_->setToolTipsVisible(true);

    QMenu* baud = addSubMenu(com, QStringLiteral("mnuComBaud"), QStringLiteral("Baud rate"));
    auto* baudGroup = new QActionGroup(this);
    // Each entry stores its rate. Choosing it passes the rate to ChooseBaudRate and then refreshes
    // the line panel, for example 19200 after mnuComBaud192.
    for (const auto& [name, rate] : {std::pair{"mnuComBaud96", 9600}, std::pair{"mnuComBaud192", 19200},
                                     std::pair{"mnuComBaud384", 38400}}) {
        auto* a = addMenuItem(baud, QString::fromLatin1(name), QString::number(rate));
        a->setCheckable(true);
        a->setData(rate);
        baudGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, r = rate] {
            ChooseBaudRate(app_, port_, r);
            updateLinePanel();
        });
    }

    QMenu* parity = addSubMenu(com, QStringLiteral("mnuComPari"), QStringLiteral("P&arity"));
    auto* parityGroup = new QActionGroup(this);
    // The data is the one-letter parity that ChooseParity takes: O, E or N.
    for (const auto& [name, caption, letter] :
         {std::tuple{"mnuComPariOdd", "&Odd", "O"}, std::tuple{"mnuComPariEven", "&Even", "E"},
          std::tuple{"mnuComPariNon", "&No", "N"}}) {
        auto* a = addMenuItem(parity, QString::fromLatin1(name), QString::fromLatin1(caption));
        a->setCheckable(true);
        a->setData(QString::fromLatin1(letter));
        parityGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, l = QString::fromLatin1(letter)] {
            ChooseParity(app_, port_, l);
            updateLinePanel();
        });
    }

    com->addSeparator();
    auto* fast = addMenuItem(com, QStringLiteral("mnuComFast"), QStringLiteral("&Fast transfers"));
    fast->setCheckable(true);
    // The mark is set from the settings before the toggled signal is connected, so building the
    // menu does not call ChooseFastTiming.
    fast->setChecked(app_.settings.Timing.fast());
    fast->setToolTip(QStringLiteral("Take each answer as soon as it is whole instead of after its full "
                                    "time-out: the same frames, less waiting"));
    com->setToolTipsVisible(true);
    connect(fast, &QAction::toggled, this, [this](bool on) {
        ChooseFastTiming(app_, on);
        updateLinePanel();
    });
}

namespace {
// What a toolbar button does and its key; Print keeps its own short tip.
QString ToolTipOf(const QString& key) {
    // Keys without an entry here, such as btnPVSV, get an empty tip, and eventFilter then shows no
    // tooltip at all for them.
    static const QHash<QString, QString> tips = {
        {QStringLiteral("btnLoad"), QStringLiteral("Load a parameter set file (Ctrl+O)")},
        {QStringLiteral("btnSave"),
         QStringLiteral("Save the parameter set or the report to a file (Ctrl+S)")},
        {QStringLiteral("btnUpL"), QStringLiteral("UpLoad: read all parameters from the controller")},
        {QStringLiteral("btnDwnL"),
         QStringLiteral("DownLoad: write the changed parameters to the controller")},
        {QStringLiteral("btnFIX"), QStringLiteral("FIX: have the controller store its parameters")},
        {QStringLiteral("btnMenu"), QStringLiteral("Menu: close the parameter editor")},
        {QStringLiteral("btnSTNO"), QStringLiteral("Station: choose the station number")},
        {QStringLiteral("btnMulti"),
         QStringLiteral("Multi: write the marked parameters to several stations")},
        {QStringLiteral("btnAllpara"), QStringLiteral("Parameter: show the parameter editor")},
        {QStringLiteral("btnReport"), QStringLiteral("Report: the parameter report")},
        {QStringLiteral("btnPrint"), QStringLiteral("Print")},
    };
    return tips.value(key);
}
} // namespace

void MainWindow::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Toolbar"));
    toolBar_->setObjectName(QStringLiteral("tbToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setMovable(false);
    const QHash<QString, QString> captions = {
        {QStringLiteral("btnLoad"), QStringLiteral("Load")},
        {QStringLiteral("btnSave"), QStringLiteral("Save")},
        {QStringLiteral("btnUpL"), QStringLiteral("UpLoad")},
        {QStringLiteral("btnDwnL"), QStringLiteral("DownLoad")},
        {QStringLiteral("btnFIX"), QStringLiteral("FIX")},
        {QStringLiteral("btnMenu"), QStringLiteral("Menu")},
        {QStringLiteral("btnSTNO"), QStringLiteral("Station")},
        {QStringLiteral("btnMulti"), QStringLiteral("Multi")},
        {QStringLiteral("btnAllpara"), QStringLiteral("Parameter")},
        {QStringLiteral("btnPVSV"), QStringLiteral("Monitor ")},
        {QStringLiteral("btnReport"), QStringLiteral("Report")},
        {QStringLiteral("btnPrint"), QStringLiteral("Print")},
    };
    for (const auto& key : kToolbarKeys) {
        // Buttons appear in kToolbarKeys order, and a key without a caption gets an empty text
        // under its icon.
        auto* action = toolBar_->addAction(ToolIcon(key), captions.value(key));
        action->setObjectName(key);
        // setGreyed compares with this flag, so it starts as not greyed.
        action->setProperty("greyed", false);
        actions_.insert(key, action);
        toolTips_.insert(key, ToolTipOf(key));
        action->setToolTip(toolTips_.value(key));
        // The button gets the key as its object name, so eventFilter can find its tip in toolTips_
        // by objectName.
        if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action))) {
            button->setObjectName(key);
            button->installEventFilter(this);
        }
        // Every button goes through toolbarClicked, which picks the handler by key.
        connect(action, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
        // A separator follows the FIX, Multi and PVSV buttons, splitting the bar into groups.
        if (key == QLatin1String("btnFIX") || key == QLatin1String("btnMulti") ||
            key == QLatin1String("btnPVSV"))
            toolBar_->addSeparator();
    }

    // Compare has a bar of its own beside the controller's commands; it comes and
    // goes with the main bar.
    compareBar_ = addToolBar(QStringLiteral("Compare"));
    compareBar_->setObjectName(QStringLiteral("tbCompare"));
    compareBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    compareBar_->setIconSize(toolBar_->iconSize());
    compareBar_->setMovable(false);
    auto* compare = compareBar_->addAction(ToolIcon(QStringLiteral("btnCompare")), QStringLiteral("Compare"));
    compare->setObjectName(QStringLiteral("btnCompare"));
    compare->setToolTip(QStringLiteral("Compare two parameter sets"));
    actions_.insert(compare->objectName(), compare);
    connect(compare, &QAction::triggered, this, &MainWindow::commandCompare);
    // Hiding the main bar, from the View menu or in enterNotConnectedState, hides the compare bar
    // too, and showing it shows the compare bar again.
    connect(toolBar_, &QToolBar::visibilityChanged, compareBar_, &QToolBar::setVisible);
}

void MainWindow::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(true);
    auto* spare = new QLabel(bar);
    spare->setObjectName(QStringLiteral("sbPanelText"));
    linePanel_ = new QLabel(bar);
    linePanel_->setObjectName(QStringLiteral("sbPanelLine"));
    linePanel_->setToolTip(QStringLiteral("Port, line settings, protocol and timing of the next transfer"));
    datePanel_ = new QLabel(bar);
    datePanel_->setObjectName(QStringLiteral("sbPanelDate"));
    timePanel_ = new QLabel(bar);
    timePanel_->setObjectName(QStringLiteral("sbPanelTime"));
    for (QLabel* panel : {spare, linePanel_, datePanel_, timePanel_}) {
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(6, 0, 6, 0);
    }
    // The spare panel takes stretch 1 and so takes all free width; the three others keep their own
    // sizes at the right.
    bar->addPermanentWidget(spare, 1);
    bar->addPermanentWidget(linePanel_);
    bar->addPermanentWidget(datePanel_);
    bar->addPermanentWidget(timePanel_);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MainWindow::updateClock);
    // The clock ticks once a second and is also run once now, so the panels are never empty after
    // building.
    clock->start(1000);
    updateClock();
}

void MainWindow::updateTitle() {
    // Once set, updateClock refreshes the title every second as well.
    started_ = true;
    QString title = QStringLiteral("WNK Setkeeper ") + app_.settings.VersionText;
    // Only the file name is shown; for example, a set file at a/b/set1.wnk adds " - set1.wnk".
    if (!setFile_.isEmpty()) title += QStringLiteral(" - ") + QFileInfo(setFile_).fileName();
    // Rows whose values differ from the controller's, as the editor marks them.
    auto* editor = qobject_cast<WNK00Form1*>(editorForm());
    if (editor && editor::ShowsChangeMarks(editor->surface())) title += QStringLiteral(" *");
    // Skips the call when nothing changed, because this runs every second.
    if (windowTitle() != title) setWindowTitle(title);
}

void MainWindow::showStatus(const QString& text) {
    // The panel is found by object name. A non-empty text gets the time of the call, such as
    // "Saved X  (14:03:27)"; an empty text clears the panel.
    if (auto* panel = findChild<QLabel*>(QStringLiteral("sbPanelText")))
        panel->setText(text.isEmpty()
                           ? text
                           : QStringLiteral("%1  (%2)")
                                 .arg(text, QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
    updateTitle();
}

QString MainWindow::stationWords() const {
    // Outside Modbus mode there is one controller; in it, for example, station number 3 gives
    // "station 3".
    if (!app_.settings.ModbusMode) return QStringLiteral("the controller");
    return QStringLiteral("station %1").arg(app_.current().StationNo);
}

void MainWindow::updateLinePanel() {
    if (linePanel_) linePanel_->setText(LineSummary(app_.settings));
}

void MainWindow::updateClock() {
    // Choices made elsewhere (the connection dialog, the station form) show within a second.
    updateLinePanel();
    if (started_) updateTitle();
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The date uses the system locale's short format.
    datePanel_->setText(locale.toString(now.date(), QLocale::ShortFormat));
    // The long time format without its time zone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Every 't', the time-zone field, is dropped, and the spaces left are trimmed away; for
    // example "HH:mm:ss t" becomes "HH:mm:ss".
    format.remove(QLatin1Char('t'));
    timePanel_->setText(now.time().toString(format.trimmed()));
}

// ---------------------------------------------------------------- start-up

QString MainWindow::GetMyDocumentFolder() {
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Keeps the text before the first NUL character; a path without one is returned whole.
    return path.section(QChar(0), 0, 0);
}

void MainWindow::load() {
    setWindowTitle(QStringLiteral("WNA/WNB,C,D Loader ") + app_.settings.VersionText);
    // The default state, applied to every named action before anything else runs.
    state_ = MainWindowState();
    applyState();
    fileDialogFolder_ = GetMyDocumentFolder();

    // Line defaults of the run (parity "N" in menu, port and ParityLetter alike).
    app_.settings.BaudRate = 9600;
    app_.settings.ParityLetter = QStringLiteral("N");
    ChoosePort(app_, port_,
               app_.settings.PortName.isEmpty() ? QStringLiteral("COM1") : app_.settings.PortName);
    checkCurrentPort();
    // The menu marks are set to match the defaults just chosen.
    actions_.value(QStringLiteral("mnuComBaud96"))->setChecked(true);
    actions_.value(QStringLiteral("mnuComPariNon"))->setChecked(true);

    // The window is not shown yet at this point, so this only records the request and enters the
    // not-connected state.
    showConnectionDialog();
}

void MainWindow::start() {
    load();
    (app_.settings.ModbusMode ? modTimer_ : adjTimer_)->setInterval(app_.settings.Timing.TickMs);
    // The port gets the same 9600 and no parity that load put into the settings.
    port_.setSettings(LinkSettingsText(9600, QStringLiteral("N")));
    updateTitle();
    show();
    // exchange reads and clears the flag in one step, so a deferred request shows the dialog once.
    if (std::exchange(connectionPending_, false)) showConnectionDialog();
}

// ---------------------------------------------------------------- state

void MainWindow::applyState() {
    for (const QString& name : state_.names()) {
        // Names that no action carries are skipped.
        QAction* action = actions_.value(name);
        if (!action) continue;
        const ItemState s = state_.item(name);
        action->setVisible(s.visible);
        // Toolbar keys are greyed instead of disabled: setGreyed changes only their look, and they
        // keep taking clicks.
        if (kToolbarKeys.contains(name)) {
            setGreyed(name, s.greyed);
        } else {
            action->setEnabled(s.enabled);
        }
        // An empty caption in the state keeps the action's current text.
        if (!s.caption.isEmpty()) action->setText(s.caption);
    }
}

void MainWindow::setGreyed(const QString& key, bool greyed) {
    QAction* action = actions_.value(key);
    // Returns early only when the flag already matches and the icon is set; an action with a null
    // icon is always repainted.
    if (action->property("greyed").toBool() == greyed && !action->icon().isNull()) return;
    // A greyed button keeps taking clicks: only its look changes.
    action->setProperty("greyed", greyed);
    action->setIcon(ToolIcon(key, greyed));
    if (auto* button = toolBar_->widgetForAction(action)) {
        button->setProperty("greyed", greyed);
        QPalette palette = toolBar_->palette();
        // Greyed copies the toolbar's disabled text colours into the active roles; not greyed
        // gives back the toolbar's own palette and undoes an earlier grey.
        if (greyed) {
            for (auto role : {QPalette::ButtonText, QPalette::WindowText})
                palette.setColor(role, palette.color(QPalette::Disabled, role));
        }
        button->setPalette(palette);
    }
}

void MainWindow::enterNotConnectedState() {
    // The compare bar hides with it through the visibilityChanged connection.
    toolBar_->hide();
    state_.enterNotConnected(app_.settings.ModbusMode);
    applyState();
}

void MainWindow::enterConnectedState() {
    state_.enterConnected();
    applyState();
}

void MainWindow::showConnectionDialog() {
    // Created and connected once; later calls only show the same dialog again.
    if (!connection_) {
        connection_ = new ConnectionDialog(app_, this);
        connect(connection_, &ConnectionDialog::waiting, this, &MainWindow::enterNotConnectedState);
        connect(connection_, &ConnectionDialog::editorWanted, this, &MainWindow::showEditorAfterConnection);
        connect(connection_, &ConnectionDialog::connected, this, &MainWindow::enterConnectedState);
        connect(connection_, &ConnectionDialog::endWanted, this, &MainWindow::commandExit);
    }
    // A dialog shown before its main window is on the screen is not kept in front
    // of it by the window manager: it waits for the main window (start).
    if (!isVisible()) {
        connectionPending_ = true;
        enterNotConnectedState();
        return;
    }
    // Shown again while still up: it becomes the active window again, as a fresh showing does.
    if (connection_->isVisible()) enterNotConnectedState();
    // show, raise and activateWindow bring the dialog in front and make it active even when it was
    // already open.
    connection_->show();
    connection_->raise();
    connection_->activateWindow();
}

void MainWindow::showEditorAfterConnection() {
    // The toolbar hidden by enterNotConnectedState comes back with the editor.
    toolBar_->show();
    showEditor();
}

// ---------------------------------------------------------------- children

QString MainWindow::formTag(const QWidget* form) {
    // The value of the form's "Tag" property; empty for a null form.
    return form ? form->property("Tag").toString() : QString();
}

QString MainWindow::formName(const QWidget* form) {
    return form ? form->objectName() : QString();
}

QMdiSubWindow* MainWindow::activeChild() const {
    // A hidden child counts as none, so the commands do not act on a form the user cannot see.
    return (activeChild_ && !activeChild_->isHidden()) ? activeChild_.data() : nullptr;
}

QWidget* MainWindow::activeForm() const {
    QMdiSubWindow* child = activeChild();
    return child ? child->widget() : nullptr;
}

bool MainWindow::isStationWindow(const QMdiSubWindow* child) const {
    const QString name = child ? formName(child->widget()) : QString();
    // Either of two object names marks a station window.
    return name == QLatin1String("frmSTNO2") || name == QLatin1String("frmSTNO");
}

QWidget* MainWindow::editorForm() const {
    return editorChild_ ? editorChild_->widget() : nullptr;
}

QWidget* MainWindow::reportForm() const {
    return reportChild_ ? reportChild_->widget() : nullptr;
}

QWidget* MainWindow::compareForm() const {
    return compareChild_ ? compareChild_->widget() : nullptr;
}

void MainWindow::setCompareForm(QWidget* form) {
    ensureChild(compareChild_, form);
}

void MainWindow::showCompareWindow() {
    if (compareChild_) showChild(compareChild_);
}

void MainWindow::goToEditorControl(const QString& code) {
    // Without an editor window this does nothing. Otherwise it enters editor mode, shows the
    // editor and focuses the value control of the first row with the code that has one. If no row
    // qualifies, the editor is only shown.
    if (!editorChild_) return;
    // The compare window stays open beside the editor.
    state_.enterEditorMode();
    applyState();
    showChild(editorChild_);
    auto* editor = qobject_cast<WNK00Form1*>(editorChild_->widget());
    const editor::EditorLayout& layout = editor::TheEditorLayout();
    for (const editor::RowLayout* row : layout.rowsWithCode(code)) {
        if (const editor::ControlLayout* control = layout.valueControl(*row); control && editor) {
            editor->surface().setFocus({control->array, control->index});
            return;
        }
    }
}

StationWindow* MainWindow::stationForm() const {
    // Only commandStation fills this slot, and always with a StationWindow, so the cast holds.
    return stationChild_ ? static_cast<StationWindow*>(stationChild_->widget()) : nullptr;
}

QMdiSubWindow* MainWindow::ensureChild(QPointer<QMdiSubWindow>& slot, QWidget* form) {
    // An already filled slot keeps its window, and the form just handed in is deleted, so a caller
    // must not use that form afterwards.
    if (slot) {
        delete form;
        return slot;
    }
    const bool editor = formTag(form) == editor::kEditorFormTag;
    // The close box acts by the kind of form: the editor asks Form1Tag_QueryUnload, the report
    // closes its own form, and any other form's child is only hidden.
    auto* child = new ChildWindow([this, form, editor] {
        if (editor) {
            Form1Tag_QueryUnload(form);
        } else if (formName(form) == kDocument) {
            form->close(); // the report's close box shows the editor in its place
        } else if (QMdiSubWindow* c = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
            hideChild(c);
        }
    });
    // A size set explicitly on the form wins over its size hint.
    const QSize want = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint();
    child->setWidget(form);
    child->setWindowTitle(form->windowTitle());
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    child->setWindowIcon(QIcon(blank)); // no system menu icon
    mdi_->addSubWindow(child);
    // The form's own size (or its size hint) plus the child window's title bar and frame.
    child->ensurePolished();
    const QMargins frame = child->contentsMargins();
    const QSize childSize = want.grownBy(frame).expandedTo(child->minimumSizeHint());
    // A child larger than the frame's area (the parameter editor) grows the frame
    // first, as far as the screen allows, so that the child opens whole.
    const QSize missing = (childSize - mdi_->viewport()->size()).expandedTo(QSize(0, 0));
    if (missing.width() > 0 || missing.height() > 0) {
        QSize grown = size() + missing;
        if (const QScreen* screen = this->screen())
            grown = grown.boundedTo(screen->availableGeometry().size());
        resize(size().expandedTo(grown));
    }
    child->resize(childSize);
    if (missing.width() > 0 || missing.height() > 0) child->move(0, 0);
    // New children start hidden; showChild is the one way they appear.
    child->hide();
    slot = child;
    return child;
}

void MainWindow::showChild(QMdiSubWindow* child) {
    child->show();
    child->widget()->show();
    // The area is told to activate the child, and activeChild_ is set directly as well, without
    // waiting for the area's signal.
    mdi_->setActiveSubWindow(child);
    activeChild_ = child;
}

void MainWindow::hideChild(QMdiSubWindow* child) {
    if (!child) return;
    // Clears activeChild_ only when it is the child being hidden.
    if (activeChild_ == child) activeChild_ = nullptr;
    child->hide();
}

void MainWindow::showEditor() {
    // The editor form is made once by parts_; its caption is rebuilt from the app on every
    // showing.
    if (!editorChild_) ensureChild(editorChild_, parts_.createEditor(*this));
    const QString caption = EditorCaption(app_);
    editorChild_->widget()->setWindowTitle(caption);
    editorChild_->setWindowTitle(caption);
    showChild(editorChild_);
}

// ---------------------------------------------------------------- modes

void MainWindow::Allpara_display() {
    QMdiSubWindow* child = activeChild();
    // Does nothing while the editor is already the active child.
    if (child && formTag(child->widget()) == editor::kEditorFormTag) return;
    hideChild(child);
    state_.enterEditorMode();
    applyState();
    // The mode is entered in any case, but the editor is shown only when IsServedMapVersion holds.
    if (IsServedMapVersion(app_)) showEditor();
}

void MainWindow::commandStation() {
    QMdiSubWindow* child = activeChild();
    // An edit in progress in the editor is committed before anything else, even when the station
    // window turns out to be active already.
    if (child && formTag(child->widget()) == editor::kEditorFormTag) parts_.commitActiveEdit(child->widget());
    if (isStationWindow(child)) return;
    hideChild(child);
    state_.enterStationMode();
    applyState();
    if (!stationChild_) {
        auto* form = new StationWindow(app_);
        // Taking a station returns to the editor through Allpara_display.
        connect(form, &StationWindow::stationTaken, this, &MainWindow::Allpara_display);
        connect(form, &StationWindow::connectionWanted, this, &MainWindow::showConnectionDialog);
        ensureChild(stationChild_, form);
    }
    showChild(stationChild_);
}

void MainWindow::commandReport(bool fromToolbar) {
    QMdiSubWindow* child = activeChild();
    // From the toolbar this does nothing over a station window; from the menu it still works
    // there.
    if (fromToolbar && isStationWindow(child)) return;
    if (child && formName(child->widget()) == kDocument) return;
    // Any active form's edit is committed before it is hidden, not only the editor's.
    if (child) parts_.commitActiveEdit(child->widget());
    hideChild(child);
    state_.enterReportMode();
    applyState();
    if (!reportChild_) ensureChild(reportChild_, parts_.createReport(*this));
    showChild(reportChild_);
    // The report takes the focus so that its keys work at once.
    reportChild_->widget()->setFocus();
}

void MainWindow::commandParameter(bool fromToolbar) {
    if (fromToolbar && isStationWindow(activeChild())) return;
    Allpara_display();
}

void MainWindow::Form1Tag_QueryUnload(QWidget*) {
    // Outside Modbus mode the editor's close box does nothing, because ChildWindow has already
    // refused the close.
    if (app_.settings.ModbusMode) commandStation();
}

// ---------------------------------------------------------------- commands

void MainWindow::commandLoad() {
    // Only the editor loads. An empty result from takeFileDone leaves the file name and status
    // line as they were.
    QWidget* form = activeForm();
    if (formTag(form) != editor::kEditorFormTag) return;
    parts_.commitActiveEdit(form);
    parts_.loadParameterFile(form);
    const QString done = parts_.takeFileDone();
    if (done.isEmpty()) return;
    setFile_ = done;
    showStatus(QStringLiteral("Loaded %1").arg(QDir::toNativeSeparators(done)));
}

void MainWindow::commandSave() {
    QWidget* form = activeForm();
    // The editor saves a parameter file and the report saves itself; any other form does nothing.
    if (formTag(form) == editor::kEditorFormTag) {
        parts_.commitActiveEdit(form);
        parts_.saveParameterFile(form);
        const QString done = parts_.takeFileDone();
        if (done.isEmpty()) return;
        setFile_ = done;
        showStatus(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(done)));
    } else if (formName(form) == kDocument) {
        parts_.saveReport(form);
    }
}

void MainWindow::commandUpload() {
    QWidget* form = activeForm();
    if (formTag(form) != editor::kEditorFormTag) return;
    parts_.commitActiveEdit(form);
    const int before = app_.comm.TransfersEnded;
    parts_.upload(form);
    // Success is judged by the counter: TransfersEnded must have changed and LastTransferOk must
    // be set. A refused or failed upload changes nothing here.
    if (app_.comm.TransfersEnded == before || !app_.comm.LastTransferOk) return;
    // The editor now holds the controller's set, not a file's.
    setFile_.clear();
    showStatus(QStringLiteral("Uploaded all parameters from %1").arg(stationWords()));
}

void MainWindow::commandDownload() {
    // Only the editor is downloaded; the limit lists are forgotten in any case.
    QWidget* form = activeForm();
    const int transfers = app_.comm.TransfersEnded;
    const int fixes = app_.comm.FixesEnded;
    // Any form that is not the editor is passed as null.
    parts_.downloadCommand(formTag(form) == editor::kEditorFormTag ? form : nullptr);
    if (app_.comm.TransfersEnded == transfers || !app_.comm.LastTransferOk) return;
    // Counts as stored only when a fix ended during this command and its outcome was Done; for
    // example "Downloaded to station 3, stored".
    const bool stored = app_.comm.FixesEnded != fixes && app_.comm.LastStore.outcome == StoreOutcome::Done;
    showStatus(
        QStringLiteral("Downloaded to %1%2").arg(stationWords(), stored ? QStringLiteral(", stored") : ""));
}

void MainWindow::commandFix() {
    QWidget* form = activeForm();
    if (formTag(form) != editor::kEditorFormTag) return;
    parts_.commitActiveEdit(form);
    const int before = app_.comm.FixesEnded;
    parts_.fix(form);
    // The first letter is made upper case, as in "The controller stored its parameters" or
    // "Station 3 stored its parameters".
    if (app_.comm.FixesEnded != before && app_.comm.LastStore.outcome == StoreOutcome::Done)
        showStatus(QStringLiteral("%1 stored its parameters")
                       .arg(stationWords().replace(0, 1, stationWords()[0].toUpper())));
}

void MainWindow::commandCloseEditor() {
    QMdiSubWindow* child = activeChild();
    if (!child) return; // nothing to close
    // parts_ decides whether the form may close; the child is hidden only on true.
    if (parts_.closeEditor(child->widget())) hideChild(child);
}

void MainWindow::commandMulti(bool fromToolbar) {
    QWidget* form = activeForm();
    if (fromToolbar && formTag(form) != editor::kEditorFormTag) return;
    if (form) parts_.commitActiveEdit(form);
    // The frame's parts stay disabled for the whole run; enabling them again restores the mode's
    // states through applyState.
    setMainWindowEnabled(false);
    parts_.runMultiStation(*this);
    setMainWindowEnabled(true);
}

void MainWindow::commandPrint(bool fromToolbar) {
    QMdiSubWindow* child = activeChild();
    if (fromToolbar && isStationWindow(child)) return;
    // The report prints in portrait through parts_. Any other child prints landscape as a picture
    // of its window. Without a child the dialog is shown but nothing is printed.
    const bool report = child && formName(child->widget()) == kDocument;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(report ? QPageLayout::Portrait : QPageLayout::Landscape);
    if (!printDialog_(printer)) return;
    if (report) {
        parts_.printReport(child->widget(), printer);
    } else if (child) {
        printImage(child, printer);
    }
}

void MainWindow::printImage(QMdiSubWindow* child, QPrinter& printer) {
    const QPixmap image = child->grab();
    QPainter painter;
    if (image.isNull() || !painter.begin(&printer)) return; // a failing printer is skipped
    // The window at its size on screen, made smaller only when the page needs it.
    const qreal scale = printer.resolution() / (96.0 * image.devicePixelRatio());
    QSizeF size = QSizeF(image.size()) * scale;
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    if (size.width() > page.width() || size.height() > page.height()) size.scale(page, Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF(QPointF(0, 0), size), image, QRectF(image.rect()));
    painter.end();
}

void MainWindow::commandExportChart() {
    if (QWidget* form = activeForm()) parts_.commitActiveEdit(form);
    parts_.exportChart();
}

void MainWindow::commandPrintChart() {
    // The active form's edit is committed first, so the chart reflects it.
    if (QWidget* form = activeForm()) parts_.commitActiveEdit(form);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!printDialog_(printer)) return;
    parts_.printChart(printer);
}

void MainWindow::commandAbout() {
    app_.showText(QStringLiteral("WNK Setkeeper ") + app_.settings.VersionText,
                  DataFolderText(app_.settings.AppDir) + QLatin1Char('\n') + kLicenceText, Buttons::Ok,
                  Icon::None);
}

void MainWindow::commandExit() {
    // The flag is set only for the duration of close(), so closeEvent can tell this close from the
    // close box.
    closeByProgram_ = true;
    close();
    closeByProgram_ = false;
}

void MainWindow::commandCompare() {
    // Nothing happens before the definitions are loaded or while the frame is disabled for a
    // transfer.
    if (!app_.settings.DefinitionsLoaded || transferDisabled_) return;
    if (QWidget* form = activeForm()) parts_.commitActiveEdit(form);
    parts_.compareSets(*this);
}

void MainWindow::commandExport() {
    if (!app_.settings.DefinitionsLoaded || transferDisabled_) return;
    if (QWidget* form = activeForm()) parts_.commitActiveEdit(form);
    parts_.exportSet(*this);
}

void MainWindow::toolbarClicked(const QString& key) {
    // The handlers are matched to keys by position in kToolbarDispatchOrder, so that list must
    // name exactly these eleven commands in this order. A key missing from it does nothing.
    const std::array<std::function<void()>, 11> handlers = {
        [this] { commandLoad(); },       [this] { commandSave(); },        [this] { commandUpload(); },
        [this] { commandDownload(); },   [this] { commandFix(); },         [this] { commandStation(); },
        [this] { commandMulti(true); },  [this] { commandCloseEditor(); }, [this] { commandParameter(true); },
        [this] { commandReport(true); }, [this] { commandPrint(true); },
    };
    for (qsizetype i = 0; i < kToolbarDispatchOrder.size(); ++i) {
        if (kToolbarDispatchOrder[i] == key) {
            handlers[static_cast<std::size_t>(i)]();
            return;
        }
    }
}

// ---------------------------------------------------------------- ports

void MainWindow::addViewDock(QDockWidget* dock, const QString& itemName, const QString& caption) {
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    // Docks start hidden. Their toggle action, under the given name and caption, is added to the
    // View menu.
    dock->hide();
    QAction* item = dock->toggleViewAction();
    item->setObjectName(itemName);
    item->setText(caption);
    viewMenu_->addAction(item);
}

void MainWindow::addPortChoice(const QString& name, const QString& caption) {
    // A port already offered, matched by its data, is not added twice.
    for (QAction* a : portGroup_->actions())
        if (a->data().toString() == name) return;
    auto* a = new QAction(caption, portMenu_);
    a->setObjectName(QStringLiteral("mnuComPortExtra"));
    a->setCheckable(true);
    a->setData(name);
    portMenu_->insertAction(systemPortsMark_, a);
    portGroup_->addAction(a);
    connect(a, &QAction::triggered, this, [this, name] { choosePort(name); });
    checkCurrentPort();
}

void MainWindow::refreshSystemPorts() {
    // System entries are rebuilt every time the menu opens. Ports the group already offers, such
    // as fixed or added entries, are not repeated.
    for (QAction* a : systemPortActions_) {
        portGroup_->removeAction(a);
        delete a;
    }
    systemPortActions_.clear();
    for (const PortChoice& choice : SystemPortChoices(*portEnumerator_)) {
        const QString name = choice.portName;
        bool known = false;
        for (QAction* a : portGroup_->actions()) known = known || a->data().toString() == name;
        if (known) continue;
        auto* a = new QAction(choice.caption, portMenu_);
        a->setCheckable(true);
        a->setData(name);
        a->setToolTip(choice.detail);
        portMenu_->insertAction(systemPortsMark_, a);
        portGroup_->addAction(a);
        systemPortActions_.append(a);
        connect(a, &QAction::triggered, this, [this, name] { choosePort(name); });
    }
    // Re-checks the port in use, because removing the old system entries may have removed its
    // checked entry.
    checkCurrentPort();
}

void MainWindow::checkCurrentPort() {
    const QString current = app_.settings.PortName;
    for (QAction* a : portGroup_->actions()) {
        if (a->data().toString() == current) {
            a->setChecked(true);
            return;
        }
    }
    // A port typed or given at start: it gets an entry of its own.
    auto* a = new QAction(current, portMenu_);
    a->setCheckable(true);
    a->setData(current);
    portMenu_->insertAction(actions_.value(QStringLiteral("mnuComPortOther")), a);
    portGroup_->addAction(a);
    connect(a, &QAction::triggered, this, [this, current] { choosePort(current); });
    a->setChecked(true);
}

void MainWindow::choosePort(const QString& name) {
    // The menu mark and the status panel follow the port that ChoosePort left in the settings.
    ChoosePort(app_, port_, name);
    checkCurrentPort();
    updateLinePanel();
}

void MainWindow::chooseOtherPort() {
    // Opens empty: a new name is typed, not the one in use edited.
    const QString name = portPrompt_(QString());
    if (!name.isEmpty()) choosePort(name);
}

// ---------------------------------------------------------------- window hooks

void MainWindow::setMainWindowEnabled(bool enabled) {
    // The frame's own parts only: windows that must stay usable meanwhile (the
    // progress window, a modal form) are not disabled with it.
    transferDisabled_ = !enabled;
    menuBar()->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
    mdi_->setEnabled(enabled);
    // Enabling the menu bar enables every menu in it: the mode's own states come back.
    if (enabled) applyState();
}

void MainWindow::setWaitCursor(bool on) {
    // Counted, so nested on and off pairs balance; an off without a matching on is ignored.
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitCursors_;
    } else if (waitCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitCursors_;
    }
}

void MainWindow::setMainWindowTopmost(bool on) {
    if (on == topmost_) return;
    topmost_ = on;
    // Told to the window in place: setWindowFlag would hide the window and make a
    // new one, and the windows kept in front of the old one would lose it.
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    overrideWindowFlags(flags);
    if (QWindow* window = windowHandle()) window->setFlags(flags);
}

void MainWindow::focusForm(const editor::EditorSurface&) {
    // The editor is the one form the commands hand back the focus to.
    QMdiSubWindow* child = editorChild_;
    if (!child || !child->isVisible() || !child->widget()) return;
    // The progress window or a message box may have taken the activation.
    if (!isActiveWindow()) activateWindow();
    if (mdi_->activeSubWindow() != child) mdi_->setActiveSubWindow(child);
    QWidget* form = child->widget();
    // A control of the editor that has the focus keeps it; moving it would run its check.
    if (form->isAncestorOf(QApplication::focusWidget())) return;
    (form->focusWidget() ? form->focusWidget() : form)->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- events

void MainWindow::closeEvent(QCloseEvent* event) {
    // The order matters: refuse while disabled for a transfer, commit the edit so it counts as
    // unwritten, ask MayCloseMainWindow, and only then stop the timers, hide the dialog, unload
    // the progress window and emit closed.
    const bool fromCloseBox = !closeByProgram_;
    // A window disabled for a transfer takes no close at all; otherwise ask (about
    // unwritten edits, the edit in progress included), then refuse while a
    // dispatcher runs.
    if (transferDisabled_) {
        event->ignore();
        return;
    }
    if (QWidget* form = activeForm()) parts_.commitActiveEdit(form);
    if (!MayCloseMainWindow(app_, fromCloseBox, parts_.hasUnwrittenEdits(*this))) {
        event->ignore();
        return;
    }
    modTimer_->setInterval(0);
    adjTimer_->setInterval(0);
    if (connection_) connection_->hide();
    progress_.unload();
    event->accept();
    Q_EMIT closed();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // An empty tooltip shows nothing (an action would show its caption instead).
    if (event->type() == QEvent::ToolTip &&
        toolTips_.value(watched->objectName(), QStringLiteral("x")).isEmpty())
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace wnk::ui
