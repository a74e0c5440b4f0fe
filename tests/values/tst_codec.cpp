/*
 * Checks the value codec that turns a parameter's raw stored word into display text and reads
 * typed text back into a limited raw word, together with its arithmetic helpers for decimal
 * points, rescaling, rounding, deviation edges and clamping. Each table slot pairs a _data method
 * that adds rows with a method of the same name that fetches the columns and calls one codec
 * function. The conversion tests describe a parameter as a Case, copy it with setUp into parameter
 * 1 of the fixture's current station, and pass index 1. Parameter 0 is set to 77 and checked after
 * parsing, so a write to the wrong entry shows up.
 */
#include "TestSupport.h"
#include "values/Codec.h"

#include <QTest>

#include <array>
#include <climits>
#include <string>

using namespace wnk;

namespace {

// One parameter and the key settings it depends on. The defaults describe a
// plain integer with wide limits on a station with decimal point 1 and the
// input range -199.9..999.9; alarm 1 is a deviation alarm (type 7), alarm 2 an
// absolute one (type 0).
struct Case {
    // Type 6 is shown and read as a plain integer, so a default Case needs no scaling.
    int dataType = 6;
    int displayKind = 0;
    char limitSource = 0;
    const char* code = "XXXX";
    const char* name = "SOME_PARAM";
    int dp = 1;
    // Range limits are in display units with KeyDecimalPoint decimals, so -1999 and 9999 show as
    // -199.9 and 999.9; their span of 11998 is the one the rescale rows map onto.
    int rangeLow = -1999;
    int rangeHigh = 9999;
    // Raw SV words 0..10000 map linearly onto the input range: the format rows show 0 as -199.9
    // and 10000 as 999.9.
    int svLow = 0;
    int svHigh = 10000;
    // The parameter's own limits; the defaults cover every signed 16-bit word, so they clamp
    // nothing unless a row narrows them.
    int low = -32768;
    int high = 32767;
    int value = 0;
    // Element n holds the type of alarm n, so the default makes alarm 1 type 7 and alarm 2 type 0.
    std::array<int, 6> alarmTypes{0, 7, 0, 0, 0, 0};
};

// Puts the case into parameter 1 of the station (parameter 0 is a bystander
// that must never change).
void setUp(StationRecord& s, const Case& c) {
    // With LastIndex 1 only parameters 0 and 1 count as inside the table; index 2 is the first
    // outside, which the counts and index tests rely on.
    s.LastIndex = 1;
    s.KeyDecimalPoint = c.dp;
    s.KeyRangeLow = c.rangeLow;
    s.KeyRangeHigh = c.rangeHigh;
    s.KeySvLow = c.svLow;
    s.KeySvHigh = c.svHigh;
    s.KeyAlarmType = c.alarmTypes;
    // Type 15 rows expect these texts back, padded with blanks to 22 characters for PL01 and to 10
    // for SNO.
    s.TypeCode = "WNK*";
    s.SerialNo = "A123";
    // The bystander entry: its value 77 is compared after each parse to prove nothing but the
    // target was touched.
    s.Params[0].Code = "OTHR";
    s.Params[0].Value = 77;
    ParamRecord& p = s.Params[1];
    // The narrowing casts keep the byte fields as given for every type and kind the rows use, up
    // to 255.
    p.DataType = static_cast<uint8_t>(c.dataType);
    p.DisplayKind = static_cast<uint8_t>(c.displayKind);
    p.LimitSource = static_cast<uint8_t>(c.limitSource);
    p.Code = c.code;
    p.Name = c.name;
    p.LowLimit = c.low;
    p.HighLimit = c.high;
    p.Value = c.value;
}

// Writes into f.app.current(), the same record each test later hands to the codec functions.
void setUp(test::Fixture& f, const Case& c) {
    setUp(f.app.current(), c);
}

// Only the type and display kind change; every other field keeps the defaults above.
Case withType(int dataType, int displayKind = 0) {
    Case c;
    c.dataType = dataType;
    c.displayKind = displayKind;
    return c;
}

} // namespace

// Lets Case be a QTest column type, which addColumn<Case> and QFETCH need.
Q_DECLARE_METATYPE(Case)

class TestCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs each private slot as a test; a slot ending in _data supplies the rows for the slot
    // of the same name, which runs once per row.
    void formatByDecimalPoint_data();
    void formatByDecimalPoint();
    void rescale_data();
    void rescale();
    void roundHalfAway_data();
    void roundHalfAway();
    void limitDeviation_data();
    void limitDeviation();
    void deviationSetPoint_data();
    void deviationSetPoint();
    void clampToLimits_data();
    void clampToLimits();
    void format_data();
    void format();
    void counts_data();
    void counts();
    void parse_data();
    void parse();
    void svValueStoredWhileEditing_data();
    void svValueStoredWhileEditing();
    void localeDecimalSeparator();
    void roundTrip_data();
    void roundTrip();
    void indexOutsideTable();
    void twoStationsSideBySide();
};

// Rows expect one to three decimals to insert a point and left-pad with zeros (5 at 3 decimals is
// 0.005), while 0, 4 or a negative count of decimals prints the plain integer; the 64-bit argument
// lets INT32_MIN keep its sign.
void TestCodec::formatByDecimalPoint_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<int>("d");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 decimal") << qint64(1234) << 1 << "123.4";
    QTest::newRow("2 decimals negative below one") << qint64(-5) << 2 << "-0.05";
    QTest::newRow("3 decimals") << qint64(-12345) << 3 << "-12.345";
    QTest::newRow("3 decimals small") << qint64(5) << 3 << "0.005";
    QTest::newRow("zero plain") << qint64(0) << 0 << "0";
    QTest::newRow("zero 1 decimal") << qint64(0) << 1 << "0.0";
    QTest::newRow("range bottom") << qint64(-1999) << 1 << "-199.9";
    QTest::newRow("4 decimals is plain") << qint64(1234) << 4 << "1234";
    QTest::newRow("negative decimals is plain") << qint64(-1234) << -1 << "-1234";
    QTest::newRow("lowest 32-bit") << qint64(INT32_MIN) << 2 << "-21474836.48";
}

void TestCodec::formatByDecimalPoint() {
    QFETCH(qint64, n);
    QFETCH(int, d);
    QFETCH(QString, expected);
    QCOMPARE(FormatByDecimalPoint(n, d), expected);
}

