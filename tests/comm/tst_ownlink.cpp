/*
 * Exercises OwnLink on its own, over a scripted port and a virtual clock. It checks the six-byte
 * request the link builds, how it judges an answer into a result code, and how long its retries
 * take. LinkFixture opens the port and sets a read of 0x0042 before each test; exchange() runs one
 * OwnExchange and returns the virtual microseconds it took. Replies are queued with a delay, and
 * each attempt takes the next one.
 */
#include "ScriptedPort.h"

#include "comm/Clock.h"
#include "comm/OwnLink.h"

#include <QTest>

using namespace wnk;
using test::hex;

namespace {

// The clock counts in microseconds; this is one millisecond.
constexpr qint64 kMs = 1000;

struct LinkFixture {
    VirtualClock clock;
    test::ScriptedPort port{clock};
    OwnLink link;
    explicit LinkFixture(const LinkTiming& timing = LinkTiming::Classic()) : link(port, clock, timing) {
        port.open();
        link.setRequest(own::kRead, 0x0042);
    }
    qint64 exchange() {
        const qint64 t0 = clock.nowUs();
        link.OwnExchange();
        return clock.nowUs() - t0;
    }
};

// Checksum 0x12 + 0x34 = 0x46 in front of the word 0x1234.
const QByteArray kAnswer = hex("46 00 12 34");

} // namespace

class TestOwnLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestFrames_data();
    void requestFrames();
    void results_data();
    void results();
    void lateAnswerIsNoResponseAndDropped();
    void shortAnswerThenGood();
    void pacedByItsTiming_data();
    void pacedByItsTiming();
};

void TestOwnLink::requestFrames_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("data");
    QTest::addColumn<QByteArray>("onTheWire");
    // The first byte is the low eight bits of the sum of the other five: 0x01+0x00+0x42+0x00+0x00
    // = 0x43 and 0x02+0x01+0x06+0x40+0x00 = 0x49.
    QTest::newRow("read type code word") << 1 << 0x0042 << 0 << hex("43 01 00 42 00 00");
    QTest::newRow("store command") << 2 << 0x0106 << 0x4000 << hex("49 02 01 06 40 00");
    // 0x02 + 4 × 0xFF = 0x3FE, of which only 0xFE is kept.
    QTest::newRow("checksum wraps") << 2 << 0xFFFF << 0xFFFF << hex("FE 02 FF FF FF FF");
}

void TestOwnLink::requestFrames() {
    QFETCH(int, command);
    QFETCH(int, address);
    QFETCH(int, data);
    QFETCH(QByteArray, onTheWire);
    LinkFixture f;
    // The data word is passed as its high byte, then its low byte.
    f.link.setRequest(static_cast<uint8_t>(command), address, static_cast<uint8_t>(data >> 8),
                      static_cast<uint8_t>(data & 0xFF));
    // A good reply is queued so that the single write is the whole exchange.
    f.port.queueReply(kAnswer);
    f.link.OwnExchange();
    QCOMPARE(f.port.writes.size(), 1);
    QCOMPARE(f.port.writes[0].bytes, onTheWire);
}

void TestOwnLink::results_data() {
    QTest::addColumn<QByteArray>("answer"); // the same to every attempt
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("writes");
    QTest::addColumn<qint64>("elapsedMs");
    // Whatever has come after 100 ms is judged; a failed attempt costs the 300 ms
    // pause and 100 ms of silence more.
    QTest::newRow("good") << kAnswer << 0 << 1 << qint64(100);
    // Bytes past the fourth are ignored for the result, though the receive buffer keeps them.
    QTest::newRow("longer, first four good") << kAnswer + hex("77 88") << 0 << 1 << qint64(100);
    // Result 1 means no answer and 2 a bad answer. Each failed attempt costs 100 + 300 + 100 = 500
    // ms, so three attempts take 1500 ms.
    QTest::newRow("nothing") << QByteArray() << 1 << 3 << qint64(3 * 500);
    QTest::newRow("bad checksum") << hex("47 00 12 34") << 2 << 3 << qint64(3 * 500);
    QTest::newRow("three bytes") << hex("46 00 12") << 2 << 3 << qint64(3 * 500);
    // Byte 1 counts in the sum: 0x01 + 0x12 + 0x34 = 0x47, not 0x46.
    QTest::newRow("checksum over bytes 1 to 3") << hex("46 01 12 34") << 2 << 3 << qint64(3 * 500);
}

