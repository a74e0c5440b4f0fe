/*
 * Tests the start-up and connection steps of the application with a recording port and dialogs
 * that answer by timer, on the Fixture's clock, scratch folder and recorded message answers.
 * RunStartup waits on flags that the dialogs clear on a later clock tick, so their timers must
 * fire while it runs; ConfirmConnection likewise waits for TypeReadRequest to be served by a timer
 * the test sets up or by a CommSession. Further tests cover the data-folder search, reading
 * station numbers, the line settings, the routed port, the editor caption and closing the main
 * window.
 */
#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/LinkSettings.h"
#include "app/RoutedPort.h"
#include "app/StartupSequence.h"
#include "comm/Progress.h"
#include "comm/SerialPort.h"
#include "files/DataFolder.h"
#include "sim/SimulatedLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk;

namespace {

// Remembers what the Comm menu handed to the port.
class RecordingPort : public SerialPort {
public:
    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    // Counts every settings call, so a test can tell that a port choice did not reapply the line
    // settings.
    bool setSettings(const QString& settings) override {
        settings_ = settings;
        ++applied;
        return true;
    }
    QString settings() const override { return settings_; }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    // Appends, so a test can compare every byte sent since the port was made.
    void write(const QByteArray& bytes) override { written += bytes; }
    int bytesWaiting() override { return 0; }
    QByteArray readAll() override { return {}; }
    QString errorString() const override { return {}; }
    int applied = 0;
    QByteArray written;

private:
    bool open_ = false;
    QString name_;
    QString settings_;
};

// Start-up dialogs that answer on the clock's next tick, as a user's click would.
class ScriptedDialogs : public StartupDialogs {
public:
    ScriptedDialogs(AppContext& app, bool familyQuits, int protocolChoice)
        : app_(app), familyQuits_(familyQuits), protocolChoice_(protocolChoice) {}
    // Logs the dialog and schedules its answer; a quit sets StartupAborted before clearing
    // WaitModelChoice, which ends the wait either way.
    void showFamilyDialog() override {
        log.append("family");
        answer([this] {
            if (familyQuits_) app_.settings.StartupAborted = true;
            app_.settings.WaitModelChoice = false;
        });
    }
    void closeFamilyDialog() override { log.append("close family"); }
    void showProtocolDialog() override {
        log.append("protocol");
        answer([this] {
            if (protocolChoice_ < 0) app_.settings.StartupAborted = true;
            // Choice 0 means MODBUS and 1 the own protocol; -1 aborts the start-up and leaves
            // ModbusMode false.
            app_.settings.ModbusMode = protocolChoice_ == 0;
            app_.settings.WaitProtocolChoice = false;
        });
    }
    void closeProtocolDialog() override { log.append("close protocol"); }
    QStringList log;

private:
    // The timer fires after 50 ms of the fixture's clock, runs the click and sets its interval to
    // 0, so the answer arrives on a later tick, as a user's click would, and not inside the show
    // call. Each answer replaces the timer of the one before.
    void answer(std::function<void()> click) {
        click_ = app_.clock().createTimer([this, click] {
            click();
            click_->setInterval(0);
        });
        click_->setInterval(50);
    }
    AppContext& app_;
    bool familyQuits_;
    int protocolChoice_;
    std::unique_ptr<Timer> click_;
};

} // namespace

class TestStartupSequence : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startup_data();
    void startup();
    void missingMessageFileEndsStartup();
    void olderLoaderRunsInItsFolder();
    void olderLoaderMissing_data();
    void olderLoaderMissing();
    void dataFolder_data();
    void dataFolder();
    void stationNumber_data();
    void stationNumber();
    void selectStation();
    void linkSettings();
    void routedPort();
    void confirmConnection_data();
    void confirmConnection();
    void connectionWithoutDefinitions();
    void connectionToMissingPortSaysWhy();
    void editorCaption();
    void mayClose_data();
    void mayClose();
};

