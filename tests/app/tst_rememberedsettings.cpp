// The settings kept between runs: written and read back, nonsense in the file
// read as the defaults, and the line of a run taken as it stands.

#include "app/AppContext.h"
#include "app/RememberedSettings.h"
#include "comm/Clock.h"
#include "files/UserAnswers.h"

#include <QTemporaryDir>
#include <QTest>

using namespace wnk;

class TestRememberedSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenAndReadBack();
    void nonsenseReadsAsDefaults_data();
    void nonsenseReadsAsDefaults();
    void lineOfTheRun();
    void userSettingsFollowTheConfigurationFolder();
};

// A round trip through an INI file: every field, the binary window geometry among them, must read
// back equal to what was written.
void TestRememberedSettings::writtenAndReadBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("setkeeper.conf");
    RememberedSettings s;
    s.port = "tcp://10.0.0.7:4001";
    s.baudRate = 38400;
    s.parity = "E";
    s.fastTiming = true;
    s.station = 17;
    s.parameterFolder = "/home/u/sets";
    s.windowGeometry = QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6);
    {
        QSettings store(path, QSettings::IniFormat);
        WriteRememberedSettings(store, s);
    }
    QSettings again(path, QSettings::IniFormat);
    QCOMPARE(ReadRememberedSettings(again), s);
    // An empty store: the defaults, no port.
    QSettings empty(dir.filePath("none.conf"), QSettings::IniFormat);
    QCOMPARE(ReadRememberedSettings(empty), RememberedSettings{});
}

void TestRememberedSettings::nonsenseReadsAsDefaults_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("baud rate") << "line/baud"
                               << "4800";
    QTest::newRow("baud rate, no number") << "line/baud"
                                          << "fast";
    QTest::newRow("parity") << "line/parity"
                            << "M";
    QTest::newRow("timing") << "line/timing"
                            << "turbo";
    QTest::newRow("station 0") << "line/station"
                               << "0";
    QTest::newRow("station 256") << "line/station"
                                 << "256";
    QTest::newRow("station, no number") << "line/station"
                                        << "three";
}

// Starts from a store of valid, non-default values and then spoils one key; only the field of that
// key may fall back to its default, the others keep what was written.
void TestRememberedSettings::nonsenseReadsAsDefaults() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QTemporaryDir dir;
    QSettings store(dir.filePath("s.conf"), QSettings::IniFormat);
    RememberedSettings s;
    s.baudRate = 19200;
    s.parity = "O";
    s.station = 5;
    s.fastTiming = true;
    WriteRememberedSettings(store, s);
    store.setValue(key, value);
    const RememberedSettings read = ReadRememberedSettings(store);
    const RememberedSettings defaults;
    // For the row "baud rate" with 4800: the baud rate reads the default, parity still reads O and
    // the station still 5.
    QCOMPARE(read.baudRate, key == "line/baud" ? defaults.baudRate : 19200);
    QCOMPARE(read.parity, key == "line/parity" ? defaults.parity : QString("O"));
    QCOMPARE(read.station, key == "line/station" ? defaults.station : 5);
    // fastTiming was written true, so it must still read true unless the timing key itself was
    // spoiled, in which case it reads false.
    QCOMPARE(read.fastTiming, key != "line/timing");
}

// TakeLineSettings copies the running line into the remembered settings and leaves the fields that
// are not the line's untouched.
void TestRememberedSettings::lineOfTheRun() {
    RealClock clock;
    ScriptedAnswers answers;
    AppContext app(answers, clock);
    app.settings.PortName = "/dev/ttyUSB1";
    app.settings.BaudRate = 19200;
    app.settings.ParityLetter = "E";
    app.settings.Timing = LinkTiming::Fast();
    app.stations().CurrentStation = 6;
    RememberedSettings s;
    s.parameterFolder = "/p";
    TakeLineSettings(app, s);
    QCOMPARE(s.port, QString("/dev/ttyUSB1"));
    QCOMPARE(s.baudRate, 19200);
    QCOMPARE(s.parity, QString("E"));
    QVERIFY(s.fastTiming);
    // CurrentStation counts from 0 and the remembered station from 1: 6 is remembered as 7.
    QCOMPARE(s.station, 7);
    QCOMPARE(s.parameterFolder, QString("/p")); // not the line's: left alone
}

// In the user's configuration folder, so a run with another folder starts clean.
void TestRememberedSettings::userSettingsFollowTheConfigurationFolder() {
    // The file path must lie under XDG_CONFIG_HOME as the environment gives it and end in the
    // program's own folder and file name.
    const QString file = OpenUserSettings()->fileName();
    QVERIFY2(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + '/'), qPrintable(file));
    QVERIFY2(file.endsWith("/wnksetkeeper/setkeeper.ini"), qPrintable(file));
}

QTEST_GUILESS_MAIN(TestRememberedSettings)
#include "tst_rememberedsettings.moc"