void TestOwnLink::results() {
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(int, writes);
    QFETCH(qint64, elapsedMs);
    LinkFixture f;
    // Each attempt gets its own copy of the answer, 30 ms after its request.
    for (int i = 0; i < 3; ++i) f.port.queueReply(answer, 30 * kMs);
    QCOMPARE(f.exchange(), elapsedMs * kMs);
    QCOMPARE(int(f.link.LastResult), result);
    QCOMPARE(f.port.writes.size(), writes);
    // The buffer holds what the last attempt received, including any bytes past the fourth.
    QCOMPARE(f.link.OwnReceiveBuffer, answer);
    if (result == 0) {
        // On a good answer, bytes 2 and 3 are the data word.
        QCOMPARE(f.link.dataHigh(), uint8_t(0x12));
        QCOMPARE(f.link.dataLow(), uint8_t(0x34));
    }
}

// An answer later than 100 ms is none; it is dropped before the retry, whose
// own answer is then taken.
void TestOwnLink::lateAnswerIsNoResponseAndDropped() {
    LinkFixture f;
    // The first answer arrives at 120 ms, after the 100 ms window. The second arrives 10 ms after
    // the retry.
    f.port.queueReply(hex("99 00 44 55"), 120 * kMs);
    f.port.queueReply(kAnswer, 10 * kMs);
    // 500 ms for the failed attempt and 100 ms for the good one.
    QCOMPARE(f.exchange(), 600 * kMs);
    QCOMPARE(f.port.writes.size(), 2);
    QCOMPARE(f.port.writes[1].atUs - f.port.writes[0].atUs, 500 * kMs);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    // The late bytes were dropped, so only the retry's answer is in the buffer.
    QCOMPARE(f.link.OwnReceiveBuffer, kAnswer);
}

void TestOwnLink::shortAnswerThenGood() {
    LinkFixture f;
    // Two bytes fail just as a bad checksum does. The retry's answer is good, again 500 + 100 ms.
    f.port.queueReply(hex("46 00"));
    f.port.queueReply(kAnswer);
    QCOMPARE(f.exchange(), 600 * kMs);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
}

void TestOwnLink::pacedByItsTiming_data() {
    QTest::addColumn<QByteArray>("answer"); // the same to every attempt
    QTest::addColumn<int>("writes");
    QTest::addColumn<qint64>("elapsedMs");
    // A 50 ms wait for the word; a failed attempt adds the 200 ms pause and 50 ms of silence.
    QTest::newRow("good") << kAnswer << 1 << qint64(50);
    // Three attempts of 50 + 200 + 50 = 300 ms each.
    QTest::newRow("nothing") << QByteArray() << 3 << qint64(3 * 300);
}

void TestOwnLink::pacedByItsTiming() {
    QFETCH(QByteArray, answer);
    QFETCH(int, writes);
    QFETCH(qint64, elapsedMs);
    LinkTiming timing;
    timing.OwnAnswerSeconds = 0.05;
    timing.RetryPauseSeconds = 0.2;
    LinkFixture f(timing);
    for (int i = 0; i < 3; ++i) f.port.queueReply(answer, 30 * kMs);
    QCOMPARE(f.exchange(), elapsedMs * kMs);
    QCOMPARE(f.port.writes.size(), writes);
}

QTEST_GUILESS_MAIN(TestOwnLink)
#include "tst_ownlink.moc"