// The first two rows show the mapping x to (x - fromLow) * toSpan / fromSpan + toLow: 5000 of span
// 10000 from 0 becomes 5000 * 11998 / 10000 = 5999, plus -1999 gives 4000, and 4000 maps back to
// 5000. Results round halves toward plus infinity (1.5 to 2, -0.5 to 0, -0.6 to -1).
void TestCodec::rescale_data() {
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("fromSpan");
    QTest::addColumn<qint64>("fromLow");
    QTest::addColumn<qint64>("toSpan");
    QTest::addColumn<qint64>("toLow");
    QTest::addColumn<int>("expected");
    QTest::newRow("mid span to counts")
        << qint64(5000) << qint64(10000) << qint64(0) << qint64(11998) << qint64(-1999) << 4000;
    QTest::newRow("counts back to span")
        << qint64(4000) << qint64(11998) << qint64(-1999) << qint64(10000) << qint64(0) << 5000;
    QTest::newRow("half rounds up") << qint64(15) << qint64(10000) << qint64(0) << qint64(1000) << qint64(0)
                                    << 2;
    QTest::newRow("below half rounds down")
        << qint64(14) << qint64(10000) << qint64(0) << qint64(1000) << qint64(0) << 1;
    QTest::newRow("negative half rounds up")
        << qint64(-5) << qint64(10000) << qint64(0) << qint64(1000) << qint64(0) << 0;
    QTest::newRow("floor toward minus infinity")
        << qint64(-6) << qint64(10000) << qint64(0) << qint64(1000) << qint64(0) << -1;
    QTest::newRow("negative span halves with floor")
        << qint64(1) << qint64(-3) << qint64(0) << qint64(2) << qint64(0) << 0;
    // A zero source span gives 32767 whatever x and fromLow are.
    QTest::newRow("zero span") << qint64(123) << qint64(0) << qint64(0) << qint64(10000) << qint64(0)
                               << 32767;
    QTest::newRow("zero span negative x")
        << qint64(-123) << qint64(0) << qint64(5) << qint64(10000) << qint64(0) << 32767;
    QTest::newRow("limited high") << qint64(40000) << qint64(10000) << qint64(0) << qint64(10000) << qint64(0)
                                  << 32767;
    // Results are limited to -32767..32767, so -32768 never comes out.
    QTest::newRow("limited low, not -32768")
        << qint64(-32768) << qint64(1) << qint64(0) << qint64(1) << qint64(0) << -32767;
    // The difference of about 4.3e9 times 10000 must not overflow before the result is limited to
    // 32767.
    QTest::newRow("no overflow of the product")
        << qint64(INT32_MAX) << qint64(10000) << qint64(INT32_MIN) << qint64(10000) << qint64(0) << 32767;
}

void TestCodec::rescale() {
    QFETCH(qint64, x);
    QFETCH(qint64, fromSpan);
    QFETCH(qint64, fromLow);
    QFETCH(qint64, toSpan);
    QFETCH(qint64, toLow);
    QFETCH(int, expected);
    QCOMPARE(Rescale(x, fromSpan, fromLow, toSpan, toLow), expected);
}

// Halves go away from zero, so 2.5 gives 3, not the even 2.
void TestCodec::roundHalfAway_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("half") << 0.5 << 1.0;
    QTest::newRow("minus half") << -0.5 << -1.0;
    QTest::newRow("even half") << 2.5 << 3.0;
    QTest::newRow("minus even half") << -2.5 << -3.0;
    QTest::newRow("below half") << 1.4999 << 1.0;
    QTest::newRow("minus below half") << -1.4999 << -1.0;
    QTest::newRow("tenth of a span") << 1199.8 << 1200.0;
    // The largest double below one half must give 0; adding 0.5 and flooring would round that sum
    // up to 1.0 and give 1.
    QTest::newRow("just below a half") << 0.49999999999999994 << 0.0;
}

void TestCodec::roundHalfAway() {
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(RoundHalfAway(x), expected);
}

// Result is an already rescaled value, input the value before rescaling, and mode 2 or 10 sets the
// edges to half or a tenth of each span. When the input lies within its edges the result is
// clamped to the output edges, an input exactly at the lower edge forces the lower output edge,
// and an input beyond leaves the result alone.
void TestCodec::limitDeviation_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("input");
    QTest::addColumn<qint64>("inSpan");
    QTest::addColumn<qint64>("outSpan");
    QTest::addColumn<int>("expected");
    // Half span: input edge 5000, output edge 5999.
    QTest::newRow("2: inside, unchanged") << 100 << 2 << qint64(100) << qint64(10000) << qint64(11998) << 100;
    QTest::newRow("2: at upper edge, limited")
        << 6000 << 2 << qint64(5000) << qint64(10000) << qint64(11998) << 5999;
    QTest::newRow("2: beyond upper edge, unlimited")
        << 6000 << 2 << qint64(5001) << qint64(10000) << qint64(11998) << 6000;
    QTest::newRow("2: inside, below lower output edge")
        << -6000 << 2 << qint64(-4999) << qint64(10000) << qint64(11998) << -5999;
    QTest::newRow("2: just inside lower edge, kept")
        << -5000 << 2 << qint64(-4999) << qint64(10000) << qint64(11998) << -5000;
    QTest::newRow("2: exact lower edge pulls down")
        << -5000 << 2 << qint64(-5000) << qint64(10000) << qint64(11998) << -5999;
    QTest::newRow("2: exact lower edge, already there")
        << -5999 << 2 << qint64(-5000) << qint64(10000) << qint64(11998) << -5999;
    // Half of the odd span 11999 is taken as 6000, so 6001 is clamped to 6000.
    QTest::newRow("2: odd output span made even")
        << 6001 << 2 << qint64(5000) << qint64(10000) << qint64(11999) << 6000;
    QTest::newRow("2: odd input span made even")
        << 7000 << 2 << qint64(5000) << qint64(9999) << qint64(10000) << 5000;
    QTest::newRow("2: odd negative input span")
        << 7000 << 2 << qint64(5000) << qint64(-9999) << qint64(10000) << -5000;
    QTest::newRow("2: zero output span") << 5 << 2 << qint64(0) << qint64(10000) << qint64(0) << 0;
    // Tenth of span: input edge 1000, output edge 100.
    QTest::newRow("10: at upper edge") << 101 << 10 << qint64(1000) << qint64(10000) << qint64(1000) << 100;
    QTest::newRow("10: beyond upper edge")
        << 150 << 10 << qint64(1001) << qint64(10000) << qint64(1000) << 150;
    QTest::newRow("10: inside, low side")
        << -101 << 10 << qint64(-999) << qint64(10000) << qint64(1000) << -100;
    QTest::newRow("10: exact lower edge pulls down")
        << -99 << 10 << qint64(-1000) << qint64(10000) << qint64(1000) << -100;
    QTest::newRow("10: beyond lower edge")
        << -150 << 10 << qint64(-1001) << qint64(10000) << qint64(1000) << -150;
    // The input span 10006 is rounded to 10010, so the edge becomes 1001 and input 1001 now counts
    // as inside, clamping 150 to 100.
    QTest::newRow("10: input span rounded to tens")
        << 150 << 10 << qint64(1001) << qint64(10006) << qint64(1000) << 100;
    QTest::newRow("10: rounded span's lower edge")
        << -50 << 10 << qint64(-1001) << qint64(10006) << qint64(1000) << -100;
    // The output span 995 is rounded to 1000, so the lower edge is still -100 and -99 is pulled
    // down to it.
    QTest::newRow("10: output span rounded to tens")
        << -99 << 10 << qint64(-1000) << qint64(10000) << qint64(995) << -100;
}

