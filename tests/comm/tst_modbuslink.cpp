#include "ScriptedPort.h"

#include "comm/Clock.h"
#include "comm/ModbusLink.h"

#include <QTest>

using namespace wnk;
using test::hex;

namespace {

constexpr qint64 kMs = 1000;

// A link on a scripted port with the 8-byte status poll of station 1 ready to go.
struct LinkFixture {
    VirtualClock clock;
    test::ScriptedPort port{clock};
    ModbusLink link;
    explicit LinkFixture(const LinkTiming& timing = LinkTiming::Classic()) : link(port, clock, timing) {
        port.open();
        link.setRequest({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 7);
    }
    qint64 exchange() {
        const qint64 t0 = clock.nowUs();
        link.ModbusExchange();
        return clock.nowUs() - t0;
    }
};

const QByteArray kPollAnswer = WithCrc(hex("01 03 02 00 00"));

} // namespace

class TestModbusLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestFrames_data();
    void requestFrames();
    void results_data();
    void results();
    void goodOnLastAttempt();
    void settleLoopWaitsForTheLastByte();
    void pauseInTheAnswerCutsItShort();
    void floodIsNeverTakenForAnAnswer();
    void lateFirstByteIsNoResponse();
    void staleBytesAreDiscarded();
    void lineFallsSilentBeforeTheRetry();
    void chatteringLineIsGivenUpOn();
    void pacedByItsTiming_data();
    void pacedByItsTiming();
};

void TestModbusLink::requestFrames_data() {
    QTest::addColumn<QByteArray>("request"); // without CRC
    QTest::addColumn<QByteArray>("onTheWire");
    QTest::newRow("store command") << hex("01 06 00 00 00 01") << hex("01 06 00 00 00 01 48 0A");
    QTest::newRow("status poll") << hex("01 03 00 00 00 01") << hex("01 03 00 00 00 01 84 0A");
    QTest::newRow("type read") << hex("01 04 00 10 00 04") << hex("01 04 00 10 00 04 F0 0C");
}

// The exchange puts the CRC low byte first and sends exactly SendLength bytes.
void TestModbusLink::requestFrames() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, onTheWire);
    LinkFixture f;
    std::fill(f.link.SendBuffer.begin(), f.link.SendBuffer.end(), 0xEE);
    std::copy(request.begin(), request.end(), f.link.SendBuffer.begin());
    f.link.SendLength = static_cast<uint8_t>(request.size() + 2);
    f.link.ExpectedLength = 8;
    f.port.queueReply(onTheWire); // an echo
    f.link.ModbusExchange();
    QCOMPARE(f.port.writes.size(), 1);
    QCOMPARE(f.port.writes[0].bytes, onTheWire);
    QCOMPARE(f.link.Crc16(true),
             ComputeCrc16(reinterpret_cast<const uint8_t*>(request.constData()), request.size()));
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
}

