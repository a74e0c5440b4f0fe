/*
 * Checks the Modbus RTU framing helpers against fixed byte sequences. It covers CRC computation
 * and checking, the bytes and expected answer length of each request builder, how many bytes a
 * partly received request needs, exception answers, and the decoding of two kinds of read answers.
 * Each data-driven slot reads rows from its matching _data slot.
 */
#include "wire/ModbusFrames.h"

#include <QTest>

using namespace wnk;

// Needed so QTest::addColumn and QFETCH can carry ModbusRequest values in data rows.
Q_DECLARE_METATYPE(ModbusRequest)

namespace {

// Strips the spaces first so rows can be written as readable spaced hex.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

} // namespace

class TestModbusFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void crc_data();
    void crc();
    void crcOfKnownRequests_data();
    void crcOfKnownRequests();
    void requests_data();
    void requests();
    void requestLength_data();
    void requestLength();
    void exceptionAnswers_data();
    void exceptionAnswers();
    void readAnswers();
};

void TestModbusFrames::crc_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    // The expected values are whole CRCs, and the empty row shows that no input leaves the
    // starting value 0xFFFF untouched.
    QTest::newRow("store command") << hex("01 06 00 00 00 01") << 0x0A48;
    QTest::newRow("status poll") << hex("01 03 00 00 00 01") << 0x0A84;
    QTest::newRow("type read") << hex("01 04 00 10 00 04") << 0x0CF0;
    QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("nothing") << QByteArray() << 0xFFFF;
}

void TestModbusFrames::crc() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(ComputeCrc16(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size())), crc);
}

void TestModbusFrames::crcOfKnownRequests_data() {
    QTest::addColumn<QByteArray>("frame");
    // Each frame ends in its CRC with the low byte first, so 0x0A48 from crc_data appears here as
    // 48 0A.
    QTest::newRow("store command") << hex("01 06 00 00 00 01 48 0A");
    QTest::newRow("status poll") << hex("01 03 00 00 00 01 84 0A");
    QTest::newRow("type read") << hex("01 04 00 10 00 04 F0 0C");
    QTest::newRow("status answer") << hex("01 03 02 00 00 B8 44");
}

void TestModbusFrames::crcOfKnownRequests() {
    QFETCH(QByteArray, frame);
    // Rebuilding the frame from everything but its last two bytes must give back the same bytes,
    // which ties WithCrc to the byte order above.
    QCOMPARE(WithCrc(frame.left(frame.size() - 2)), frame);
    QVERIFY(CrcIsGood(frame));
    QByteArray damaged = frame;
    // Flipping one bit of the first CRC byte must be enough for CrcIsGood to reject the frame.
    damaged[damaged.size() - 2] = static_cast<char>(damaged.at(damaged.size() - 2) ^ 0x01);
    QVERIFY(!CrcIsGood(damaged));
}

// Every request the program sends, as it goes on the wire, with the length of
// its good answer; the simulator's framing takes each one whole.
void TestModbusFrames::requests_data() {
    QTest::addColumn<ModbusRequest>("request");
    QTest::addColumn<QByteArray>("onTheWire");
    QTest::addColumn<int>("answerLength");
    QTest::newRow("block read, 60 words")
        << ModbusBlockRead(5, 0x0123, 60) << hex("05 12 01 23 F8 64 52 52 00 3C B2 B1") << 125;
    QTest::newRow("block read, one word at the top")
        << ModbusBlockRead(1, 0xFFFE, 1) << hex("01 12 FF FE F8 64 52 52 00 01 B1 70") << 7;
    QTest::newRow("block write, 3 bytes") << ModbusBlockWrite(7, 0x0040, hex("11 22 33"))
                                          << hex("07 12 00 40 F8 64 57 57 00 03 11 22 33 75 89") << 8;
    QTest::newRow("store command") << ModbusStoreCommand(1) << hex("01 06 00 00 00 01 48 0A") << 8;
    QTest::newRow("store status") << ModbusStoreStatus(0x11) << hex("11 03 00 00 00 01 86 9A") << 7;
    QTest::newRow("type read") << ModbusTypeRead(0xFF) << hex("FF 04 00 10 00 04 E5 D2") << 13;
}

void TestModbusFrames::requests() {
    QFETCH(ModbusRequest, request);
    QFETCH(QByteArray, onTheWire);
    QFETCH(int, answerLength);
    // Comparing hex text instead of raw arrays makes a failure print readable bytes.
    QCOMPARE(WithCrc(request.bytes).toHex(' '), onTheWire.toHex(' '));
    QCOMPARE(request.answerLength, answerLength);
    // The length found from a complete request must equal its size, so the receiver takes each
    // frame whole.
    QCOMPARE(ModbusRequestLength(onTheWire), int(onTheWire.size()));
}

void TestModbusFrames::requestLength_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("length");
    // 0 means too few bytes to tell yet, and -1 means the function byte is not recognised.
    QTest::newRow("nothing yet") << QByteArray() << 0;
    QTest::newRow("station only") << hex("01") << 0;
    QTest::newRow("status poll, begun") << hex("01 03") << 8;
    // A block request needs ten bytes before its length is known, and this head has nine.
    QTest::newRow("block, selector not yet in") << hex("01 12 01 00 F8 64 57 57 00") << 0;
    QTest::newRow("block read") << hex("01 12 01 00 F8 64 52 52 00 3C") << 12;
    // The tenth byte is a count, and for a write it adds that many data bytes: 10 + 255 + 2 = 267,
    // while the read row gives 10 + 2 = 12.
    QTest::newRow("block write of 255 bytes") << hex("01 12 01 00 F8 64 57 57 00 FF") << 267;
    QTest::newRow("unknown function") << hex("01 05 00 00 FF 00") << -1;
}

void TestModbusFrames::requestLength() {
    QFETCH(QByteArray, head);
    QFETCH(int, length);
    QCOMPARE(ModbusRequestLength(head), length);
}

void TestModbusFrames::exceptionAnswers_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("illegal address") << hex("01 03 00 01 00 01 D5 CA") << int(modbus::kIllegalAddress)
                                     << hex("01 83 02 C0 F1");
    QTest::newRow("illegal value, block")
        << hex("01 12 01 00 F8 64 52 52 00 00") << int(modbus::kIllegalValue) << hex("01 92 03 0D 61");
    QTest::newRow("illegal function")
        << hex("0A 05") << int(modbus::kIllegalFunction) << hex("0A 85 01 F2 92");
}

void TestModbusFrames::exceptionAnswers() {
    QFETCH(QByteArray, request);
    QFETCH(int, code);
    QFETCH(QByteArray, answer);
    const QByteArray a = ModbusException(request, static_cast<uint8_t>(code));
    QCOMPARE(a.toHex(' '), answer.toHex(' '));
    QCOMPARE(int(a.size()), modbus::kExceptionLength);
}

void TestModbusFrames::readAnswers() {
    // A status word of zero counts as done, and 1 does not.
    QVERIFY(ModbusStoreDone(hex("01 03 02 00 00 B8 44")));
    QVERIFY(!ModbusStoreDone(hex("01 03 02 00 01 79 84")));
    // Each of the four words carries one character in its low byte.
    QCOMPARE(ModbusTypeCode(hex("01 04 08 00 52 00 30 00 34 00 39 96 10")), QByteArray("R049"));
}

QTEST_GUILESS_MAIN(TestModbusFrames)
#include "tst_modbusframes.moc"
