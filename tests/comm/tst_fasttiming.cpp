// The fast timing against the classic: the same frames, results and messages,
// only less time between them; and the fast reception's own rules.

#include "EngineFixture.h"

#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "wire/ModbusFrames.h"

#include <QRegularExpression>
#include <QTest>

using namespace wnk;

namespace {

constexpr qint64 kMs = 1000;
constexpr int kTestCmd = 0x0300;

// What one job left behind, all of it compared between the profiles but the time.
struct JobRun {
    QStringList frames; // "> hex" to the controller, "< hex" from it
    QString result;
    QStringList messages;
    QByteArray memory;
    bool portOpen = true;
    qint64 elapsedUs = 0;
};

template <class Engine>
JobRun runJob(sim::Protocol protocol, const LinkTiming& timing, const QString& job, const QString& fault) {
    test::EngineFixture<Engine> x(protocol, timing);
    x.useImage(0, 680);
    x.fillController(0, 680);
    // Marked values: whole words and, for the own protocol, half a word.
    x.param(0, 0x10, 3, 0x99, true);
    x.param(1, 0x21, 3, 0x42, true);
    x.param(2, 0x140, 8, 0x1234, true);
    x.param(3, kTestCmd, 8, 0, false, "TEST_CMD");
    x.ctl.testCmdAddress = kTestCmd;
    x.comm().FixAfterDownload = true;

    sim::Faults& f = x.ctl.faults;
    f.silent = fault == "silent";
    f.badCrc = fault == "bad CRC";
    f.wrongLength = fault == "wrong length";
    f.exceptionReply = fault == "exception";
    f.storeNeverCompletes = fault == "store never done";
    if (fault == "late within the time-out") f.lateUs = 40 * kMs;
    if (fault == "late beyond the time-out") f.lateUs = 400 * kMs;
    if (fault == "late in turn") f.lateInTurnUs = {400 * kMs, 0, 0};
    if (fault == "one answer lost") f.failNextAnswers = 1;
    if (fault == "busy and silent while storing") {
        x.ctl.storeBusyPolls = 0;
        x.ctl.storeBusyUs = 3000 * kMs;
        x.ctl.silentWhileStoring = true;
    }
    std::unique_ptr<Timer> pressed;
    if (fault == "Break") {
        x.f.answers.queue(kAnswerOk); // yes, stop
        pressed = x.breakAfterMs(1);  // during the first exchange, in either timing
    }

    JobRun out;
    x.line.onFrame = [&out](bool toController, const QByteArray& bytes) {
        out.frames << QString::fromLatin1((toController ? "> " : "< ") + bytes.toHex(' '));
    };
    const qint64 start = x.f.clock.nowUs();
    if (job == "identify") {
        x.serve(&CommState::TypeReadRequest);
        out.result = x.station().MapVersion.toQString();
    } else if (job == "upload") {
        x.serve(&CommState::UploadRequest);
    } else if (job == "download") {
        x.serve(&CommState::DownloadRequest);
    } else if (job == "station download") {
        x.serve(&CommState::StationDownloadRequest);
    } else {
        x.serve(&CommState::FixRequest);
        out.result = QString::number(int(x.comm().LastStore.outcome));
    }
    out.elapsedUs = x.f.clock.nowUs() - start;
    out.result +=
        QStringLiteral(" %1 ok=%2").arg(int(x.comm().LastResult.outcome)).arg(x.comm().LastTransferOk);
    out.messages = x.messages();
    out.memory = x.ctl.bytes(0, 0x400);
    out.portOpen = x.port.isOpen();
    return out;
}

JobRun run(sim::Protocol protocol, const LinkTiming& timing, const QString& job, const QString& fault) {
    if (protocol == sim::Protocol::Modbus) return runJob<ModbusEngine>(protocol, timing, job, fault);
    return runJob<OwnEngine>(protocol, timing, job, fault);
}

// A link on a scripted line, in the fast timing.
struct FastLink {
    VirtualClock clock;
    test::ScriptedPort port{clock};
    ModbusLink link{port, clock, LinkTiming::Fast()};
    FastLink() {
        port.open();
        link.setRequest({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 7); // answer: 7 bytes, time-out 0.18 s
    }
    qint64 exchange() {
        const qint64 t0 = clock.nowUs();
        link.ModbusExchange();
        return clock.nowUs() - t0;
    }
};

const QByteArray kPollAnswer = WithCrc(test::hex("01 03 02 00 00"));
constexpr qint64 kCharUs = 1042; // 9600 baud, 10 bits

} // namespace

class TestFastTiming : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameFramesAndResults_data();
    void sameFramesAndResults();
    void answerTakenWhenWhole_data();
    void answerTakenWhenWhole();
    void nextRequestAfterTheGap();
    void silenceStillWaitsTheTimeOut();
    void storePolledFromTheStart();
    void requestServedAtOnce();
    void progressFollowsTheWork_data();
    void progressFollowsTheWork();
};

