// The window program itself, started as a user would (offscreen).
#include "SimProcess.h"
#include "app/RememberedSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class TestProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyEnds();
    void startsAgainstTheSimulatedLine_data();
    void startsAgainstTheSimulatedLine();
    void missingMessageFileEnds();
    void versionNamesTheDataFolder_data();
    void versionNamesTheDataFolder();
    void startsOnARealPort();
    void silentControllerOnARealPort();
    void remembersItsLine_data();
    void remembersItsLine();

private:
    static QString program() { return QStringLiteral(SETKEEPER_BINARY_DIR "/bin/setkeeper"); }
    static QString cli() { return QStringLiteral(SETKEEPER_BINARY_DIR "/bin/setkeeper-cli"); }
};

void TestProgram::secondCopyEnds() {
    QTemporaryDir dir;
    const QString lock = dir.filePath("setkeeper.lock");
    const QString log = dir.filePath("answers.log");

    QProcess first;
    first.setWorkingDirectory(dir.path());
    first.start(program(), {"--lock-file", lock, "--answer-log", log});
    QVERIFY(first.waitForStarted());
    // The first copy holds the lock once it is up (it then waits in the family dialog).
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock), 20000);

    QProcess second;
    second.setWorkingDirectory(dir.path());
    second.start(program(), {"--lock-file", lock, "--answer-log", log});
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);

    QFile answers(log);
    QVERIFY(answers.open(QIODevice::ReadOnly));
    // Exclamation icon, the default title, the fixed text: and nothing else was asked.
    QCOMPARE(answers.readAll(), QByteArray("2|WNK Setkeeper|System is already opened\n"));
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

void TestProgram::startsAgainstTheSimulatedLine_data() {
    QTest::addColumn<QString>("protocol");
    QTest::newRow("MODBUS") << "modbus";
    QTest::newRow("own") << "own";
}

void TestProgram::startsAgainstTheSimulatedLine() {
    // Family, protocol and connection dialogs clicked through; the simulated controller
    // is identified, the definitions loaded and the editor opened; then the window's image.
    QFETCH(QString, protocol);
    QTemporaryDir dir;
    const QString shot = dir.filePath("main.png");
    const QString log = dir.filePath("answers.log");
    QProcess p;
    p.setWorkingDirectory(dir.path()); // no data files here: the build tree's share/setkeeper is taken
    p.start(program(), {"--lock-file", dir.filePath("lock"), "--answer-log", log, "--auto-start", protocol,
                        "--screenshot", shot});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(!QFile::exists(log), "no message box was shown");
    QFile image(shot);
    QVERIFY(image.open(QIODevice::ReadOnly));
    const QByteArray png = image.readAll();
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n") && png.size() > 10000);
    // The header chunk's width and height: the whole main window.
    QVERIFY(qFromBigEndian<quint32>(png.constData() + 16) >= 800);
    QVERIFY(qFromBigEndian<quint32>(png.constData() + 20) >= 600);
    // Found where an installed program finds them, without a word.
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(!err.contains("MsgFileWNK.dat"), qPrintable(err));
}

void TestProgram::missingMessageFileEnds() {
    QTemporaryDir dir;
    const QString log = dir.filePath("answers.log");
    QProcess p;
    p.start(program(), {"--lock-file", dir.filePath("lock"), "--answer-log", log, "--auto-start", "modbus",
                        "--data-dir", dir.path()});
    QVERIFY(p.waitForFinished(60000));
    QFile answers(log);
    QVERIFY(answers.open(QIODevice::ReadOnly));
    QCOMPARE(answers.readAll(), QByteArray("0|WNK Setkeeper|MsgFileWNK.dat file Error\n"));
}

// Both programs name the data folder they read, and how it was found.
void TestProgram::versionNamesTheDataFolder_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("place"); // "working": the working folder holds the data, "given": --data-dir
    for (const QString& program : {program(), cli()}) {
        const QString name = QFileInfo(program).fileName();
        QTest::addRow("%s, never the working folder", qPrintable(name)) << program << "working";
        QTest::addRow("%s, --data-dir", qPrintable(name)) << program << "given";
        QTest::addRow("%s, ../share/setkeeper", qPrintable(name)) << program << "";
    }
}