void TestCodec::limitDeviation() {
    QFETCH(int, result);
    QFETCH(int, mode);
    QFETCH(qint64, input);
    QFETCH(qint64, inSpan);
    QFETCH(qint64, outSpan);
    QFETCH(int, expected);
    QCOMPARE(LimitDeviation(result, mode, input, inSpan, outSpan), expected);
}

// Whether an alarm set point is a deviation depends on the alarm type, on whether the name is the
// high, low or single set point, and for some types on the alarm number. Trailing blanks are
// ignored, names match case-sensitively, unknown names and types outside the rule give false.
void TestCodec::deviationSetPoint_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("types"); // alarms 1..5
    QTest::addColumn<bool>("expected");
    const auto row = [](const char* tag, const char* name, QList<int> types, bool expected) {
        QTest::newRow(tag) << QString::fromLatin1(name) << types << expected;
    };
    row("type 0 low", "ALM_H_SP", {0, 0, 0, 0, 0}, false);
    row("type 5 single", "ALM_H_SP", {5, 0, 0, 0, 0}, true);
    row("type 5 high", "ALM_1H_SP", {5, 0, 0, 0, 0}, false);
    row("type 7 low", "ALM_1L_SP", {7, 0, 0, 0, 0}, true);
    row("type 7 high", "ALM_1H_SP", {7, 0, 0, 0, 0}, true);
    row("type 8 high", "ALM_1H_SP", {8, 0, 0, 0, 0}, false);
    row("type 10 high", "ALM_1H_SP", {10, 0, 0, 0, 0}, true);
    row("type 11 high of alarm 1", "ALM_1H_SP", {11, 0, 0, 0, 0}, false);
    row("type 11 high of alarm 2", "ALM_2H_SP", {0, 11, 0, 0, 0}, true);
    row("alarm 1 follows its own type beside alarm-2 type 11", "ALM_1H_SP", {7, 11, 0, 0, 0}, true);
    row("type 12 low of alarm 2", "ALM_L_SP", {0, 12, 0, 0, 0}, false);
    row("type 12 high of alarm 2", "ALM_2H_SP", {0, 12, 0, 0, 0}, false);
    row("type 13 high of alarm 2", "ALM_2H_SP", {0, 13, 0, 0, 0}, true);
    row("type 13 high of alarm 3", "ALM_3H_SP", {0, 0, 13, 0, 0}, false);
    row("type 15 low of alarm 4", "ALM_4_SP", {0, 0, 0, 15, 0}, false);
    row("type 15 high of alarm 4", "ALM_4H_SP", {0, 0, 0, 15, 0}, false);
    row("type 15 high of alarm 2", "ALM_2H_SP", {0, 15, 0, 0, 0}, true);
    row("type 16 both absolute", "ALM_3L_SP", {0, 0, 16, 0, 0}, false);
    row("type 17 low", "ALM_3_SP", {0, 0, 17, 0, 0}, true);
    row("type 17 high", "ALM_5H_SP", {0, 0, 0, 0, 17}, true);
    row("type 18 high", "ALM_5H_SP", {0, 0, 0, 0, 18}, false);
    row("type 19 low", "ALM_5L_SP", {0, 0, 0, 0, 19}, false);
    row("type 19 high", "ALM_5H_SP", {0, 0, 0, 0, 19}, true);
    row("type 31 high", "ALM_4H_SP", {0, 0, 0, 31, 0}, true);
    row("type 32 absolute", "ALM_4H_SP", {0, 0, 0, 32, 0}, false);
    row("type beyond the rule text", "ALM_4_SP", {0, 0, 0, 40, 0}, false);
    row("negative type", "ALM_1H_SP", {-7, 0, 0, 0, 0}, false);
    // Alarm-2 types 12..15 take over alarm 1's set points.
    row("takeover 12 hides alarm 1's own type", "ALM_1H_SP", {7, 12, 0, 0, 0}, false);
    row("takeover 13 high", "ALM_1H_SP", {0, 13, 0, 0, 0}, true);
    row("takeover 13 single", "ALM_H_SP", {0, 13, 0, 0, 0}, true);
    row("takeover 14 single", "ALM_H_SP", {5, 14, 0, 0, 0}, false);
    row("takeover 14 high", "ALM_1H_SP", {7, 14, 0, 0, 0}, false);
    row("takeover 15 low", "ALM_1L_SP", {0, 15, 0, 0, 0}, true);
    row("no takeover at 16", "ALM_H_SP", {5, 16, 0, 0, 0}, true);
    row("no takeover for a negative alarm 2", "ALM_1H_SP", {7, -1, 0, 0, 0}, true);
    row("alarm 2 keeps its own rule under takeover", "ALM_2L_SP", {0, 13, 0, 0, 0}, true);
    row("padded name", "ALM_1H_SP       ", {7, 0, 0, 0, 0}, true);
    row("other name", "ALM_6_SP", {7, 7, 7, 7, 7}, false);
    row("names are case-sensitive", "alm_1h_sp", {7, 0, 0, 0, 0}, false);
}

void TestCodec::deviationSetPoint() {
    QFETCH(QString, name);
    QFETCH(QList<int>, types);
    QFETCH(bool, expected);
    test::Fixture f;
    // Only alarms 1..5 are written; element 0 keeps whatever the fixture holds.
    for (int n = 1; n <= 5; ++n) f.app.current().KeyAlarmType[static_cast<std::size_t>(n)] = types.at(n - 1);
    // The Latin-1 bytes are kept in a named QByteArray so the string_view passed below points into
    // storage that lives until the call returns.
    const QByteArray latin = name.toLatin1();
    QCOMPARE(IsDeviationSetPoint(f.app.current(), std::string_view(latin.constData(), latin.size())),
             expected);
}