void TestFastTiming::sameFramesAndResults_data() {
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("fault");
    // Polls of a store in progress are counted by time in the fast timing, by number in the classic.
    QTest::addColumn<bool>("sameFrames");
    const QStringList lineFaults{"none",
                                 "silent",
                                 "bad CRC",
                                 "wrong length",
                                 "exception",
                                 "late within the time-out",
                                 "late beyond the time-out",
                                 "late in turn",
                                 "one answer lost"};
    for (const auto protocol : {sim::Protocol::Modbus, sim::Protocol::Own}) {
        const bool modbus = protocol == sim::Protocol::Modbus;
        QStringList jobs{"identify", "upload", "download", "fix"};
        if (modbus) jobs << "station download";
        for (const QString& job : jobs) {
            for (const QString& fault : lineFaults) {
                if (fault == "exception" && !modbus) continue; // the own protocol has none
                QTest::addRow("%s %s, %s", modbus ? "MODBUS" : "own", qPrintable(job), qPrintable(fault))
                    << int(protocol) << job << fault << true;
            }
            if (job == "upload" || job == "download")
                QTest::addRow("%s %s, Break", modbus ? "MODBUS" : "own", qPrintable(job))
                    << int(protocol) << job << QString("Break") << true;
        }
        for (const char* fault : {"store never done", "busy and silent while storing"})
            QTest::addRow("%s fix, %s", modbus ? "MODBUS" : "own", fault)
                << int(protocol) << QString("fix") << QString(fault) << false;
    }
}

void TestFastTiming::sameFramesAndResults() {
    QFETCH(int, protocol);
    QFETCH(QString, job);
    QFETCH(QString, fault);
    QFETCH(bool, sameFrames);
    const auto p = static_cast<sim::Protocol>(protocol);
    const JobRun classic = run(p, LinkTiming::Classic(), job, fault);
    const JobRun fast = run(p, LinkTiming::Fast(), job, fault);

    QCOMPARE(fast.result, classic.result);
    QCOMPARE(fast.messages, classic.messages);
    QCOMPARE(fast.memory, classic.memory);
    QVERIFY(!classic.portOpen);
    QVERIFY(!fast.portOpen);
    QVERIFY(!classic.frames.isEmpty());
    if (sameFrames) QCOMPARE(fast.frames, classic.frames);
    // Both end; the fast one never later.
    QVERIFY2(fast.elapsedUs <= classic.elapsedUs,
             qPrintable(QStringLiteral("%1 > %2").arg(fast.elapsedUs).arg(classic.elapsedUs)));
}