void TestStartupSequence::startup_data() {
    QTest::addColumn<bool>("familyQuits");
    QTest::addColumn<int>("protocol"); // 0 MODBUS, 1 own, -1 quit
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("WNK, MODBUS") << false << 0 << true
                                 << QStringList{"family", "close family", "protocol", "close protocol"};
    QTest::newRow("WNK, own") << false << 1 << true
                              << QStringList{"family", "close family", "protocol", "close protocol"};
    QTest::newRow("family quit") << true << 0 << false << QStringList{"family", "close family"};
    QTest::newRow("protocol quit") << false << -1 << false
                                   << QStringList{"family", "close family", "protocol", "close protocol"};
}

void TestStartupSequence::startup() {
    QFETCH(bool, familyQuits);
    QFETCH(int, protocol);
    QFETCH(bool, result);
    QFETCH(QStringList, log);
    // Values that differ from a fresh run, so the test can see which ones RunStartup resets and
    // which it leaves alone on a quit.
    test::Fixture f;
    f.app.messages.title.clear();
    f.app.stations().CurrentStation = 9;
    f.app.stations()[3].StationNo = 77;
    f.app.editor.CommParamIndexes = {1, 2, 3, 4};
    f.app.comm.QuietTypeRead = true;
    // Two entries only: entry 1 reads "one" and entry 5 stays empty.
    f.writeFile("MsgFileWNK.dat", "\"zero\"\r\n\"one\"\r\n");
    ScriptedDialogs dialogs(f.app, familyQuits, protocol);

    QCOMPARE(RunStartup(f.app, dialogs, f.scratch.path()), result);
    QCOMPARE(dialogs.log, log);
    const Settings& s = f.app.settings;
    QVERIFY(!s.WaitModelChoice);
    if (familyQuits) {
        // Nothing of the run was prepared: the message file was never read.
        QCOMPARE(f.app.messages.table[0], QString("M0"));
        QCOMPARE(f.app.stations().CurrentStation, int16_t(9));
        QVERIFY(f.app.messages.title.isEmpty());
        return;
    }
    QCOMPARE(f.app.messages.table[1], QString("one"));
    QCOMPARE(f.app.messages.table[5], QString());
    QCOMPARE(f.app.messages.title, QString("WN Loader"));
    QVERIFY(s.VersionText.startsWith("Version "));
    QCOMPARE(s.AppDir, f.scratch.path());
    // After a finished start-up the station is 0, each station number is its index plus one (3
    // gives 4), the parameter indexes are -1 and the type read is no longer quiet.
    QCOMPARE(f.app.stations().CurrentStation, int16_t(0));
    QCOMPARE(f.app.stations()[3].StationNo, int16_t(4));
    QCOMPARE(f.app.editor.CommParamIndexes, (std::array<int16_t, 4>{-1, -1, -1, -1}));
    QVERIFY(!f.app.comm.QuietTypeRead);
    QVERIFY(!s.WaitProtocolChoice);
    // A protocol quit leaves ModbusMode unchecked.
    if (protocol >= 0) QCOMPARE(s.ModbusMode, protocol == 0);
}

void TestStartupSequence::missingMessageFileEndsStartup() {
    test::Fixture f;
    f.app.messages.title.clear();
    ScriptedDialogs dialogs(f.app, false, 0);
    // With no message file in the scratch folder the start-up ends after the family dialog, before
    // the protocol dialog is shown.
    QVERIFY(!RunStartup(f.app, dialogs, f.scratch.path()));
    QCOMPARE(dialogs.log, (QStringList{"family", "close family"}));
    QVERIFY(f.app.settings.MessageFileFailed);
    QCOMPARE(f.answers.texts(), QStringList{"MsgFileWNK.dat file Error"});
    QCOMPARE(f.answers.asked().first().title, QString()); // the default title
}