// LimitTo takes the high limit before the low one. Limits are inclusive; flag 1 means clamped to
// low, 2 clamped to high. With crossed limits high 0, low 5 the low test wins first: 3 becomes 5
// with flag 1, while 7 is not below 5 and becomes 0 with flag 2.
void TestCodec::clampToLimits_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("flag");
    QTest::newRow("inside") << 5 << 10 << 0 << 5 << 0;
    QTest::newRow("at high") << 10 << 10 << 0 << 10 << 0;
    QTest::newRow("at low") << 0 << 10 << 0 << 0 << 0;
    QTest::newRow("above") << 11 << 10 << 0 << 10 << 2;
    QTest::newRow("below") << -1 << 10 << 0 << 0 << 1;
    QTest::newRow("crossed limits, below low") << 3 << 0 << 5 << 5 << 1;
    QTest::newRow("crossed limits, above low") << 7 << 0 << 5 << 0 << 2;
}

void TestCodec::clampToLimits() {
    QFETCH(int, x);
    QFETCH(int, high);
    QFETCH(int, low);
    QFETCH(int, expected);
    QFETCH(int, flag);
    const LimitResult r = LimitTo(x, high, low);
    QCOMPARE(r.value, expected);
    QCOMPARE(int(r.flag), flag);
}

void TestCodec::format_data() {
    QTest::addColumn<Case>("c");
    QTest::addColumn<QString>("expected");
    // The Case is taken by value, so setting the value here leaves the caller's template unchanged
    // for later rows.
    const auto row = [](const char* tag, Case c, int value, const std::string& expected) {
        c.value = value;
        QTest::newRow(tag) << c << QString::fromStdString(expected);
    };

    // Type 0 rescales the raw word from the SV span 0..10000 onto the input range: 5000 gives
    // 4000, shown as 400.0, and -1 gives (-11998 + 5000) / 10000 floored, -1, so -2000 shows as
    // -200.0.
    const Case t0 = withType(0);
    row("0: range bottom", t0, 0, "-199.9");
    row("0: range top", t0, 10000, "999.9");
    row("0: middle", t0, 5000, "400.0");
    row("0: below the span floors", t0, -1, "-200.0");
    Case t0plain = t0;
    t0plain.dp = 0;
    t0plain.rangeLow = 0;
    t0plain.rangeHigh = 1000;
    row("0: half count rounds up", t0plain, 15, "2");
    row("0: below half count", t0plain, 14, "1");
    // 400000 * 1000 / 10000 is 40000, which the rescale limits to 32767.
    row("0: beyond the rescale limit", t0plain, 400000, "32767");
    Case t0zero = t0plain;
    t0zero.rangeHigh = 0;
    row("0: zero span shows the range bottom", t0zero, 7000, "0");

    // PVOF uses the tenth-of-span edges: SV span 10000 gives an input edge of 1000 and range span
    // 1000 an output edge of 100, so 999 and 1000 both show 100 while 2000 passes through as 200.
    Case pvof = withType(1);
    pvof.code = "PVOF";
    pvof.dp = 0;
    pvof.rangeLow = 0;
    pvof.rangeHigh = 1000;
    row("1 PVOF: tenth of span", pvof, 1000, "100");
    row("1 PVOF: inside", pvof, 999, "100");
    row("1 PVOF: beyond, unlimited", pvof, 2000, "200");
    row("1 PVOF: low tenth", pvof, -1000, "-100");
    row("1 PVOF: beyond low, unlimited", pvof, -2000, "-200");
    Case pvofOdd = pvof;
    pvofOdd.rangeHigh = 995;
    // With range 0..995, -1000 rescales to -99.5, rounds to -99, and as the exact lower edge is
    // pulled down to -100; under HYS1 the half-span edge is 5000, so -1000 is inside and stays
    // -99.
    row("1 PVOF: lower edge pulled to the rounded span", pvofOdd, -1000, "-100");
    Case devOdd = pvofOdd;
    devOdd.code = "HYS1";
    row("1 other code: half span rule leaves it", devOdd, -1000, "-99");
    Case dev = withType(1);
    // Other type 1 codes use the half-span rule: 5000 * 11998 / 10000 = 5999, shown as 599.9, with
    // no range offset because a deviation starts at zero.
    row("1: half span", dev, 5000, "599.9");
    row("1: lower half span", dev, -5000, "-599.9");
    Case devOddSpan = dev;
    devOddSpan.rangeHigh = 10000; // span 11999, made even
    // Range high 10000 makes the span 11999; -5000 is the exact lower edge and goes to -6000,
    // while -4999 rescales to -5998.3 and rounds to -5998.
    row("1: exact lower edge of an odd span", devOddSpan, -5000, "-600.0");
    row("1: next to the lower edge", devOddSpan, -4999, "-599.8");

    // For type 2 the display kind picks the scaling: kind 1 shows one decimal, kind 2 divides by
    // ten with halves up, kind 3 divides by ten and shows one decimal (12345 is 1234.5, rounded to
    // 1235, shown 123.5), kind 4 divides by ten and shows three decimals, and the rest show the
    // plain integer.
    row("2 kind 0", withType(2, 0), -12, "-12");
    row("2 kind 1", withType(2, 1), 1234, "123.4");
    row("2 kind 2 below half", withType(2, 2), 14, "1");
    row("2 kind 2 half", withType(2, 2), 15, "2");
    row("2 kind 2 floors negatives", withType(2, 2), -6, "-1");
    row("2 kind 3", withType(2, 3), 12345, "123.5");
    row("2 kind 4", withType(2, 4), 12345, "1.235");
    row("2 kind 5", withType(2, 5), 42, "42");
    row("2 kind 6", withType(2, 6), -42, "-42");
    row("2 kind 7", withType(2, 7), 7, "7");
    row("2 other kind", withType(2, 9), 1234, "1234");

    // Type 3 looks the value up in the list chosen by display kind; a value outside the list shows
    // as its number and a kind with no list shows a single blank.
    row("3 in table", withType(3, 14), 9, "PR40");
    row("3 last entry", withType(3, 3), 33, "END");
    row("3 beyond table", withType(3, 0), 2, "2");
    row("3 negative", withType(3, 0), -1, "-1");
    row("3 no table", withType(3, 40), 1, " ");

    // Type 5 shows minutes as hours.minutes with floored hours and a non-negative minute part: 90
    // is 1 h 30 min, 1.30, and -90 is -2 h plus 30 min, -200 + 30 = -170, shown -1.70.
    row("5 zero", withType(5), 0, "0.00");
    row("5 minutes only", withType(5), 59, "0.59");
    row("5 one hour", withType(5), 60, "1.00");
    row("5 hour and a half", withType(5), 90, "1.30");
    row("5 largest", withType(5), 5999, "99.59");
    row("5 negative", withType(5), -90, "-1.70");

    // Type 7 chooses by IsDeviationSetPoint: a deviation shows 1000 as 1199.8 rounded to 1200,
    // 120.0, an absolute one adds the range bottom, 1200 - 1999 = -799, shown -79.9.
    Case alarmDev = withType(7);
    alarmDev.name = "ALM_1H_SP";
    Case alarmAbs = withType(7);
    alarmAbs.name = "ALM_2H_SP";
    row("7 deviation", alarmDev, 1000, "120.0");
    row("7 absolute", alarmAbs, 1000, "-79.9");
    Case alarmTakeover = alarmAbs;
    alarmTakeover.name = "ALM_1H_SP";
    // Alarm 2 has type 12 here, which takes over alarm 1's set points and makes ALM_1H_SP absolute
    // despite alarm 1's type 7.
    alarmTakeover.alarmTypes = {0, 7, 12, 0, 0, 0};
    row("7 alarm 1 taken over by alarm 2", alarmTakeover, 1000, "-79.9");

    // Type 8 shows the low four hex digits upper-case and zero-padded, so 70000, hex 11170, shows
    // 1170 and -1 shows FFFF.
    row("8 byte", withType(8), 255, "00FF");
    row("8 last four digits", withType(8), 70000, "1170");
    row("8 minus one", withType(8), -1, "FFFF");
    row("8 ten", withType(8), 10, "000A");
    row("8 zero", withType(8), 0, "0000");

    // Type 9 shows the raw word with the station's decimal point; a count of 7 is unknown to the
    // formatter and falls back to plain digits.
    Case counts = withType(9);
    counts.dp = 2;
    row("9 two decimals", counts, -5, "-0.05");
    counts.dp = 0;
    row("9 plain", counts, 1234, "1234");
    counts.dp = 7;
    row("9 unknown decimals", counts, 1234, "1234");

    // Type 10 shows the low four bits, highest first, separated by blanks: 5 is 0 1 0 1 and 16
    // shows all zeros.
    row("10 five", withType(10), 5, "0 1 0 1");
    row("10 fifteen", withType(10), 15, "1 1 1 1");
    row("10 sixteen", withType(10), 16, "0 0 0 0");
    row("10 minus one", withType(10), -1, "1 1 1 1");

    // Type 15 shows station text chosen by the parameter's code; any other code shows an empty
    // string.
    Case typeCode = withType(15);
    typeCode.code = "PL01";
    row("15 type code", typeCode, 0, "WNK*" + std::string(18, ' '));
    Case serial = withType(15);
    serial.code = "SNO.";
    row("15 serial number", serial, 0, "A123" + std::string(6, ' '));
    row("15 other code", withType(15), 5, "");

    // Any other type, including unused ones up to 255, shows the plain signed integer.
    for (int type : {4, 6, 11, 12, 13, 14, 16, 255})
        row(qPrintable(QStringLiteral("%1 plain integer").arg(type)), withType(type), -42, "-42");
}

