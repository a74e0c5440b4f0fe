/*
 * Checks the text-to-number helpers. ReadDecimalText parses a decimal string into an optional
 * value, and RoundDecimal scales that value by a power of ten and rounds it to an integer in a
 * chosen mode. ReadHexText parses hexadecimal, SaturateToInt32 clamps to 32 bits and FloorDiv
 * divides rounding down. A parsed decimal is only ever inspected through RoundDecimal, so both
 * functions are exercised together.
 */
#include "values/NumberText.h"

#include <QTest>

using namespace wnk;

// Registers Rounding with Qt's meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(wnk::Rounding)

namespace {
// Marks rows where parsing must fail; no expected test value equals qint64's minimum.
constexpr qint64 kNone = std::numeric_limits<qint64>::min(); // "no number"
}

class TestNumberText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decimal_data();
    void decimal();
    void rounding_data();
    void rounding();
    void hex_data();
    void hex();
    void saturate();
    void floorDiv_data();
    void floorDiv();
};

// The whole flag decides what happens to trailing text. With true, the parse fails unless the full
// string, apart from surrounding blanks, is a number. With false, the leading number is accepted,
// so "1.2.3" gives 1.2 and "1e" gives 1, the exponent mark being dropped when no digits follow it.
void TestNumberText::decimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qint64>("thousandths"); // the value x 1000, or kNone
    QTest::newRow("integer") << "42" << true << qint64(42000);
    QTest::newRow("fraction") << "-1.25" << true << qint64(-1250);
    QTest::newRow("plus sign, blanks") << "  +3.5 " << true << qint64(3500);
    QTest::newRow("leading point") << ".5" << true << qint64(500);
    QTest::newRow("trailing point") << "12." << true << qint64(12000);
    QTest::newRow("leading zeros") << "000123" << true << qint64(123000);
    QTest::newRow("exponent") << "1.2345e2" << true << qint64(123450);
    QTest::newRow("negative exponent") << "5E-3" << true << qint64(5);
    QTest::newRow("minus zero") << "-0.0" << true << qint64(0);
    QTest::newRow("empty") << "" << true << kNone;
    QTest::newRow("sign only") << "-" << true << kNone;
    QTest::newRow("point only") << "." << true << kNone;
    QTest::newRow("letters") << "abc" << true << kNone;
    QTest::newRow("two points") << "1.2.3" << true << kNone;
    QTest::newRow("two points, leading number") << "1.2.3" << false << qint64(1200);
    QTest::newRow("exponent without digits") << "1e" << true << kNone;
    QTest::newRow("exponent without digits, leading number") << "1e" << false << qint64(1000);
    QTest::newRow("trailing letters, leading number") << "12abc" << false << qint64(12000);
}

void TestNumberText::decimal() {
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(qint64, thousandths);
    // Scaling by 10^3 turns the parsed value into thousandths, e.g. "5E-3" is 0.005 and gives 5.
    // No row has a fourth decimal, so the rounding mode never changes these results.
    const auto value = ReadDecimalText(text, whole);
    QCOMPARE(value.has_value(), thousandths != kNone);
    if (value) QCOMPARE(RoundDecimal(*value, 3, Rounding::HalfEven), thousandths);
}

void TestNumberText::rounding_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shift");
    QTest::addColumn<Rounding>("mode");
    QTest::addColumn<qint64>("expected");
    // Each source row expands into three test rows, one per mode, with the expected integers given
    // in the order even, away, floor.
    const auto row = [](const char* text, int shift, qint64 even, qint64 away, qint64 floor) {
        QTest::addRow("%s x 10^%d to even", text, shift)
            << QString::fromLatin1(text) << shift << Rounding::HalfEven << even;
        QTest::addRow("%s x 10^%d away", text, shift)
            << QString::fromLatin1(text) << shift << Rounding::HalfAway << away;
        QTest::addRow("%s x 10^%d floor", text, shift)
            << QString::fromLatin1(text) << shift << Rounding::Floor << floor;
    };
    row("2.5", 0, 2, 3, 2);
    row("3.5", 0, 4, 4, 3);
    row("-2.5", 0, -2, -3, -3);
    row("-3.5", 0, -4, -4, -4);
    // Exact halves go to the even neighbour under HalfEven, away from zero under HalfAway and down
    // under Floor. Anything past the half, however slightly, rounds up in the first two modes, so
    // 2.5000001 gives 3.
    row("2.5000001", 0, 3, 3, 2);
    row("2.4999999", 0, 2, 2, 2);
    // These rows need decimal-exact halves: 0.15 x 10 must count as exactly 1.5, giving 2 to even.
    // Likewise 0.0005 x 10^3 must count as 0.5, giving 0 to even but 1 away from zero.
    row("0.15", 1, 2, 2, 1);
    row("0.25", 1, 2, 3, 2);
    row("0.0005", 3, 0, 1, 0);
    row("-0.0001", 0, 0, 0, -1);
    row("0.0000000000000000000001", 0, 0, 0, 0);
    row("1.23455", 4, 12346, 12346, 12345);
    // A negative shift divides. So 12 x 10^-1 = 1.2 gives 1, -1.2 floors to -2, and 1.5 goes to
    // the even 2.
    row("12", -1, 1, 1, 1);
    row("-12", -1, -1, -1, -2);
    row("15", -1, 2, 2, 1);
    row("1e3", 2, 100000, 100000, 100000);
}