void TestStartupSequence::olderLoaderRunsInItsFolder() {
    test::Fixture f;
    const QDir install(f.scratch.path());
    QVERIFY(install.mkpath("Old_Loader"));
    const QString marker = install.filePath("ran.txt");
    // The older loader here is a script that notes its working folder and takes a moment.
    const QString program = install.filePath("Old_Loader/Setkeeper.exe");
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script sleeps 0.3 s and then writes its working folder to the marker, which shows both
    // the folder it was started in and that RunOlderLoader waited for it to end.
    script.write(QStringLiteral("#!/bin/sh\nsleep 0.3\npwd > '%1'\n").arg(marker).toUtf8());
    script.close();
    // Without the owner's execute bit the script could not be started.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    f.app.settings.WaitModelChoice = true;

    const qint64 before = f.clock.nowUs();
    // Starting the older loader counts as success, yet this program's own start-up is aborted and
    // the model wait is cleared.
    QVERIFY(RunOlderLoader(f.app, install.path()));
    QVERIFY(f.app.settings.StartupAborted);
    QVERIFY(!f.app.settings.WaitModelChoice);
    QVERIFY(f.answers.asked().isEmpty());
    // It waited for the end, processing events meanwhile.
    QVERIFY(f.clock.nowUs() > before);
    QFile ran(marker);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // Both sides are made canonical, so a symbolic link in the temporary path cannot make the same
    // folder compare unequal.
    QCOMPARE(QDir(QString::fromUtf8(ran.readAll().trimmed())).canonicalPath(),
             QDir(install.filePath("Old_Loader")).canonicalPath());
}

void TestStartupSequence::olderLoaderMissing_data() {
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("says");
    QTest::newRow("no folder") << false << false << "folder was not found";
    QTest::newRow("no program") << true << false << "loader was not found";
    QTest::newRow("cannot start") << true << true << "could not be started";
}

void TestStartupSequence::olderLoaderMissing() {
    QFETCH(bool, folder);
    QFETCH(bool, program);
    QFETCH(QString, says);
    test::Fixture f;
    const QDir install(f.scratch.path());
    if (folder) QVERIFY(install.mkpath("Old_Loader"));
    if (program) {
        QFile exe(install.filePath("Old_Loader/Setkeeper.exe")); // a Windows program: no execute bit here
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.write("MZ\x90");
    }
    f.app.settings.WaitModelChoice = true;
    // Each failure gives false, aborts the start-up and shows one critical message naming the
    // cause and the Old_Loader folder.
    QVERIFY(!RunOlderLoader(f.app, install.path()));
    QVERIFY(f.app.settings.StartupAborted);
    QVERIFY(!f.app.settings.WaitModelChoice);
    QCOMPARE(f.answers.asked().size(), 1);
    QVERIFY2(f.answers.texts().first().contains(says), qPrintable(f.answers.texts().first()));
    QVERIFY(f.answers.texts().first().contains("Old_Loader"));
    QCOMPARE(f.answers.asked().first().icon, Icon::Critical);
}

void TestStartupSequence::dataFolder_data() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<QStringList>("holding"); // folders that hold the message file
    QTest::addColumn<QString>("taken");
    QTest::addColumn<bool>("found");
    // The rows set the search order: a given --data-dir is taken as it stands even without the
    // file, then the program's folder, then ../share/setkeeper beside it; the working folder is
    // never searched.
    const QStringList all{"work", "install/bin", "install/share/setkeeper"};
    QTest::newRow("--data-dir before all") << true << all << "given" << true;
    QTest::newRow("--data-dir as it is, even empty") << true << QStringList{} << "given" << true;
    QTest::newRow("beside the program") << false << all << "install/bin" << true;
    QTest::newRow("../share/setkeeper beside the program")
        << false << QStringList{"work", "install/share/setkeeper"} << "install/share/setkeeper" << true;
    QTest::newRow("never the working folder") << false << QStringList{"work"} << "install/bin" << false;
    QTest::newRow("nowhere: beside the program") << false << QStringList{} << "install/bin" << false;
}

