// The communication log's memory: bounded, the newest kept; paused, nothing
// kept; saved as the lines the command line prints.

#include "comm/CommLog.h"

#include <QTest>

using namespace wnk;

class TestCommLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boundedKeepsTheNewest();
    void pauseAndClear();
};

namespace {
CommLogEntry note(int n) {
    return {n, CommLogEntry::Kind::Note, {}, QString::number(n)};
}
} // namespace

void TestCommLog::boundedKeepsTheNewest() {
    CommLog log(100);
    int told = 0;
    log.setListener([&](const CommLogEntry&) { ++told; });
    for (int n = 0; n < 1000; ++n) log.add(note(n));
    QCOMPARE(told, 1000);
    QVERIFY(log.entries().size() <= 100);
    QVERIFY(log.entries().size() >= 90);
    QCOMPARE(log.entries().last().text, QString("999"));
    // In order, none missing between the oldest kept and the newest.
    for (qsizetype i = 1; i < log.entries().size(); ++i)
        QCOMPARE(log.entries()[i].us, log.entries()[i - 1].us + 1);
}

void TestCommLog::pauseAndClear() {
    CommLog log;
    log.add({1500000, CommLogEntry::Kind::Sent, QByteArray::fromHex("0103"), "station 1"});
    log.setPaused(true);
    log.add(note(2));
    log.setPaused(false);
    log.add({2000000, CommLogEntry::Kind::Note, {}, "retry 2"});
    QCOMPARE(log.text(), QString("   1.500000 > 01 03  station 1\n   2.000000 # retry 2\n"));
    log.clear();
    QVERIFY(log.entries().isEmpty());
    QVERIFY(log.text().isEmpty());
}

QTEST_GUILESS_MAIN(TestCommLog)
#include "tst_commlog.moc"
