/*
 * Parses the window program's command line and runs the program. The run keeps out a second copy,
 * goes through the start-up dialogs, and then builds a simulated line and a real device port,
 * routed by name and logged frame by frame. One communication engine, ticked by the main window,
 * serves them until the event loop ends. Message boxes go either to real boxes or to an answerer
 * that logs each prompt. Remembered line, station, window and folder are read before the main
 * window starts and written back when it closes.
 */
#include "ui/Application.h"

#include "app/AppContext.h"
#include "app/CommSession.h"
#include "app/LinkSettings.h"
#include "app/MessageFile.h"
#include "app/RememberedSettings.h"
#include "app/RoutedPort.h"
#include "app/SingleInstance.h"
#include "app/StartupSequence.h"
#include "comm/Clock.h"
#include "comm/CommLog.h"
#include "comm/DevicePort.h"
#include "files/DataFolder.h"
#include "model/Version.h"
#include "sim/BuiltInLine.h"
#include "sim/SimulatedLine.h"
#include "ui/CommLogWindow.h"
#include "ui/ConnectionDialog.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowParts.h"
#include "ui/MessageBoxAnswers.h"
#include "ui/ProgressWindow.h"
#include "ui/SplashDialog.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

#include <iostream>

namespace wnk::ui {

namespace {

// Answers every box with its first button and writes it down (unattended runs).
class LoggedAnswers : public UserAnswers {
public:
    explicit LoggedAnswers(QString path) : path_(std::move(path)) {}
    // Gets the answer first, then appends one line per prompt: the icon as a number, the title (or
    // the default box title when empty), and the text with its detail, with newlines turned into
    // spaces, all split by bars. The file is opened anew for each prompt; when it cannot be opened
    // the answer is still returned, just unlogged.
    int ask(const Prompt& prompt) override {
        const int answer = script_.ask(prompt);
        QFile log(path_);
        if (log.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&log);
            QString text = prompt.text;
            if (!prompt.detail.isEmpty()) text += QLatin1Char('\n') + prompt.detail;
            out << static_cast<int>(prompt.icon) << '|'
                << (prompt.title.isEmpty() ? kDefaultBoxTitle : prompt.title) << '|'
                << text.replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        }
        return answer;
    }

private:
    QString path_;
    ScriptedAnswers script_;
};

// Clicks through the start-up as a user would: the family, the protocol, OK.
// With a screenshot file, saves the main window once the editor is up and ends.
class AutoStart : public QObject {
public:
    // Polls every 400 ms, so it acts on whichever dialog happens to be visible when the timer
    // fires.
    AutoStart(const ProgramOptions& options, SplashDialogs& splash) : options_(options), splash_(splash) {
        connect(&timer_, &QTimer::timeout, this, [this] { step(); });
        timer_.start(400);
    }
    void setMainWindow(MainWindow* main) { main_ = main; }

private:
    // Acts on the first visible screen in start-up order: the family dialog's first button, then
    // the protocol dialog (second button for own, first otherwise), then the connection dialog's
    // OK, then the screenshot. Until setMainWindow is called only the splash branches can fire.
    // Without a screenshot file the timer keeps running and does nothing once the editor is up.
    void step() {
        if (splash_.family() && splash_.family()->isVisible()) {
            splash_.family()->button(0)->click();
        } else if (splash_.protocol() && splash_.protocol()->isVisible()) {
            splash_.protocol()->button(options_.autoStart == QLatin1String("own") ? 1 : 0)->click();
        } else if (main_ && main_->connectionDialog() && main_->connectionDialog()->isVisible() &&
                   !clickedOk_) {
            // Set before the click, so OK is pressed only once even if the dialog stays visible
            // for further ticks.
            clickedOk_ = true;
            main_->connectionDialog()->okButton()->click();
        } else if (main_ && main_->editorForm() && main_->editorForm()->isVisible() &&
                   !options_.screenshot.isEmpty()) {
            // Stopped first so no later tick acts while the window is grabbed and the program
            // exits.
            timer_.stop();
            main_->grab().save(options_.screenshot);
            main_->commandExit();
        }
    }

    const ProgramOptions& options_;
    SplashDialogs& splash_;
    MainWindow* main_ = nullptr;
    QTimer timer_;
    bool clickedOk_ = false;
};

} // namespace