void TestFastTiming::answerTakenWhenWhole_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("byteUs");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("writes");
    // The last byte of the first answer, from the write; -1: the answer is never whole.
    QTest::addColumn<qint64>("lastByteUs");
    const qint64 delay = 20 * kMs;
    QTest::newRow("the answer asked for")
        << kPollAnswer << kCharUs << int(kResultGood) << 1 << delay + 6 * kCharUs;
    QTest::newRow("the exception answer, five bytes")
        << WithCrc(test::hex("01 83 02")) << kCharUs << int(kResultException) << 3 << delay + 4 * kCharUs;
    // Bytes of a USB adapter come in bursts: a gap under the floor does not cut the answer.
    QTest::newRow("bytes 10 ms apart")
        << kPollAnswer << 10 * kMs << int(kResultGood) << 1 << delay + 6 * 10 * kMs;
    // A stalled answer ends at the gap and is judged as it is: no CRC fits.
    QTest::newRow("bytes 40 ms apart") << kPollAnswer << 40 * kMs << int(kResultBadCrc) << 3 << qint64(-1);
}

void TestFastTiming::answerTakenWhenWhole() {
    QFETCH(QByteArray, answer);
    QFETCH(qint64, byteUs);
    QFETCH(int, result);
    QFETCH(int, writes);
    QFETCH(qint64, lastByteUs);
    FastLink f;
    for (int i = 0; i < 3; ++i) f.port.queueReply({answer, 20 * kMs, byteUs});
    const qint64 took = f.exchange();
    QCOMPARE(int(f.link.LastResult), result);
    QCOMPARE(f.port.writes.size(), writes);
    if (lastByteUs >= 0) {
        // Seen within half a character of its last byte, long before the 0.18 s time-out;
        // a retry follows after the pause and a time-out's silence.
        const qint64 firstEnd =
            writes == 1 ? took : f.port.writes[1].atUs - f.port.writes[0].atUs - 480 * kMs;
        QVERIFY2(firstEnd >= lastByteUs && firstEnd <= lastByteUs + kCharUs / 2,
                 qPrintable(QString::number(firstEnd)));
        QCOMPARE(f.link.ReceiveBuffer, answer);
    }
}

// The line stays silent 3.5 characters between an answer and the next request.
void TestFastTiming::nextRequestAfterTheGap() {
    FastLink f;
    f.port.queueReply({kPollAnswer, 3 * kMs, kCharUs});
    f.port.queueReply({kPollAnswer, 3 * kMs, kCharUs});
    f.link.ModbusExchange();
    const qint64 lastByte = f.port.writes[0].atUs + 3 * kMs + 6 * kCharUs;
    f.link.ModbusExchange();
    QCOMPARE(f.port.writes.size(), 2);
    const qint64 gap = f.port.writes[1].atUs - lastByte;
    QVERIFY2(gap >= 35 * kCharUs / 10 && gap <= 4 * kCharUs + kCharUs / 2, qPrintable(QString::number(gap)));
}

// Nothing comes: each attempt still waits its whole time-out, then the pause and the silence.
void TestFastTiming::silenceStillWaitsTheTimeOut() {
    FastLink f;
    const qint64 took = f.exchange();
    QCOMPARE(int(f.link.LastResult), int(kResultNoResponse));
    QCOMPARE(f.port.writes.size(), 3);
    QCOMPARE(f.port.writes[1].atUs - f.port.writes[0].atUs, (180 + 300 + 180) * kMs);
    QVERIFY(took >= 3 * (180 + 300 + 180) * kMs);
}

// The first status read follows the store command at once, and they go on until done.
void TestFastTiming::storePolledFromTheStart() {
    test::EngineFixture<ModbusEngine> x(sim::Protocol::Modbus, LinkTiming::Fast());
    x.ctl.storeBusyPolls = 0;
    x.ctl.storeBusyUs = 1000 * kMs;
    QList<qint64> polls;
    qint64 commandAt = -1;
    x.line.onFrame = [&](bool toController, const QByteArray& bytes) {
        if (!toController) return;
        if (uint8_t(bytes[1]) == modbus::kWriteSingle) commandAt = x.f.clock.nowUs();
        if (uint8_t(bytes[1]) == modbus::kReadHolding) polls << x.f.clock.nowUs();
    };
    x.serve(&CommState::FixRequest);
    QCOMPARE(x.comm().LastStore.outcome, StoreOutcome::Done);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(polls.size() > 2);
    QVERIFY2(polls.first() - commandAt < 100 * kMs, qPrintable(QString::number(polls.first() - commandAt)));
    // Done is seen within one poll's round of the store's end.
    QVERIFY2(polls.last() - commandAt >= 1000 * kMs && polls.last() - commandAt < 1100 * kMs,
             qPrintable(QString::number(polls.last() - commandAt)));
}

