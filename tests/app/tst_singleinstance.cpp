/*
 * Tests SingleInstance's lock file: a second holder of the same path is refused while the first is
 * alive, the lock is free again once its holder is destroyed, and a lock left behind by a process
 * that has ended is taken over.
 */
#include "app/SingleInstance.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk;

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondCopyIsRefused();
    void releasedLockCanBeTakenAgain();
    void lockOfDeadCopyIsTakenOver();
};

void TestSingleInstance::secondCopyIsRefused() {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.lock");
    SingleInstance first(path);
    QVERIFY(first.acquired());
    SingleInstance second(path);
    QVERIFY(!second.acquired());
}

void TestSingleInstance::releasedLockCanBeTakenAgain() {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.lock");
    {
        SingleInstance first(path);
        QVERIFY(first.acquired());
    }
    SingleInstance again(path);
    QVERIFY(again.acquired());
}

void TestSingleInstance::lockOfDeadCopyIsTakenOver() {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.lock");
    // A process that has ended leaves its identifier in the lock file, as a crashed copy would.
    QProcess dead;
    dead.start("sleep", {"0"});
    QVERIFY(dead.waitForStarted());
    const qint64 pid = dead.processId();
    // Waiting for the end makes the identifier written below belong to a process that is no longer
    // running.
    QVERIFY(dead.waitForFinished());
    QFile lock(path);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // One item a line: the process identifier, the program name and this machine's host name.
    lock.write(QByteArray::number(pid) + "\nsetkeeper\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleInstance next(path);
    QVERIFY(next.acquired());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