void TestCodec::format() {
    QFETCH(Case, c);
    QFETCH(QString, expected);
    test::Fixture f;
    setUp(f, c);
    QCOMPARE(FormatParamValue(f.app.current(), 1), expected);
}

// The number behind a shown engineering value, for those who draw it.
void TestCodec::counts_data() {
    QTest::addColumn<Case>("c");
    // ParamCounts gives the number in display units behind the shown text, or nothing; a row's
    // expected value of -99999 stands for nothing.
    QTest::addColumn<qint64>("expected"); // -99999: no counts
    const auto row = [](const char* tag, Case c, int value, qint64 expected) {
        c.value = value;
        QTest::newRow(tag) << c << expected;
    };
    row("0: range bottom", withType(0), 0, -1999);
    row("0: middle", withType(0), 5000, 4000);
    Case pvof = withType(1);
    pvof.code = "PVOF";
    pvof.dp = 0;
    pvof.rangeLow = 0;
    pvof.rangeHigh = 1000;
    row("1 PVOF: within a tenth of span", pvof, 999, 100);
    // A type 1 word of 1000 gives 1199.8 rounded to 1200, with no range bottom added.
    row("1: a deviation from zero, not from the range bottom", withType(1), 1000, 1200);
    Case deviation = withType(7);
    deviation.name = "ALM_H_SP"; // alarm 1, type 7: a deviation
    row("7: deviation set point", deviation, 1000, 1200);
    Case absolute = withType(7);
    absolute.name = "ALM_L_SP"; // alarm 2, type 0: absolute
    // An absolute set point adds the range bottom: 1200 - 1999 = -799.
    row("7: absolute set point", absolute, 1000, -799);
    row("9: counts as stored", withType(9), -1234, -1234);
    row("5: a time has none", withType(5), 90, -99999);
    row("3: a list entry has none", withType(3, 0), 1, -99999);
    row("6: a plain number has none", withType(6), 7, -99999);
}

void TestCodec::counts() {
    QFETCH(Case, c);
    QFETCH(qint64, expected);
    test::Fixture f;
    setUp(f, c);
    const std::optional<int64_t> counts = ParamCounts(f.app.current(), 1);
    QCOMPARE(counts.value_or(-99999), expected);
    // Asking for a parameter beyond LastIndex gives no counts rather than a number.
    QCOMPARE(ParamCounts(f.app.current(), 2), std::nullopt); // beyond LastIndex
    // Where counts exist, printing them with the station's decimal point must match the formatted
    // text exactly, which ties ParamCounts to FormatParamValue.
    if (counts) QCOMPARE(FormatByDecimalPoint(*counts, c.dp), FormatParamValue(f.app.current(), 1));
}