void TestStartupSequence::dataFolder() {
    QFETCH(bool, given);
    QFETCH(QStringList, holding);
    QFETCH(QString, taken);
    QFETCH(bool, found);
    QTemporaryDir root;
    const QDir r(root.path());
    // All four folders exist in every row and only those in holding get an empty message file, so
    // the search can go only by where the file is.
    for (const char* folder : {"given", "work", "install/bin", "install/share/setkeeper"})
        QVERIFY(r.mkpath(folder));
    for (const QString& folder : holding) {
        QFile msg(r.filePath(folder + "/MsgFileWNK.dat"));
        QVERIFY(msg.open(QIODevice::WriteOnly));
    }
    // The working folder is moved to "work" to show that it is not searched, and put back right
    // after FindDataFolder so later tests run where they started.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(r.filePath("work")));
    const DataFolder folder =
        FindDataFolder(given ? r.filePath("given") : QString(), r.filePath("install/bin"), "MsgFileWNK.dat");
    QDir::setCurrent(previous);
    // cleanPath folds "install/bin/../share/setkeeper" into the plain path so the two compare
    // equal.
    QCOMPARE(QDir::cleanPath(folder.path), r.filePath(taken));
    QCOMPARE(folder.found, found);
    QVERIFY(!folder.origin.isEmpty());
    // Without a folder, the terminal hears every place that was searched.
    if (!found) {
        const QString text = DataFolderMissingText(folder, "MsgFileWNK.dat");
        QVERIFY2(text.contains(r.filePath("install/bin")) &&
                     text.contains(r.filePath("install/share/setkeeper")) && text.contains("MsgFileWNK.dat"),
                 qPrintable(text));
    }
}

void TestStartupSequence::stationNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("300") << "300" << 300;
    // At most three digits are read, after leading blanks and up to the first non-digit: "1234"
    // gives 123, "7x9" gives 7, and text with no digits gives 0.
    QTest::newRow("first three only") << "1234" << 123;
    QTest::newRow("digits end at a letter") << "7x9" << 7;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("leading blank") << " 5" << 5;
    QTest::newRow("zero") << "000" << 0;
}

void TestStartupSequence::stationNumber() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(ReadStationNumber(text), number);
}

void TestStartupSequence::selectStation() {
    test::Fixture f;
    f.app.stations().CurrentStation = 4;
    f.app.stations()[0].MapVersion = "R049";
    // 300, 0, empty text and letters are refused, and the current station stays at 4.
    for (const char* bad : {"300", "0", "", "x"}) {
        QVERIFY(!SelectStation(f.app, bad, true));
        QCOMPARE(f.app.stations().CurrentStation, int16_t(4));
    }
    // The text counts from 1 and CurrentStation from 0, so "255" selects 254; with false the map
    // version is not copied.
    QVERIFY(SelectStation(f.app, "255", false));
    QCOMPARE(f.app.stations().CurrentStation, int16_t(254));
    QVERIFY(f.app.current().MapVersion.trimmedRight().empty()); // only OK copies the map version
    QVERIFY(SelectStation(f.app, "12", true));
    QCOMPARE(f.app.stations().CurrentStation, int16_t(11));
    // With true, station 0's map version "R049" is copied to the newly chosen station 11.
    QVERIFY(f.app.stations()[11].MapVersion.equals("R049"));
}

void TestStartupSequence::linkSettings() {
    test::Fixture f;
    RecordingPort port;
    ChoosePort(f.app, port, "COM3");
    QCOMPARE(port.portName(), QString("COM3"));
    // The number comes from a COMn name; a name of any other form gives 0.
    QCOMPARE(ComPortNumber(f.app.settings.PortName), int16_t(3));
    QCOMPARE(port.applied, 0); // a port choice leaves the line settings alone
    ChooseParity(f.app, port, "E");
    // The parity choice applies the whole settings text, baud rate, parity, 8 data bits and 1 stop
    // bit, with the baud rate still at 9600.
    QCOMPARE(port.settings(), QString("9600,E,8,1"));
    ChooseBaudRate(f.app, port, 19200);
    QCOMPARE(port.settings(), QString("19200,E,8,1"));
    QCOMPARE(f.app.settings.BaudRate, 19200);
    QCOMPARE(f.app.settings.ParityLetter, QString("E"));
    ChoosePort(f.app, port, "/dev/serial/by-id/usb-FTDI_RS485-if00-port0");
    QCOMPARE(ComPortNumber(f.app.settings.PortName), int16_t(0));
    QCOMPARE(f.app.settings.PortName, QString("/dev/serial/by-id/usb-FTDI_RS485-if00-port0"));
    QCOMPARE(LinkSettingsText(38400, "O"), QString("38400,O,8,1"));
}

