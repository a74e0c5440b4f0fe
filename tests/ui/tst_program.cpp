// The window program itself, started as a user would (offscreen).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyEnds();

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

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
