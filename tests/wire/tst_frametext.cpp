// Frames in words for the communication log: every field read from the right
// bytes, a bad CRC or checksum and a piece too short told as such.

#include "wire/FrameText.h"
#include "wire/ModbusFrames.h"
#include "wire/OwnFrames.h"

#include <QTest>

using namespace wnk;

// Each case checks one frame twice: against the exact log text, and against FrameLooksWhole, whose
// answer must match the check-value verdict at the end of that text.
class TestFrameText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modbus_data();
    void modbus();
    void own_data();
    void own();
};

namespace {
// Turns a spaced hex string into raw bytes by removing the blanks before QByteArray::fromHex, e.g.
// "01 03" becomes 0x01 0x03.
QByteArray bytes(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}
// Flips the lowest bit of the last byte. The frame is taken by value, so the caller's copy is
// unchanged. In a Modbus frame this corrupts the CRC; in the own answer the test expects the
// flipped byte to show in the data as well, with 0x1234 reported as 0x1235.
QByteArray badCrc(QByteArray frame) {
    frame[frame.size() - 1] = static_cast<char>(frame[frame.size() - 1] ^ 0x01);
    return frame;
}
} // namespace

// The request flag selects how the same bytes are read: a block read request shows address and
// word count, while its answer shows only the byte count. An exception reply has the high bit set
// on the function code, 0x92 being 0x12 with 0x80 added. Exception codes without a known name
// print only in hex, and an unknown function prints its code.
void TestFrameText::modbus_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("text");
    QTest::newRow("block read, CRC") << WithCrc(ModbusBlockRead(3, 0x0358, 20).bytes) << true
                                     << "station 3, block read, address 0x0358, count 20 words, CRC good";
    QTest::newRow("block write") << WithCrc(ModbusBlockWrite(1, 0x0100, QByteArray(60, '\x01')).bytes) << true
                                 << "station 1, block write, address 0x0100, count 60 bytes, CRC good";
    QTest::newRow("block read answer")
        << WithCrc(bytes("02 12 04 00 01 00 02")) << false << "station 2, block read, 4 bytes, CRC good";
    QTest::newRow("block write answer") << WithCrc(bytes("01 12 01 3C F8 64")) << false
                                        << "station 1, block write done, address 0x013C, CRC good";
    QTest::newRow("store command") << WithCrc(ModbusStoreCommand(7).bytes) << true
                                   << "station 7, write single register, address 0x0000, value 1, CRC good";
    QTest::newRow("store status") << WithCrc(ModbusStoreStatus(1).bytes) << true
                                  << "station 1, read holding registers, address 0x0000, count 1, CRC good";
    QTest::newRow("type read") << WithCrc(ModbusTypeRead(1).bytes) << true
                               << "station 1, read input registers, address 0x0010, count 4, CRC good";
    QTest::newRow("register answer") << WithCrc(bytes("01 03 02 00 01")) << false
                                     << "station 1, read holding registers, 2 bytes, CRC good";
    QTest::newRow("exception") << WithCrc(bytes("05 92 02")) << false
                               << "station 5, memory block, exception 02 (illegal data address), CRC good";
    QTest::newRow("unknown exception code")
        << WithCrc(bytes("05 83 0B")) << false << "station 5, read holding registers, exception 0B, CRC good";
    QTest::newRow("bad CRC") << badCrc(WithCrc(bytes("01 03 02 00 01"))) << false
                             << "station 1, read holding registers, 2 bytes, CRC bad";
    QTest::newRow("unknown function")
        << WithCrc(bytes("01 2B 0E")) << true << "station 1, function 2B, CRC good";
    // Three bytes with no CRC can't be judged, so the text is just "incomplete" and the frame
    // doesn't count as whole.
    QTest::newRow("a piece") << bytes("01 12 28") << false << "incomplete";
}

void TestFrameText::modbus() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, request);
    QFETCH(QString, text);
    QCOMPARE(DescribeModbusFrame(frame, request), text);
    // The second argument selects Modbus framing. A frame counts as whole exactly when its
    // description ends with a good CRC, so a bad CRC and a piece both give false.
    QCOMPARE(FrameLooksWhole(frame, true, request), text.endsWith("CRC good"));
}

void TestFrameText::own_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("request");
    QTest::addColumn<QString>("text");
    QTest::newRow("read") << OwnRequest(own::kRead, 0x0120, 0) << true
                          << "read, address 0x0120, data 0x0000, checksum good";
    QTest::newRow("write") << OwnRequest(own::kWrite, 0x0030, 0x4000) << true
                           << "write, address 0x0030, data 0x4000, checksum good";
    QTest::newRow("answer") << OwnAnswer(own::kRead, 0x1234) << false << "read, data 0x1234, checksum good";
    // The flipped last byte changes the data shown and breaks the checksum.
    QTest::newRow("bad checksum") << badCrc(OwnAnswer(own::kRead, 0x1234)) << false
                                  << "read, data 0x1235, checksum bad";
    // One trailing byte too many is still described from the leading fields but is reported with a
    // bad checksum, so the frame isn't whole.
    QTest::newRow("too long") << OwnAnswer(own::kRead, 0x1234) + '\0' << false
                              << "read, data 0x1234, checksum bad";
    QTest::newRow("a piece") << OwnAnswer(own::kRead, 0x1234).left(3) << false << "incomplete";
}

void TestFrameText::own() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, request);
    QFETCH(QString, text);
    QCOMPARE(DescribeOwnFrame(frame, request), text);
    // Passing false selects the own framing, which is judged by its checksum rather than a CRC.
    QCOMPARE(FrameLooksWhole(frame, false, request), text.endsWith("checksum good"));
}

QTEST_GUILESS_MAIN(TestFrameText)
#include "tst_frametext.moc"