void TestCodec::parse_data() {
    QTest::addColumn<Case>("c");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("flag");
    // Rows take the Case by reference and add it unchanged, because parsing reads the stored value
    // only for the check that it was not overwritten.
    const auto row = [](const char* tag, const Case& c, const char* text, int expected, int flag) {
        QTest::newRow(tag) << c << QString::fromLatin1(text) << expected << flag;
    };

    // Absolute values: SV limits 0..10000 unless the kind says otherwise.
    const Case t0 = withType(0);
    // 400.0 is 4000 tenths, and (4000 + 1999) * 10000 / 11998 gives 5000; results outside the SV
    // limits are clamped and flagged as LimitTo does.
    row("0: middle", t0, "400.0", 5000, 0);
    row("0: range bottom", t0, "-199.9", 0, 0);
    row("0: range top", t0, "999.9", 10000, 0);
    row("0: above SV high", t0, "1500.0", 10000, 2);
    row("0: below SV low", t0, "-300", 0, 1);
    // Typed text becomes counts with halves to even: 400.05 is 4000.5 counts, giving 4000 and
    // 5000, while 400.15 is 4001.5, giving 4002 and 6001 * 10000 / 11998 = 5001.7, rounded to
    // 5002.
    row("0: count half to even, down", t0, "400.05", 5000, 0);
    row("0: count half to even, up", t0, "400.15", 5002, 0);
    Case t0own = t0;
    t0own.low = 0;
    t0own.high = 8000;
    t0own.svHigh = 20000;
    // Kind 0 limits by the station's SV limits, so own high 8000 is ignored and 999.9 reaches
    // 10000.
    row("0 kind 0: SV limits, not its own", t0own, "999.9", 10000, 0);
    t0own.displayKind = 1;
    row("0 kind 1: its own limits", t0own, "999.9", 8000, 2);
    t0own.svHigh = 3000;
    // With kind 1 its own limits apply: 500.0 gives 6999 * 10000 / 11998 = 5833, inside 0..8000,
    // though SV high is 3000; a limit source of ? switches back to SV limits and clamps to 3000.
    row("0 kind 1: SV limits ignored", t0own, "500.0", 5833, 0);
    t0own.limitSource = '?';
    row("0 kind 1 with ?: SV limits", t0own, "500.0", 3000, 2);
    Case t0zero = t0;
    t0zero.rangeLow = t0zero.rangeHigh = 100;
    // A zero range span rescales to 32767, which the SV high of 10000 clamps with flag 2.
    row("0: zero span", t0zero, "5", 10000, 2);

    // Deviations: own limits -10000..10000.
    Case t1 = withType(1);
    t1.low = -10000;
    t1.high = 10000;
    // Deviations rescale from zero: 10.0 is 100 tenths, times 10000 / 11998, 83.3, so 83.
    row("1: inside", t1, "10.0", 83, 0);
    // Counts beyond four digits are first cut to 9999 or -1999 with flag 2 or 1: 9999 * 10000 /
    // 11998 = 8333.9 gives 8334, and -1999 gives -1666.
    row("1: over four digits", t1, "1000.0", 8334, 2);
    row("1: under four digits", t1, "-200.0", -1666, 1);
    Case t1high = t1;
    t1high.low = 9000;
    // 8334 is below the low limit 9000, so the clamp's flag 1 replaces the flag 2 from the
    // four-digit cut.
    row("1: limit flag wins over the four-digit flag", t1high, "1000.0", 9000, 1);
    Case t1odd = t1;
    t1odd.dp = 0;
    t1odd.rangeLow = 0;
    t1odd.rangeHigh = 999;
    // Range 0..999 has span 999; 500 is its half-span edge, so the result is pulled to the SV edge
    // 5000 instead of 5005, while 100 gives 100 * 10000 / 999 = 1001.
    row("1: half span of an odd span", t1odd, "500", 5000, 0);
    row("1: inside an odd span", t1odd, "100", 1001, 0);
    Case pvof = t1odd;
    pvof.code = "PVOF";
    // For PVOF the span 999 is rounded to 1000 with a tenth of 100, so 100 maps to the edge 1000;
    // 150 gives 1501.5, rounded to 1502.
    row("1 PVOF: tenth of span", pvof, "100", 1000, 0);
    row("1 PVOF: low tenth", pvof, "-100", -1000, 0);
    row("1 PVOF: beyond a tenth", pvof, "150", 1502, 0);
    Case t1zero = t1;
    t1zero.rangeLow = t1zero.rangeHigh = 100;
    row("1: zero span", t1zero, "5", 10000, 2);

    // Plain numbers with a scale, halves to even.
    row("2 kind 0 half down", withType(2, 0), "2.5", 2, 0);
    row("2 kind 0 half up", withType(2, 0), "3.5", 4, 0);
    row("2 kind 0 negative half", withType(2, 0), "-2.5", -2, 0);
    row("2 kind 0 negative half up", withType(2, 0), "-3.5", -4, 0);
    row("2 kind 0 above half", withType(2, 0), "2.51", 3, 0);
    row("2 kind 0 zero half", withType(2, 0), "0.5", 0, 0);
    row("2 kind 1 half up", withType(2, 1), "12.35", 124, 0);
    row("2 kind 1 half down", withType(2, 1), "12.25", 122, 0);
    // 0.15 is treated as an exact decimal half, 1.5, and goes to the even 2.
    row("2 kind 1 exact decimal half", withType(2, 1), "0.15", 2, 0);
    row("2 kind 2 tens", withType(2, 2), "2", 20, 0);
    row("2 kind 2 half", withType(2, 2), "1.45", 14, 0);
    row("2 kind 3 hundreds", withType(2, 3), "1.235", 124, 0);
    row("2 kind 4 ten thousands", withType(2, 4), "1.23455", 12346, 0);
    row("2 kind 4 half to zero", withType(2, 4), "0.00005", 0, 0);
    row("2 kind 5", withType(2, 5), "7", 7, 0);
    row("2 other kind", withType(2, 9), "7.5", 8, 0);
    Case t2lim = withType(2);
    t2lim.low = 0;
    t2lim.high = 100;
    row("2 at high", t2lim, "100", 100, 0);
    row("2 above high", t2lim, "101", 100, 2);
    row("2 below low", t2lim, "-1", 0, 1);
    // Values far beyond 32 bits still clamp to the limits with the right flag instead of wrapping.
    row("2 far beyond 32 bits", t2lim, "99999999999", 100, 2);
    row("2 far below 32 bits", t2lim, "-1e30", 0, 1);

    row("3 entry", withType(3, 14), "2", 2, 0);
    row("3 half to even", withType(3, 14), "2.5", 2, 0);

    // Type 5 text reads as hours and minutes: 1.30 is 60 + 30 = 90, 1.75 is 60 + 75 = 135, and
    // 0.455 is 45.5 minutes, to even 46.
    row("5 hour and a half", withType(5), "1.30", 90, 0);
    row("5 minutes", withType(5), "0.45", 45, 0);
    row("5 one hour", withType(5), "1.00", 60, 0);
    row("5 minutes beyond 59 taken as typed", withType(5), "1.75", 135, 0);
    row("5 half minute to even", withType(5), "0.455", 46, 0);
    row("5 negative", withType(5), "-1.70", -90, 0);

    Case devAlarm = withType(7);
    devAlarm.name = "ALM_1H_SP";
    devAlarm.low = -5000;
    devAlarm.high = 10000;
    row("7 deviation", devAlarm, "120.0", 1000, 0);
    row("7 negative deviation", devAlarm, "-100.0", -833, 0);
    // Type 7 deviations get the same four-digit cut as type 1, giving 8334 and -1666, but the flag
    // is not reported.
    row("7 deviation over four digits, no flag", devAlarm, "1000.0", 8334, 0);
    row("7 deviation under four digits, no flag", devAlarm, "-800.0", -1666, 0);
    devAlarm.low = -1000;
    // -150.0 rescales to -1250, and the low limit -1000 clamps it with flag 1.
    row("7 deviation below its low limit", devAlarm, "-150.0", -1000, 1);
    Case absAlarm = devAlarm;
    absAlarm.name = "ALM_2H_SP";
    absAlarm.low = 500;
    // Absolute set points use the SV limits 0..10000, not the own low 500, so -199.9 reaches 0
    // without a flag.
    row("7 absolute bottom, low limit 0 not its own", absAlarm, "-199.9", 0, 0);
    row("7 absolute under four digits", absAlarm, "-200.0", 0, 1);
    row("7 absolute over four digits", absAlarm, "1000.0", 10000, 2);
    Case absSmall = absAlarm;
    absSmall.dp = 0;
    absSmall.rangeLow = 0;
    absSmall.rangeHigh = 1000;
    absSmall.low = -5000;
    // -100 on range 0..1000 rescales to -1000, which the SV low 0 clamps with flag 1.
    row("7 absolute below range", absSmall, "-100", 0, 1);

    Case hex = withType(8);
    hex.low = 0;
    hex.high = 65535;
    // Hex text is read case-insensitively, optionally after &h, as an unsigned word, so 8000 is
    // 32768.
    row("8 byte", hex, "00FF", 255, 0);
    row("8 lower case", hex, "ffff", 65535, 0);
    row("8 with prefix", hex, "&hFF", 255, 0);
    row("8 upper half unsigned", hex, "8000", 32768, 0);
    row("8 five digits", hex, "11170", 65535, 2);
    Case signedHex = hex;
    signedHex.low = -32768;
    signedHex.high = 32767;
    // FFFF reads as 65535, not -1, so signed limits clamp it to 32767 with flag 2.
    row("8 upper half against signed limits", signedHex, "FFFF", 32767, 2);

    Case counts = withType(9);
    counts.dp = 2;
    // Type 9 reads text with the station's decimal point and halves to even: 1.235 is 123.5,
    // giving 124, and at dp 0 12.5 gives 12.
    row("9 half up", counts, "1.235", 124, 0);
    row("9 half down", counts, "1.225", 122, 0);
    row("9 negative", counts, "-0.05", -5, 0);
    counts.dp = 0;
    row("9 plain half", counts, "12.5", 12, 0);
    counts.dp = 7;
    row("9 unknown decimals read plain", counts, "12", 12, 0);

    Case flags = withType(10);
    flags.low = 0;
    flags.high = 15;
    row("10 five", flags, "5", 5, 0);
    row("10 above", flags, "16", 15, 2);

    row("6 plain", withType(6), "42", 42, 0);
    row("6 blanks around", withType(6), " 42 ", 42, 0);
    // Blanks around the number are ignored and empty text reads as 0 with no flag.
    row("6 empty text", withType(6), "", 0, 0);
}

