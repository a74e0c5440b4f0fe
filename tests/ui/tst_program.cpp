// The window program itself, started as a user would (offscreen).
#include <QDir>
#include <QFile>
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

private:
    static QString program() { return QStringLiteral(SETKEEPER_BINARY_DIR "/src/ui/setkeeper"); }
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
    p.setWorkingDirectory(dir.path()); // no data files here: the source tree's are taken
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

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