void TestStartupSequence::routedPort() {
    RecordingPort simulated, real;
    // The name "SIM" routes every call to the simulated side, any other name to the real port.
    RoutedPort port(simulated, "SIM", real);
    QCOMPARE(port.portName(), QString("SIM"));
    QVERIFY(port.setSettings("19200,E,8,1"));
    QCOMPARE(simulated.settings(), QString("19200,E,8,1"));
    QVERIFY(port.open());
    port.write("a");
    QVERIFY(simulated.isOpen());
    QCOMPARE(simulated.written, QByteArray("a"));

    // Switching closes the side in use; the other side gets the settings in force when it opens.
    port.setPortName("ttyUSB0");
    QVERIFY(!simulated.isOpen());
    QCOMPARE(real.portName(), QString("ttyUSB0"));
    QVERIFY(port.open());
    QCOMPARE(real.settings(), QString("19200,E,8,1"));
    port.write("b");
    QCOMPARE(real.written, QByteArray("b"));
    QCOMPARE(simulated.written, QByteArray("a"));
    port.setPortName("SIM");
    QVERIFY(!real.isOpen());
    // Switching back to "SIM" closes the real port and puts the route on the simulated line again.
    QVERIFY(port.onSimulatedLine());
}

void TestStartupSequence::confirmConnection_data() {
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("forceLoad");
    QTest::addColumn<QString>("mapVersion");
    QTest::addColumn<bool>("openEditor");
    QTest::addColumn<bool>("loaded");
    // Columns: the code the controller reports, whether ForceLoad is set, the map version expected
    // afterwards, whether the editor opens, and whether definitions are loaded. Any other code, or
    // silence with ForceLoad, loads under "::::"; silence alone loads nothing and shows message
    // 34.
    QTest::newRow("R049") << "R049" << false << "R049" << true << true;
    QTest::newRow("other code") << "R050" << false << "::::" << true << true;
    // Loaded as R049 is, but the editor's test compares with case.
    QTest::newRow("lower case") << "r049" << false << "r049" << false << true;
    QTest::newRow("silent") << "    " << false << "    " << false << false;
    QTest::newRow("silent, F12") << "    " << true << "::::" << true << true;
}

void TestStartupSequence::confirmConnection() {
    QFETCH(QString, reported);
    QFETCH(bool, forceLoad);
    QFETCH(QString, mapVersion);
    QFETCH(bool, openEditor);
    QFETCH(bool, loaded);
    test::Fixture f(test::dataDir());
    f.app.settings.ForceLoad = forceLoad;
    // Plays the communication engine: on each 100 ms tick with a type read requested it checks
    // that the read is quiet, writes the reported code into the current station's map version and
    // clears the request that ConfirmConnection waits on.
    auto dispatcher = f.clock.createTimer([&] {
        if (!f.app.comm.TypeReadRequest) return;
        QVERIFY(f.app.comm.QuietTypeRead);
        f.app.current().MapVersion.assign(reported);
        f.app.comm.TypeReadRequest = false;
    });
    dispatcher->setInterval(100);

    const ConnectionOutcome out = ConfirmConnection(f.app);
    QCOMPARE(out.openEditor, openEditor);
    QCOMPARE(out.enableMenus, loaded);
    QVERIFY(!out.definitionsFailed);
    QCOMPARE(f.app.current().MapVersion.toQString(), mapVersion);
    QCOMPARE(f.app.settings.DefinitionsLoaded, loaded);
    // Station 200 must read type code "WNK*" in every row.
    QVERIFY(f.app.stations()[200].TypeCode.equals("WNK*"));
    if (openEditor) {
        QVERIFY(f.answers.asked().isEmpty());
    } else {
        QCOMPARE(f.answers.texts(), QStringList{"M34"});
        QCOMPARE(f.answers.asked().first().title, QString()); // default title, not AppTitle
    }
    // Station 100's LastIndex is above 0 only when definitions were loaded.
    QCOMPARE(f.app.stations()[100].LastIndex > 0, loaded);
}