void TestProgram::versionNamesTheDataFolder() {
    QFETCH(QString, program);
    QFETCH(QString, place);
    QTemporaryDir work, given;
    if (place == "working")
        QVERIFY(QFile::copy(QDir(SETKEEPER_SOURCE_DATA_DIR).filePath("MsgFileWNK.dat"),
                            QDir(work.path()).filePath("MsgFileWNK.dat")));
    QStringList args{"--version"};
    if (place == "given") args << "--data-dir" << given.path();
    QProcess p;
    p.setWorkingDirectory(work.path());
    p.start(program, args);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 0);
    // The build tree is laid out as an installed one.
    const QString folder = place == "given" ? given.path() : QString(SETKEEPER_BINARY_DIR "/share/setkeeper");
    const QString origin = place == "given" ? "(--data-dir)" : "(../share/setkeeper beside the program)";
    const QStringList lines =
        QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QFileInfo(program).fileName() + " Version "));
    QCOMPARE(lines[1], "Data folder: " + QDir::toNativeSeparators(folder) + ' ' + origin);
}

void TestProgram::startsOnARealPort() {
    // --port: the real serial port, here a pseudo-terminal with the simulator behind it.
    wnk::test::SimProcess sim({"--protocol", "modbus", "--stations", "1"});
    QVERIFY(!sim.device().isEmpty());
    QTemporaryDir dir;
    const QString shot = dir.filePath("main.png");
    const QString log = dir.filePath("answers.log");
    QProcess p;
    p.start(program(), {"--lock-file", dir.filePath("lock"), "--answer-log", log, "--auto-start", "modbus",
                        "--screenshot", shot, "--port", sim.device()});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(!QFile::exists(log), "no message box was shown");
    QVERIFY(QFile::exists(shot));
}

void TestProgram::silentControllerOnARealPort() {
    wnk::test::SimProcess sim({"--protocol", "modbus", "--stations", "1", "--no-ident"});
    QVERIFY(!sim.device().isEmpty());
    QTemporaryDir dir;
    const QString log = dir.filePath("answers.log");
    QProcess p;
    p.start(program(), {"--lock-file", dir.filePath("lock"), "--answer-log", log, "--auto-start", "modbus",
                        "--screenshot", dir.filePath("never.png"), "--port", sim.device()});
    // Not supported: message 34 under the default title; the connection dialog stays up.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 60000);
    QTest::qWait(500);
    QCOMPARE(p.state(), QProcess::Running);
    QFile answers(log);
    QVERIFY(answers.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = answers.readAll().split('\n');
    QCOMPARE(lines.size(), 2); // one line and the end
    QVERIFY(lines[0].startsWith("0|WNK Setkeeper|"));
    QVERIFY(lines[0].size() > QByteArray("0|WNK Setkeeper|").size());
    QVERIFY(!QFile::exists(dir.filePath("never.png")));
    p.kill();
    p.waitForFinished();
}

void TestProgram::remembersItsLine_data() {
    QTest::addColumn<bool>("reset");
    QTest::newRow("the last run's port") << false;
    QTest::newRow("--reset-settings: the simulated line") << true;
}

// The port, line settings and station of the last run, unless told to start clean;
// what the run used is remembered when it ends.
void TestProgram::remembersItsLine() {
    QFETCH(bool, reset);
    QTemporaryDir dir;
    const QString simLog = dir.filePath("sim.log");
    wnk::test::SimProcess sim({"--protocol", "modbus", "--stations", "1-3", "--log", simLog});
    QVERIFY(!sim.device().isEmpty());
    wnk::RememberedSettings last;
    last.port = sim.device();
    last.baudRate = 19200;
    last.parity = "E";
    last.station = 3;
    last.parameterFolder = dir.path();
    wnk::WriteRememberedSettings(*wnk::OpenUserSettings(), last);

    QProcess p;
    QStringList args{"--lock-file",  dir.filePath("lock"),
                     "--answer-log", dir.filePath("answers.log"),
                     "--auto-start", "modbus",
                     "--screenshot", dir.filePath("main.png")};
    if (reset) args << "--reset-settings";
    p.start(program(), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QFile::exists(dir.filePath("main.png")));

    QFile log(simLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray frames = log.readAll();
    // The identification went to the remembered port, for the remembered station.
    QCOMPARE(frames.contains(" > 03 04 00 10 00 04 "), !reset);
    const wnk::RememberedSettings now = wnk::ReadRememberedSettings(*wnk::OpenUserSettings());
    QCOMPARE(now.port, reset ? QString("SIM") : sim.device());
    QCOMPARE(now.baudRate, reset ? 9600 : 19200);
    QCOMPARE(now.parity, reset ? QString("N") : QString("E"));
    QCOMPARE(now.station, reset ? 1 : 3);
    QVERIFY(!now.windowGeometry.isEmpty());
    // The file dialogs' folder: the remembered one, or after a reset the documents folder.
    QCOMPARE(now.parameterFolder == dir.path(), !reset);
    QVERIFY(!now.parameterFolder.isEmpty());
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