// Lets QCommandLineParser read the options, then checks what it cannot. No positional argument is
// allowed. --auto-start takes only modbus or own, and case is ignored since the value is lowered
// first. --simulate is never allowed with --port. Each failure prints one line to standard error
// and returns nothing.
std::optional<ProgramOptions> ParseProgramOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("WNK Setkeeper: service tool for WNK temperature controllers."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QStringLiteral("Folder of the data files."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Serial port: COM1..COM5, a system name (ttyUSB0), a device path or tcp://HOST:PORT."),
        QStringLiteral("NAME|PATH"));
    const QCommandLineOption simulate(
        QStringLiteral("simulate"),
        QStringLiteral("Talk to the built-in simulated line (the default without --port)."));
    const QCommandLineOption lockFile(QStringLiteral("lock-file"),
                                      QStringLiteral("Lock file that keeps a second copy out."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption autoStart(
        QStringLiteral("auto-start"),
        QStringLiteral("Click through the start-up dialogs (WNK, protocol, OK)."),
        QStringLiteral("modbus|own"));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("With --auto-start: save the main window once the editor is "
                       "up, then end."),
        QStringLiteral("FILE"));
    const QCommandLineOption answerLog(
        QStringLiteral("answer-log"),
        QStringLiteral("Answer every message box with its first button and append it "
                       "to FILE (unattended runs)."),
        QStringLiteral("FILE"));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("The program's version and the data folder it reads."));
    const QCommandLineOption resetSettings(
        QStringLiteral("reset-settings"),
        QStringLiteral(
            "Forget the remembered port, line settings, station, folder and window, and start clean."));
    parser.addOptions(
        {dataDir, port, simulate, lockFile, autoStart, screenshot, answerLog, version, resetSettings});
    if (!parser.parse(arguments)) {
        std::cerr << qPrintable(parser.errorText()) << '\n';
        return std::nullopt;
    }
    // showHelp prints the help and ends the process with exit code 0, so nothing below runs.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
    if (!parser.positionalArguments().isEmpty()) {
        std::cerr << "Unexpected argument: " << qPrintable(parser.positionalArguments().first()) << '\n';
        return std::nullopt;
    }
    ProgramOptions o;
    o.version = parser.isSet(version);
    o.dataDir = parser.value(dataDir);
    o.port = parser.value(port);
    o.simulate = parser.isSet(simulate);
    o.lockFile = parser.value(lockFile);
    o.autoStart = parser.value(autoStart).toLower();
    o.screenshot = parser.value(screenshot);
    o.answerLog = parser.value(answerLog);
    o.resetSettings = parser.isSet(resetSettings);
    if (!o.autoStart.isEmpty() && o.autoStart != QLatin1String("modbus") &&
        o.autoStart != QLatin1String("own")) {
        std::cerr << "--auto-start takes modbus or own\n";
        return std::nullopt;
    }
    if (o.simulate && !o.port.isEmpty()) {
        std::cerr << "--simulate and --port exclude each other\n";
        return std::nullopt;
    }
    return o;
}

namespace {
DataFolder ProgramDataFolder(const ProgramOptions& options) {
    return FindDataFolder(options.dataDir, QCoreApplication::applicationDirPath(), kMessageFileName);
}
// The remembered line settings and station, chosen as the Comm menu and the
// station form would choose them.
void ApplyRemembered(MainWindow& window, AppContext& app, const RememberedSettings& r) {
    // Triggers an action only when it exists and is not yet checked, so its handler runs as a
    // click would and an item already chosen is left alone.
    const auto choose = [&window](const QString& item) {
        if (auto* a = window.findChild<QAction*>(item); a && !a->isChecked()) a->trigger();
    };
    // 38400 and 19200 pick their own items; any other remembered rate falls to the 9600 item.
    choose(r.baudRate == 38400   ? QStringLiteral("mnuComBaud384")
           : r.baudRate == 19200 ? QStringLiteral("mnuComBaud192")
                                 : QStringLiteral("mnuComBaud96"));
    // Parity E or O picks even or odd; anything else, empty included, picks none.
    choose(r.parity == QLatin1String("E")   ? QStringLiteral("mnuComPariEven")
           : r.parity == QLatin1String("O") ? QStringLiteral("mnuComPariOdd")
                                            : QStringLiteral("mnuComPariNon"));
    // Fast timing is only ever switched on here, never off.
    if (r.fastTiming) choose(QStringLiteral("mnuComFast"));
    if (app.settings.ModbusMode) SelectStation(app, QString::number(r.station), false);
}

} // namespace

void PrintVersion(const ProgramOptions& options) {
    const DataFolder data = ProgramDataFolder(options);
    std::cout << "setkeeper " << qPrintable(BuildVersionText()) << '\n'
              << qPrintable(DataFolderText(data.path, data.origin)) << std::endl;
}