void TestCodec::parse() {
    QFETCH(Case, c);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(int, flag);
    test::Fixture f;
    setUp(f, c);
    const LimitResult r = ParseParamValue(f.app.current(), text, 1);
    QCOMPARE(r.value, expected);
    QCOMPARE(int(r.flag), flag);
    // Parsing returns the limited word but leaves the stored value as it was.
    QCOMPARE(f.app.current().Params[1].Value, c.value); // only the SV commit stores
    QCOMPARE(f.app.current().Params[0].Value, 77);
}

void TestCodec::svValueStoredWhileEditing_data() {
    QTest::addColumn<int>("displayKind");
    QTest::addColumn<int>("limitSource");
    QTest::addColumn<int>("editing");
    QTest::addColumn<int>("stored");
    // The fourth argument of ParseParamValue marks an SV commit; only kind 1 with limit source ?
    // stores the limited result into the parameter during one.
    QTest::newRow("SV commit stores the limited value") << 1 << int('?') << 1 << 10000;
    QTest::newRow("not while another code is committed") << 1 << int('?') << 0 << -3;
    QTest::newRow("not for values without ?") << 1 << 0 << 1 << -3;
    QTest::newRow("not for other kinds") << 0 << int('?') << 1 << -3;
}

void TestCodec::svValueStoredWhileEditing() {
    QFETCH(int, displayKind);
    QFETCH(int, limitSource);
    QFETCH(int, editing);
    QFETCH(int, stored);
    test::Fixture f;
    Case c = withType(0, displayKind);
    c.limitSource = static_cast<char>(limitSource);
    c.value = -3;
    setUp(f, c);
    const int32_t r = ParseParamValue(f.app.current(), QStringLiteral("1500.0"), 1, editing == 1).value;
    // The SV limits cut 1500.0 to 10000; with kind 1 and no ?, the wide own limits let (15000 +
    // 1999) * 10000 / 11998 = 14168 through.
    QCOMPARE(r, limitSource == '?' || displayKind != 1 ? 10000 : 14168);
    QCOMPARE(f.app.current().Params[1].Value, stored);
}

