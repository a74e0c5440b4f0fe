/*
 * Checks the builders and checker for a short checksummed frame format. The checksum is the first
 * byte, and it is the low byte of the sum of all the bytes after it: a request has command,
 * address and data bytes after it, and an answer has command and data bytes. Each row is built by
 * hand so that an error in the sum or the byte order shows up.
 */
#include "wire/OwnFrames.h"

#include <QTest>

using namespace wnk;

namespace {

QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

} // namespace

class TestOwnFrames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requests_data();
    void requests();
    void answers_data();
    void answers();
    void answerIsGood_data();
    void answerIsGood();
};

void TestOwnFrames::requests_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("data");
    QTest::addColumn<QByteArray>("onTheWire");
    // 01+00+42+00+00 = 0x43, so the checksum comes first and covers the five bytes that follow it.
    QTest::newRow("read type code word")
        << int(own::kRead) << own::kTypeAddress1 << 0 << hex("43 01 00 42 00 00");
    QTest::newRow("store command") << int(own::kWrite) << 0x0106 << own::kStoreWord
                                   << hex("49 02 01 06 40 00");
    // 02 + 4×FF = 0x3FE, so only the low byte FE is kept.
    QTest::newRow("checksum wraps") << int(own::kWrite) << 0xFFFF << 0xFFFF << hex("FE 02 FF FF FF FF");
}

void TestOwnFrames::requests() {
    QFETCH(int, command);
    QFETCH(int, address);
    QFETCH(int, data);
    QFETCH(QByteArray, onTheWire);
    QCOMPARE(OwnRequest(static_cast<uint8_t>(command), address, data).toHex(' '), onTheWire.toHex(' '));
}

void TestOwnFrames::answers_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("data");
    QTest::addColumn<QByteArray>("onTheWire");
    QTest::newRow("type code, second word") << int(own::kRead) << 0x3356 << hex("8A 01 33 56");
    QTest::newRow("write echo") << int(own::kWrite) << 0x1234 << hex("48 02 12 34");
    // 01+FF+FF = 0x1FF, which leaves FF in the checksum byte.
    QTest::newRow("checksum wraps") << int(own::kRead) << 0xFFFF << hex("FF 01 FF FF");
}

void TestOwnFrames::answers() {
    QFETCH(int, command);
    QFETCH(int, data);
    QFETCH(QByteArray, onTheWire);
    const QByteArray a = OwnAnswer(static_cast<uint8_t>(command), data);
    QCOMPARE(a.toHex(' '), onTheWire.toHex(' '));
    // Every answer built by OwnAnswer must pass the same check that received answers go through.
    QVERIFY(OwnAnswerIsGood(a));
}

void TestOwnFrames::answerIsGood_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("good");
    QTest::newRow("good") << hex("46 00 12 34") << true;
    // Only the first four bytes are checked, so trailing bytes do not fail a frame.
    QTest::newRow("longer, first four good") << hex("46 00 12 34 77 88") << true;
    QTest::newRow("bad checksum") << hex("47 00 12 34") << false;
    // 01+12+34 = 0x47 does not match 46, so the command byte counts toward the sum.
    QTest::newRow("checksum over bytes 1 to 3") << hex("46 01 12 34") << false;
    // Anything shorter than four bytes fails the check instead of being read past its end.
    QTest::newRow("three bytes") << hex("46 00 12") << false;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestOwnFrames::answerIsGood() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, good);
    QCOMPARE(OwnAnswerIsGood(frame), good);
}

QTEST_GUILESS_MAIN(TestOwnFrames)
#include "tst_ownframes.moc"