// A served controller whose definition file is missing: the connection says so as
// a result, beside message 39, for the callers that act on it.
void TestStartupSequence::connectionWithoutDefinitions() {
    QTemporaryDir empty;
    test::Fixture f(empty.path());
    auto dispatcher = f.clock.createTimer([&] {
        if (!f.app.comm.TypeReadRequest) return;
        // The empty folder holds no definition file, so loading fails with message 39 naming
        // WNKG049.dat, yet the editor still opens.
        f.app.current().MapVersion.assign(std::string_view(kServedMapVersion));
        f.app.comm.TypeReadRequest = false;
    });
    dispatcher->setInterval(100);

    const ConnectionOutcome out = ConfirmConnection(f.app);
    QVERIFY(out.definitionsFailed);
    QVERIFY(out.openEditor);
    QCOMPARE(f.answers.texts(), QStringList{"M39WNKG049.dat"});
}

void TestStartupSequence::connectionToMissingPortSaysWhy() {
    test::Fixture f(test::dataDir());
    sim::SimulatedLine line;
    line.addStation(1);
    sim::SimulatedPort port(line, f.clock);
    // The port refuses to open; the message then carries message 34 and, on a new line, the port's
    // own error text.
    port.failOpen = true;
    NoProgress progress;
    const auto engine = std::make_unique<CommSession>(f.app, port, progress);
    // The session's timer serves the type-read request every 100 ms, in the place of the hand-made
    // dispatcher above.
    engine->timer().setInterval(100);

    const ConnectionOutcome out = ConfirmConnection(f.app);
    QVERIFY(!out.openEditor);
    QVERIFY(!port.errorString().isEmpty());
    QCOMPARE(f.answers.texts(), QStringList{"M34\n" + port.errorString()});
}

void TestStartupSequence::editorCaption() {
    test::Fixture f;
    f.app.settings.ModbusMode = true;
    // In MODBUS mode the caption shows the station counting from 1; in the own protocol it shows
    // none.
    QCOMPARE(EditorCaption(f.app), QString("Parameter setting(Station No.=1)"));
    f.app.stations().CurrentStation = 254;
    QCOMPARE(EditorCaption(f.app), QString("Parameter setting(Station No.=255)"));
    f.app.settings.ModbusMode = false;
    QCOMPARE(EditorCaption(f.app), QString("Parameter setting"));
}

void TestStartupSequence::mayClose_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("questions");
    // The close box asks message 33 as a Yes/No question under the program's title, End asks
    // nothing, and a busy line keeps the window open either way, even after Yes.
    QTest::newRow("close box, yes") << true << kAnswerYes << false << true << 1;
    QTest::newRow("close box, no") << true << kAnswerNo << false << false << 1;
    QTest::newRow("close box, yes, busy") << true << kAnswerYes << true << false << 1;
    QTest::newRow("End") << false << 0 << false << true << 0;
    QTest::newRow("End, busy") << false << 0 << true << false << 0;
}

void TestStartupSequence::mayClose() {
    QFETCH(bool, closeBox);
    QFETCH(int, answer);
    QFETCH(bool, busy);
    QFETCH(bool, closes);
    QFETCH(int, questions);
    test::Fixture f;
    // The End rows carry 0 and queue no answer, since no question is expected.
    if (answer) f.answers.queue(answer);
    f.app.comm.CommBusy = busy;
    QCOMPARE(MayCloseMainWindow(f.app, closeBox), closes);
    QCOMPARE(f.answers.asked().size(), questions);
    if (questions) {
        QCOMPARE(f.answers.texts().first(), QString("M33"));
        QCOMPARE(f.answers.asked().first().buttons, Buttons::YesNo);
        QCOMPARE(f.answers.asked().first().title, QString("WN Loader"));
    }
}

QTEST_GUILESS_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