void TestCodec::localeDecimalSeparator() {
    test::Fixture f;
    setUp(f, withType(2, 1));
    // A copy of the default locale, put back after the German rows so later tests parse with it.
    const QLocale saved;
    QCOMPARE(ParseParamValue(f.app.current(), QStringLiteral("1.5"), 1).value, 15);
    // Here the comma is no decimal separator, so only 1 is read and kind 1 makes it 10.
    QCOMPARE(ParseParamValue(f.app.current(), QStringLiteral("1,5"), 1).value, 10); // not a separator here
    // Under a German default locale the comma is the decimal separator, and the point still works.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(ParseParamValue(f.app.current(), QStringLiteral("1,5"), 1).value, 15);
    QCOMPARE(ParseParamValue(f.app.current(), QStringLiteral("1.5"), 1).value,
             15); // the point is always accepted
    QCOMPARE(FormatParamValue(f.app.current(), 1),
             QStringLiteral("0.0")); // shown with a point whatever the locale
    QLocale::setDefault(saved);
}

void TestCodec::roundTrip_data() {
    QTest::addColumn<Case>("c");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Kind 1 uses the own limits, and SV limits this wide would not cut anything either, so every
    // word in the sweep must read back unchanged.
    Case t0 = withType(0, 1);
    t0.svLow = -32767;
    t0.svHigh = 32767;
    QTest::newRow("0 over a wide range") << t0 << 0 << 10000;
    Case t1 = withType(1);
    // Typed deviations stop at -199.9, the display's lowest value.
    QTest::newRow("1 over a wide span") << t1 << -1666 << 5000;
    Case pvof = t1;
    pvof.code = "PVOF";
    // PVOF words round-trip only within the tenth-of-span edges, -1000..1000.
    QTest::newRow("1 PVOF over a tenth") << pvof << -1000 << 1000;
    Case t7 = withType(7);
    t7.name = "ALM_2H_SP";
    t7.low = 0;
    t7.high = 10000;
    QTest::newRow("7 absolute") << t7 << 0 << 10000;
    t7.name = "ALM_1H_SP";
    t7.low = -5000;
    t7.high = 5000;
    QTest::newRow("7 deviation") << t7 << -1666 << 5000;
    Case t9 = withType(9);
    t9.dp = 3;
    QTest::newRow("9 three decimals") << t9 << -1999 << 9999;
    QTest::newRow("2 kind 1") << withType(2, 1) << -1999 << 9999;
    QTest::newRow("2 kind 4 in steps of ten") << withType(2, 4) << -1000 << 1000;
    // Negative minute counts down to -120 must round-trip through the floored-hour form such as
    // -1.70.
    QTest::newRow("5") << withType(5) << -120 << 5999;
    Case hex = withType(8);
    hex.low = 0;
    hex.high = 65535;
    QTest::newRow("8") << hex << 0 << 65535;
}

// Whatever is shown reads back as the same raw word where the shown text can
// tell raw words apart.
void TestCodec::roundTrip() {
    QFETCH(Case, c);
    QFETCH(int, from);
    QFETCH(int, to);
    test::Fixture f;
    setUp(f, c);
    // Kind 4 shows a tenth of the word, so its last digit is lost and only multiples of ten can
    // read back the same.
    const int step = (c.dataType == 2 && c.displayKind == 4) ? 10 : 1;
    for (int v = from; v <= to; v += step) {
        f.app.current().Params[1].Value = v;
        const QString text = FormatParamValue(f.app.current(), 1);
        const int32_t back = ParseParamValue(f.app.current(), text, 1).value;
        // Reports the first word that fails, with its shown text and the word it read back as, and
        // stops the sweep.
        if (back != v)
            QFAIL(qPrintable(QStringLiteral("%1 shown as %2 reads back as %3").arg(v).arg(text).arg(back)));
    }
}

void TestCodec::indexOutsideTable() {
    test::Fixture f;
    setUp(f, withType(6));
    StationRecord& s = f.app.current();
    // Index 2 lies beyond LastIndex 1, so calls on it must return nothing, and this value must
    // stay 55.
    s.Params[2].Value = 55; // beyond LastIndex: not a parameter
    // Negative indexes, indexes beyond LastIndex and extreme ints all give an empty string, and
    // parsing gives value 0 with flag 0.
    for (int index : {-1, 2, 500, 501, INT_MAX, INT_MIN}) {
        QCOMPARE(FormatParamValue(f.app.current(), index), QString());
        const LimitResult r = ParseParamValue(f.app.current(), QStringLiteral("12"), index);
        QCOMPARE(r.value, 0);
        QCOMPARE(int(r.flag), 0);
    }
    // Even with LastIndex far too large, index 500 is still inside the table and 501 outside.
    s.LastIndex = 30000; // a broken count still keeps to the table
    s.Params[500].DataType = 6;
    s.Params[500].Value = 3;
    QCOMPARE(FormatParamValue(f.app.current(), 500), QStringLiteral("3"));
    QCOMPARE(FormatParamValue(f.app.current(), 501), QString());
    // A negative LastIndex leaves no valid parameter at all, not even index 0.
    s.LastIndex = -5;
    QCOMPARE(FormatParamValue(f.app.current(), 0), QString());
    QCOMPARE(s.Params[2].Value, 55);
}

// Each record converts in its own key settings, and neither call touches the
// other record: a set from one controller can stand beside another's.
void TestCodec::twoStationsSideBySide() {
    StationRecord left;
    StationRecord right;
    Case c = withType(9);
    c.value = 1234;
    // The high limit 1000 lets left's 12.5 through as 125 but clamps right's 1250 with flag 2.
    c.high = 1000;
    setUp(left, c);
    c.dp = 2;
    c.value = 1234;
    setUp(right, c);

    QCOMPARE(FormatParamValue(left, 1), QStringLiteral("123.4"));
    QCOMPARE(FormatParamValue(right, 1), QStringLiteral("12.34"));
    QCOMPARE(ParseParamValue(left, QStringLiteral("12.5"), 1), (LimitResult{125, 0}));
    QCOMPARE(ParseParamValue(right, QStringLiteral("12.5"), 1), (LimitResult{1000, 2}));
    // At one decimal -0.05 is -0.5 counts, which halves to the even 0; at two decimals it is
    // exactly -5.
    QCOMPARE(ParseParamValue(left, QStringLiteral("-0.05"), 1), (LimitResult{0, 0}));
    QCOMPARE(ParseParamValue(right, QStringLiteral("-0.05"), 1), (LimitResult{-5, 0}));
    // Neither record's stored values change, neither the target nor the bystander.
    for (const StationRecord* s : {&left, &right}) {
        QCOMPARE(s->Params[1].Value, 1234);
        QCOMPARE(s->Params[0].Value, 77);
    }
}

// Creates a QCoreApplication without a GUI and runs every TestCodec slot; the moc output included
// below supplies the meta-object this Q_OBJECT class needs.
QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