// A raised request does not wait for the dispatcher's next tick.
void TestFastTiming::requestServedAtOnce() {
    for (const LinkTiming& timing : {LinkTiming::Classic(), LinkTiming::Fast()}) {
        test::EngineFixture<ModbusEngine> x(sim::Protocol::Modbus, timing);
        x.f.app.transferContext().serveRequests = [&x] { x.dispatcher.tick(); };
        x.dispatcher.timer().setInterval(timing.TickMs);
        qint64 firstFrame = -1;
        x.line.onFrame = [&](bool, const QByteArray&) {
            if (firstFrame < 0) firstFrame = x.f.clock.nowUs();
        };
        const qint64 start = x.f.clock.nowUs();
        x.comm().TypeReadRequest = true;
        x.f.app.transferContext().waitWhile(x.comm().TypeReadRequest);
        QCOMPARE(x.station().MapVersion.toQString(), QString::fromLatin1(kServedMapVersion));
        if (timing.fast()) {
            QCOMPARE(firstFrame, start);
        } else {
            QCOMPARE(firstFrame, start + timing.TickMs * kMs);
        }
    }
}

void TestFastTiming::progressFollowsTheWork_data() {
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("work"); // the bar's steps, after "load"
    // 680 bytes: 6 blocks read, then 12 written; or 340 words.
    QStringList read, merge, words;
    for (int i = 1; i <= 6; ++i) read << QStringLiteral("work %1/6").arg(i);
    for (int i = 1; i <= 18; ++i) merge << QStringLiteral("work %1/18").arg(i);
    for (int i = 1; i <= 340; ++i) words << QStringLiteral("work %1/340").arg(i);
    QTest::newRow("MODBUS upload") << int(sim::Protocol::Modbus) << "upload" << read;
    QTest::newRow("MODBUS download") << int(sim::Protocol::Modbus) << "download" << merge;
    QTest::newRow("own upload") << int(sim::Protocol::Own) << "upload" << words;
}

// In the fast timing the bar moves with each block or word, and is full when the last is.
void TestFastTiming::progressFollowsTheWork() {
    QFETCH(int, protocol);
    QFETCH(QString, job);
    QFETCH(QStringList, work);
    const auto p = static_cast<sim::Protocol>(protocol);
    for (const LinkTiming& timing : {LinkTiming::Classic(), LinkTiming::Fast()}) {
        const auto check = [&](auto& x) {
            x.useImage(0, 680);
            x.serve(job == "upload" ? &CommState::UploadRequest : &CommState::DownloadRequest);
            QVERIFY(x.comm().LastTransferOk);
            const QStringList steps = x.progress.calls.filter(QRegularExpression("^work "));
            const bool paced = !x.progress.calls.filter(QRegularExpression("^pace ")).isEmpty();
            if (timing.fast()) {
                QCOMPARE(steps, work);
                QVERIFY(!paced);
            } else {
                QVERIFY(steps.isEmpty());
                QVERIFY(paced);
            }
            QCOMPARE(x.progress.calls.last(), QString("unload"));
        };
        if (p == sim::Protocol::Modbus) {
            test::EngineFixture<ModbusEngine> x(p, timing);
            check(x);
        } else {
            test::EngineFixture<OwnEngine> x(p, timing);
            check(x);
        }
    }
}

QTEST_GUILESS_MAIN(TestFastTiming)
#include "tst_fasttiming.moc"