void TestModbusLink::results_data() {
    QTest::addColumn<QByteArray>("answer"); // the same to every attempt
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("writes");
    QTest::addColumn<qint64>("elapsedMs");

    QByteArray badLow = kPollAnswer;
    badLow[5] = static_cast<char>(badLow[5] ^ 0x01);
    QByteArray badHigh = kPollAnswer;
    badHigh[6] = static_cast<char>(badHigh[6] ^ 0x80);
    const QByteArray exception = WithCrc(hex("01 83 02"));

    // A good answer: 180 ms pause plus one 30 ms settle step. A failure: three
    // attempts, each followed by the 300 ms pause and 180 ms of silence; with
    // bytes the settle step adds 30 ms.
    QTest::newRow("good") << kPollAnswer << 7 << 0 << 1 << qint64(210);
    QTest::newRow("nothing") << QByteArray() << 7 << 1 << 3 << qint64(3 * 660);
    QTest::newRow("CRC low byte wrong") << badLow << 7 << 2 << 3 << qint64(3 * 690);
    QTest::newRow("CRC high byte wrong") << badHigh << 7 << 2 << 3 << qint64(3 * 690);
    QTest::newRow("one byte") << hex("01") << 7 << 2 << 3 << qint64(3 * 690);
    QTest::newRow("exception reply") << exception << 7 << 3 << 3 << qint64(3 * 690);
    QTest::newRow("five bytes even when five expected") << exception << 5 << 3 << 3 << qint64(3 * 690);
    QTest::newRow("too long") << WithCrc(hex("01 03 02 00 00 00")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("too short") << WithCrc(hex("01 03 02 00")) << 7 << 4 << 3 << qint64(3 * 690);
    // Only the station and the function asked for make a frame this request's answer.
    QTest::newRow("another station") << WithCrc(hex("02 03 02 00 00")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("another function") << WithCrc(hex("01 04 02 00 00")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("exception of another station")
        << WithCrc(hex("02 83 02")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("exception of another function")
        << WithCrc(hex("01 84 02")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("five bytes, no exception") << WithCrc(hex("01 03 00")) << 7 << 4 << 3 << qint64(3 * 690);
    QTest::newRow("exception flag, long") << WithCrc(hex("01 83 02 00 00")) << 7 << 4 << 3 << qint64(3 * 690);
}

void TestModbusLink::results() {
    QFETCH(QByteArray, answer);
    QFETCH(int, expectedLength);
    QFETCH(int, result);
    QFETCH(int, writes);
    QFETCH(qint64, elapsedMs);
    LinkFixture f;
    f.link.ExpectedLength = static_cast<uint8_t>(expectedLength);
    for (int i = 0; i < 3; ++i) f.port.queueReply(answer, 20 * kMs);
    QCOMPARE(f.exchange(), elapsedMs * kMs);
    QCOMPARE(int(f.link.LastResult), result);
    QCOMPARE(f.port.writes.size(), writes);
    // Retries go out after the pause that follows each failed attempt.
    for (int i = 1; i < writes; ++i)
        QCOMPARE(f.port.writes[i].atUs - f.port.writes[i - 1].atUs, (elapsedMs / writes) * kMs);
    QCOMPARE(f.link.ReceiveBuffer, answer);
    QCOMPARE(f.link.ReceivedLength, int(answer.size()));
}

void TestModbusLink::goodOnLastAttempt() {
    LinkFixture f;
    f.port.queueReply(QByteArray());
    f.port.queueReply(WithCrc(hex("01 03 02 00")), 10 * kMs);
    f.port.queueReply(kPollAnswer, 10 * kMs);
    QCOMPARE(f.exchange(), (660 + 690 + 210) * kMs);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    QCOMPARE(f.port.writes.size(), 3);
    QCOMPARE(f.link.ReceiveBuffer, kPollAnswer);
}

// A block answer still arriving when the pause ends is read once it is complete.
void TestModbusLink::settleLoopWaitsForTheLastByte() {
    LinkFixture f;
    QByteArray answer = hex("01 03 14");
    answer.append(QByteArray(20, '\x5A'));
    answer = WithCrc(answer);                                    // 25 bytes
    f.link.setRequest({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}, 25); // ten registers
    // Bytes at 50, 60, ... 290 ms: 14 are there at 180 ms, the last at 290 ms.
    f.port.queueReply({answer, 50 * kMs, 10 * kMs});
    // Counts at 180, 210, 240, 270, 300 ms; the count at 330 ms equals the one before.
    QCOMPARE(f.exchange(), 330 * kMs);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    QCOMPARE(f.link.ReceiveBuffer, answer);
}

// No byte for more than 30 ms: what has come so far is taken as the answer.
void TestModbusLink::pauseInTheAnswerCutsItShort() {
    LinkFixture f;
    f.port.queueReply({kPollAnswer, 100 * kMs, 40 * kMs}); // bytes at 100, 140, 180, 220 ... ms
    f.port.queueReply(kPollAnswer);
    f.exchange();
    QCOMPARE(f.port.writes.size(), 2);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    // The first attempt read the bytes up to 210 ms, the rest were dropped before the retry.
    QCOMPARE(f.link.ReceiveBuffer, kPollAnswer);
}

// 263 bytes whose first seven form a good answer: an 8-bit count would wrap
// to 7 and take them. The settle loop gives up waiting at 255 bytes.
void TestModbusLink::floodIsNeverTakenForAnAnswer() {
    LinkFixture f;
    QByteArray flood = kPollAnswer;
    flood.append(QByteArray(256, '\x01'));
    QCOMPARE(flood.size(), 263);
    for (int i = 0; i < 3; ++i) f.port.queueReply(flood, 10 * kMs);
    QCOMPARE(f.exchange(), 3 * 660 * kMs); // no settle step: the cap is reached
    QCOMPARE(f.link.ReceivedLength, 263);
    QCOMPARE(f.link.LastResult, uint8_t(kResultBadCrc));
}

// An answer that begins after the pause counts as none; its bytes are dropped
// before the retry, which then gets an answer of its own.
void TestModbusLink::lateFirstByteIsNoResponse() {
    LinkFixture f;
    const QByteArray late = WithCrc(hex("01 03 02 12 34"));
    f.port.queueReply(late, 185 * kMs);
    f.port.queueReply(kPollAnswer, 20 * kMs);
    QCOMPARE(f.exchange(), (660 + 210) * kMs);
    QCOMPARE(f.port.writes.size(), 2);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    QCOMPARE(f.link.ReceiveBuffer, kPollAnswer);
}

// Bytes left over from an earlier exchange neither spoil nor replace the answer.
void TestModbusLink::staleBytesAreDiscarded() {
    LinkFixture f;
    f.port.arriveAt(0, WithCrc(hex("01 03 02 99 99")));
    f.clock.advanceUs(50 * kMs);
    f.port.queueReply(kPollAnswer, 20 * kMs);
    f.exchange();
    QCOMPARE(f.port.writes.size(), 1);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    QCOMPARE(f.link.ReceiveBuffer, kPollAnswer);
}

// An answer that comes after the retry pause is thrown away: the retry goes out
// only once the line has been silent for a whole answer time-out, so the late
// answer can neither spoil the retry's answer nor pass for it.
void TestModbusLink::lineFallsSilentBeforeTheRetry() {
    LinkFixture f;
    f.port.queueReply(WithCrc(hex("01 03 02 12 34")), 500 * kMs);
    f.port.queueReply(kPollAnswer, 20 * kMs);
    f.exchange();
    QCOMPARE(f.port.writes.size(), 2);
    // Time-out at 180 ms, pause until 480 ms, the late bytes seen at 510 ms, then 180 ms of silence.
    QCOMPARE(f.port.writes[1].atUs, 690 * kMs);
    QCOMPARE(f.link.LastResult, uint8_t(kResultGood));
    QCOMPARE(f.link.ReceiveBuffer, kPollAnswer);
}

// A line that does not fall silent is given up on: the retry goes out once the
// quiet limit after the pause has passed, and the exchange comes to an end.
void TestModbusLink::chatteringLineIsGivenUpOn() {
    LinkFixture f;
    f.port.arriveAt(200 * kMs, QByteArray(400, '\x55'), 10 * kMs); // a byte every 10 ms for 4 s
    f.exchange();
    QCOMPARE(f.port.writes.size(), 3);
    QCOMPARE(f.port.writes[1].atUs, (180 + 300 + 3000) * kMs);
    QVERIFY(f.link.LastResult != kResultGood);
}

void TestModbusLink::pacedByItsTiming_data() {
    QTest::addColumn<QByteArray>("answer"); // the same to every attempt
    QTest::addColumn<int>("writes");
    QTest::addColumn<qint64>("elapsedMs");
    // The 8-byte poll waits 50 + 8 x 5 = 90 ms, a settle step is 10 ms; a failed
    // attempt adds the 100 ms pause and 90 ms of silence.
    QTest::newRow("good") << kPollAnswer << 1 << qint64(100);
    QTest::newRow("nothing") << QByteArray() << 3 << qint64(3 * 280);
}

void TestModbusLink::pacedByItsTiming() {
    QFETCH(QByteArray, answer);
    QFETCH(int, writes);
    QFETCH(qint64, elapsedMs);
    LinkTiming timing;
    timing.AnswerBaseSeconds = 0.05;
    timing.AnswerSecondsPerByte = 0.005;
    timing.SettleSeconds = 0.01;
    timing.RetryPauseSeconds = 0.1;
    LinkFixture f(timing);
    for (int i = 0; i < 3; ++i) f.port.queueReply(answer, 20 * kMs);
    QCOMPARE(f.exchange(), elapsedMs * kMs);
    QCOMPARE(f.port.writes.size(), writes);
}

QTEST_GUILESS_MAIN(TestModbusLink)
#include "tst_modbuslink.moc"