int RunProgram(QApplication& qapp, const ProgramOptions& options) {
    // A missing data folder is reported on standard error, but the run goes on.
    const DataFolder data = ProgramDataFolder(options);
    if (!data.found)
        std::cerr << "setkeeper: " << qPrintable(DataFolderMissingText(data, kMessageFileName)) << std::endl;

    MessageBoxAnswers boxes;
    LoggedAnswers logged(options.answerLog);
    // With --answer-log every box goes to the logger instead of the screen.
    UserAnswers& answers = options.answerLog.isEmpty() ? static_cast<UserAnswers&>(boxes) : logged;

    SingleInstance instance(options.lockFile);
    // A second copy tells the user and ends with 1 before any window opens.
    if (!instance.acquired()) {
        answers.ask(Prompt{kAlreadyOpenedText, Buttons::Ok, Icon::Exclamation, QString()});
        return 1;
    }
    // The run ends with the main window, not with whichever start-up dialog closes last.
    qapp.setQuitOnLastWindowClosed(false);

    RealClock clock;
    AppContext app(answers, clock);
    SplashDialogs splash(app, QCoreApplication::applicationDirPath());
    std::unique_ptr<AutoStart> autoStart;
    // Created before RunStartup so its timer already clicks the start-up dialogs; it learns the
    // main window later.
    if (!options.autoStart.isEmpty()) autoStart = std::make_unique<AutoStart>(options, splash);

    // When start-up does not complete, the program ends with 0, not as an error.
    if (!RunStartup(app, splash, data.path)) return 0;

    sim::SimulatedLine line(app.settings.ModbusMode ? sim::Protocol::Modbus : sim::Protocol::Own);
    SeedBuiltInLine(line, app.settings.AppDir);
    sim::SimulatedPort simulatedPort(line, clock);
    DevicePort realPort;
    // The routed port sits between the simulated port, known by the built-in name, and the real
    // device port.
    RoutedPort routedPort(simulatedPort, kBuiltInPortName, realPort);
    // Every frame through the port, for View > Communication log.
    CommLog commLog;
    // Wraps the routed port, so frames are logged whichever line is in use.
    CommLogPort port(routedPort, clock, commLog, app.settings.ModbusMode);
    // The line and window of the last run, unless the command line names a line or asks to start clean.
    const std::unique_ptr<QSettings> store = OpenUserSettings();
    // Cleared before reading, so the run starts from defaults and the close handler writes into
    // the emptied store.
    if (options.resetSettings) store->clear();
    const RememberedSettings remembered = ReadRememberedSettings(*store);
    // The port comes from --port first, then from the remembered port, then from the built-in
    // line; --simulate skips the remembered port. With COM3 remembered, a plain start reopens
    // COM3, but --simulate uses the simulated line.
    const bool rememberedLine = options.port.isEmpty() && !options.simulate && !remembered.port.isEmpty();
    app.settings.PortName = !options.port.isEmpty() ? options.port
                            : rememberedLine        ? remembered.port
                                                    : kBuiltInPortName;

    ProgressWindow progress(app);
    MainWindowParts parts(app);
    // One engine, the chosen protocol's; the main window's timer of that protocol drives it.
    const auto engine = std::make_unique<CommSession>(app, port, progress);
    // The lambda reads engine on each tick; engine is declared before window, so it is destroyed
    // after the window that calls it.
    const auto tick = [&engine] { engine->tick(); };
    MainWindow window(app, port, parts, progress, tick, tick);
    boxes.setMainWindow(&window);
    window.addPortChoice(kBuiltInPortName, QStringLiteral("&Simulated line"));
    window.addViewDock(new CommLogWindow(commLog, &window), QStringLiteral("mnuViewCommLog"),
                       QStringLiteral("&Communication log"));
    if (autoStart) autoStart->setMainWindow(&window);
    // Queued so quit runs only after every handler of the close signal, the settings writer below
    // among them, has finished.
    QObject::connect(&window, &MainWindow::closed, &qapp, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!remembered.windowGeometry.isEmpty()) window.restoreGeometry(remembered.windowGeometry);
    window.start();
    ApplyRemembered(window, app, remembered);
    // A remembered folder is used only while it is still a directory.
    if (QFileInfo(remembered.parameterFolder).isDir()) window.setFileDialogFolder(remembered.parameterFolder);
    QObject::connect(&window, &MainWindow::closed, &window, [&] {
        // Starts from what was read, so fields not taken again here carry over; the line settings,
        // geometry and file folder are replaced.
        RememberedSettings now = remembered;
        TakeLineSettings(app, now);
        now.windowGeometry = window.saveGeometry();
        now.parameterFolder = window.fileDialogFolder();
        WriteRememberedSettings(*store, now);
    });
    return qapp.exec();
}

} // namespace wnk::ui