void TestNumberText::rounding() {
    QFETCH(QString, text);
    QFETCH(int, shift);
    QFETCH(Rounding, mode);
    QFETCH(qint64, expected);
    const auto value = ReadDecimalText(text);
    QVERIFY(value);
    QCOMPARE(RoundDecimal(*value, shift, mode), expected);
}

// Hex digits are read as an unsigned number of any length, so "8000" is 32768 rather than a
// negative 16-bit value and five digits give 70000. An optional &h or &H prefix and surrounding
// blanks are allowed. The whole flag works as for decimals: with trailing text allowed, "12G"
// gives 0x12 = 18.
void TestNumberText::hex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("byte") << "00FF" << true << qint64(255);
    QTest::newRow("lower case") << "ffff" << true << qint64(65535);
    QTest::newRow("upper half unsigned") << "8000" << true << qint64(32768);
    QTest::newRow("prefix") << "&hFF" << true << qint64(255);
    QTest::newRow("prefix upper case") << " &H1a " << true << qint64(26);
    QTest::newRow("five digits") << "11170" << true << qint64(70000);
    QTest::newRow("empty") << "" << true << kNone;
    QTest::newRow("prefix only") << "&h" << true << kNone;
    QTest::newRow("not hex") << "G1" << true << kNone;
    QTest::newRow("trailing junk") << "12G" << true << kNone;
    QTest::newRow("trailing junk, leading number") << "12G" << false << qint64(18);
}

void TestNumberText::hex() {
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(qint64, expected);
    const auto value = ReadHexText(text, whole);
    QCOMPARE(value.has_value(), expected != kNone);
    if (value) QCOMPARE(*value, expected);
}

// Both decimal inputs lie far above qint64's range; the first is about 1.2e29. Their equal results
// show that RoundDecimal clamps overlarge values to one common bound instead of wrapping.
// SaturateToInt32 then clamps that bound to int32's limits in each direction, and an over-long hex
// string must also stay positive.
void TestNumberText::saturate() {
    const auto huge = ReadDecimalText(QStringLiteral("123456789012345678901234567890"));
    QVERIFY(huge);
    const qint64 big = RoundDecimal(*huge, 0, Rounding::HalfEven);
    QVERIFY(big > std::numeric_limits<int32_t>::max());
    QCOMPARE(SaturateToInt32(big), std::numeric_limits<int32_t>::max());
    QCOMPARE(SaturateToInt32(-big), std::numeric_limits<int32_t>::min());
    QCOMPARE(RoundDecimal(*ReadDecimalText(QStringLiteral("1e99999999")), 0, Rounding::Floor), big);
    QVERIFY(ReadHexText(QStringLiteral("FFFFFFFFFFFFFFFFFFFFFFFF")).value() > 0);
}

// FloorDiv rounds the quotient toward negative infinity, unlike C++'s /, which truncates toward
// zero. For example, -7 / 2 truncates to -3 but floors to -4, and -1 / 60 gives -1 rather than 0.
// When both operands are negative the two agree, giving 3.
void TestNumberText::floorDiv_data() {
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("quotient");
    QTest::newRow("exact") << qint64(12) << qint64(3) << qint64(4);
    QTest::newRow("positive remainder") << qint64(7) << qint64(2) << qint64(3);
    QTest::newRow("negative dividend") << qint64(-7) << qint64(2) << qint64(-4);
    QTest::newRow("negative exact") << qint64(-6) << qint64(2) << qint64(-3);
    QTest::newRow("negative divisor") << qint64(7) << qint64(-2) << qint64(-4);
    QTest::newRow("both negative") << qint64(-7) << qint64(-2) << qint64(3);
    QTest::newRow("just below zero") << qint64(-1) << qint64(60) << qint64(-1);
    QTest::newRow("zero") << qint64(0) << qint64(10) << qint64(0);
}

void TestNumberText::floorDiv() {
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, quotient);
    QCOMPARE(FloorDiv(a, b), quotient);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
