// The program's shape from a station's values: where each step's ramp and soak
// begin and end, at which level, where the program ends, and how times and
// levels read in the station's units.

#include "ProgramFixture.h"

#include <QTest>

using namespace wnk;
using namespace wnk::chart;
using test::Program;
using test::ProgramFixture;

namespace {

// "time@level" of every point, in the chart's own texts.
QString pointsText(const ProgramChart& chart) {
    // Uses the chart's own time and level texts, so the expected strings read in station units.
    QStringList out;
    for (const ChartPoint& p : chart.points()) out << chart.timeText(p.time) + '@' + chart.levelText(p.level);
    return out.join(' ');
}

} // namespace

class TestProgramChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometry_data();
    void geometry();
    void stepsFollowEachOther();
    void hover_data();
    void hover();
    void units_data();
    void units();
    void guaranteedSoakWidensTheLevels();
    void timesTheControllerCannotHold();
    void tickStep_data();
    void tickStep();
};

void TestProgramChart::geometry_data() {
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("caption");

    Program all;
    all.startCounts = 0;
    // Each step ramps 10.0 higher in 10 and soaks 20, so 16 steps take 16 * 30 = 480 units, or
    // 8:00, and give 33 points: the start plus two per step.
    for (int n = 1; n <= 16; ++n) all.steps += QStringLiteral("%1/10/20 ").arg(100 * n);
    QTest::newRow("all sixteen steps")
        << all
        << "0:00@0.0 0:10@10.0 0:30@10.0 0:40@20.0 1:00@20.0 1:10@30.0 1:30@30.0 1:40@40.0 2:00@40.0 "
           "2:10@50.0 2:30@50.0 2:40@60.0 3:00@60.0 3:10@70.0 3:30@70.0 3:40@80.0 4:00@80.0 4:10@90.0 "
           "4:30@90.0 4:40@100.0 5:00@100.0 5:10@110.0 5:30@110.0 5:40@120.0 6:00@120.0 6:10@130.0 "
           "6:30@130.0 6:40@140.0 7:00@140.0 7:10@150.0 7:30@150.0 7:40@160.0 8:00@160.0"
        << "Pattern 0, 16 steps, 8:00 h:mm, start from SV 0.0 °C, end: rES";

    // Step 4 has no time, so step 5 is never reached however it is set.
    Program third;
    third.steps = "1500/30/60 1500/0/45 800/90/0 0/0/0 9000/10/10";
    QTest::newRow("ends at step 3")
        << third << "0:00@25.0 0:30@150.0 1:30@150.0 1:30@150.0 2:15@150.0 3:45@80.0 3:45@80.0"
        << "Pattern 0, 3 steps, 3:45 h:mm, start from SV 25.0 °C, end: rES";
    // The numbers stay the same and only the time-unit label changes, to m:ss.
    Program seconds = third;
    seconds.timeUnit = 1;
    QTest::newRow("ends at step 3, mm.ss")
        << seconds << "0:00@25.0 0:30@150.0 1:30@150.0 1:30@150.0 2:15@150.0 3:45@80.0 3:45@80.0"
        << "Pattern 0, 3 steps, 3:45 m:ss, start from SV 25.0 °C, end: rES";

    Program jump;
    jump.steps = "1000/60/30 2000/0/30 500/15/0";
    QTest::newRow("a zero ramp jumps")
        << jump << "0:00@25.0 1:00@100.0 1:30@100.0 1:30@200.0 2:00@200.0 2:15@50.0 2:15@50.0"
        << "Pattern 0, 3 steps, 2:15 h:mm, start from SV 25.0 °C, end: rES";

    Program below;
    below.rangeLow = -1999;
    below.startCounts = -1999;
    // With one decimal, -1999 counts read as -199.9; the last ramp of 1 ends at 0:41.
    below.steps = "-500/20/10 -1999/5/5 0/1/0";
    QTest::newRow("negative set values")
        << below << "0:00@-199.9 0:20@-50.0 0:30@-50.0 0:35@-199.9 0:40@-199.9 0:41@0.0 0:41@0.0"
        << "Pattern 0, 3 steps, 0:41 h:mm, start from SV -199.9 °C, end: rES";

    const char* decimalPoints[] = {"0:00@250 1:00@1500 2:00@1500 2:30@-5 2:30@-5",
                                   "0:00@25.0 1:00@150.0 2:00@150.0 2:30@-0.5 2:30@-0.5",
                                   "0:00@2.50 1:00@15.00 2:00@15.00 2:30@-0.05 2:30@-0.05",
                                   "0:00@0.250 1:00@1.500 2:00@1.500 2:30@-0.005 2:30@-0.005"};
    // The same counts (start 250, 1500 and -5) are shown with 0 to 3 decimals; the range bottom of
    // -1000 keeps -5 inside the range, and the empty caption skips the caption check.
    for (int d = 0; d <= 3; ++d) {
        Program p;
        p.decimals = d;
        p.rangeLow = -1000;
        p.steps = "1500/60/60 -5/30/0";
        QTest::newRow(qPrintable(QStringLiteral("decimal point %1").arg(d))) << p << decimalPoints[d] << "";
    }

    Program pv = third;
    // The points are the same as for an SV start, including the first level; only the flag and the
    // caption change.
    pv.pvStart = true;
    QTest::newRow("start from PV")
        << pv << "0:00@25.0 0:30@150.0 1:30@150.0 1:30@150.0 2:15@150.0 3:45@80.0 3:45@80.0"
        << "Pattern 0, 3 steps, 3:45 h:mm, start from PV, end: rES";

    Program none;
    // Step 1 has no time, so step 2 is never reached and only the start point remains.
    none.steps = "1500/0/0 800/30/30";
    QTest::newRow("no steps") << none << "0:00@25.0"
                              << "Pattern 0, no steps";

    Program longest;
    // A time of 5999 is shown as 99:59, and three such times add up to 17997 units, or 299:57, so
    // hours do not wrap.
    longest.steps = "100/5999/5999 200/5999/0";
    QTest::newRow("the longest times")
        << longest << "0:00@25.0 99:59@10.0 199:58@10.0 299:57@20.0 299:57@20.0"
        << "Pattern 0, 2 steps, 299:57 h:mm, start from SV 25.0 °C, end: rES";
}

void TestProgramChart::geometry() {
    QFETCH(Program, program);
    QFETCH(QString, points);
    QFETCH(QString, caption);
    ProgramFixture fx;
    // Without the shipped definitions, no parameter code could be found.
    QVERIFY(fx.loaded);
    fx.apply(program);
    const ProgramChart chart = ReadProgramChart(fx.station());
    QCOMPARE(pointsText(chart), points);
    QCOMPARE(chart.startFromPv, program.pvStart);
    // The last point always sits at the end time.
    QCOMPARE(chart.points().back().time, chart.endTime);
    if (!caption.isEmpty()) QCOMPARE(chart.caption(), caption);
}

// Each step begins where the one before ended, at its level.
void TestProgramChart::stepsFollowEachOther() {
    ProgramFixture fx;
    QVERIFY(fx.loaded);
    Program p;
    p.steps = "1500/30/60 1500/0/45 800/90/0";
    fx.apply(p);
    const ProgramChart chart = ReadProgramChart(fx.station());
    QCOMPARE(chart.steps.size(), std::size_t(3));
    // Step 1 starts at FNSV, which is the default of 250 counts.
    QCOMPARE(chart.steps[0].fromLevel, 250);
    for (std::size_t i = 1; i < chart.steps.size(); ++i) {
        QCOMPARE(chart.steps[i].number, int(i) + 1);
        QCOMPARE(chart.steps[i].start, chart.steps[i - 1].end);
        QCOMPARE(chart.steps[i].fromLevel, chart.steps[i - 1].level);
    }
    // Step 3 has a ramp and no soak, and step 4, with no time, adds no step.
    QCOMPARE(chart.steps[2].rampTime(), 90);
    QCOMPARE(chart.steps[2].soakTime(), 0);
}

void TestProgramChart::hover_data() {
    QTest::addColumn<int>("timeUnit");
    QTest::addColumn<double>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside the first ramp") << 0 << 10.0 << "Step 1: SV 150.0 °C, ramp 0:30, soak 1:00 (h:mm)";
    // At 90, step 1's soak ends exactly where step 2 begins, and the earlier step is returned.
    QTest::newRow("where two steps meet") << 0 << 90.0 << "Step 1: SV 150.0 °C, ramp 0:30, soak 1:00 (h:mm)";
    QTest::newRow("a soak without ramp") << 0 << 100.0 << "Step 2: SV 150.0 °C, ramp 0:00, soak 0:45 (h:mm)";
    // 225 is the end time itself, so it still belongs to step 3.
    QTest::newRow("the last moment") << 1 << 225.0 << "Step 3: SV 80.0 °C, ramp 1:30, soak 0:00 (m:ss)";
    // Times outside 0..225 return no step, which is shown as empty text.
    QTest::newRow("after the end") << 0 << 225.5 << "";
    QTest::newRow("before the start") << 0 << -0.5 << "";
}

void TestProgramChart::hover() {
    QFETCH(int, timeUnit);
    QFETCH(double, time);
    QFETCH(QString, text);
    ProgramFixture fx;
    QVERIFY(fx.loaded);
    Program p;
    p.timeUnit = timeUnit;
    p.steps = "1500/30/60 1500/0/45 800/90/0";
    fx.apply(p);
    const ProgramChart chart = ReadProgramChart(fx.station());
    const ChartStep* step = chart.stepAt(time);
    // A null step is compared as an empty string.
    QCOMPARE(step ? chart.stepText(*step) : QString(), text);
}

void TestProgramChart::units_data() {
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("pvUnit");
    QTest::addColumn<QString>("unit");
    // Input types 1, 3 and 14 take their unit from :PVU, while 15 and 19 get no unit even with
    // :PVU set to 1.
    QTest::newRow("thermocouple, C") << 3 << 0 << "°C";
    QTest::newRow("RTD, F") << 1 << 1 << "°F";
    QTest::newRow("the last sensor input") << 14 << 0 << "°C";
    QTest::newRow("0-5 V: no temperature") << 15 << 0 << "";
    QTest::newRow("0-100 mV, F set") << 19 << 1 << "";
}

void TestProgramChart::units() {
    QFETCH(int, inputType);
    QFETCH(int, pvUnit);
    QFETCH(QString, unit);
    ProgramFixture fx;
    QVERIFY(fx.loaded);
    Program p;
    p.steps = "1500/30/60";
    fx.apply(p);
    // This overrides the thermocouple input type that apply sets.
    fx.station().KeyInputType = inputType;
    fx.set(":PVU", pvUnit);
    const ProgramChart chart = ReadProgramChart(fx.station());
    QCOMPARE(chart.unit, unit);
    QVERIFY(chart.stepText(chart.steps.front())
                .startsWith("Step 1: SV 150.0" + (unit.isEmpty() ? "" : ' ' + unit) + ','));
}

// With guaranteed soak the chart shows the band PV must keep to, so the level
// axis must hold it; without, only the set values count.
void TestProgramChart::guaranteedSoakWidensTheLevels() {
    ProgramFixture fx;
    QVERIFY(fx.loaded);
    Program p;
    p.steps = "1500/30/60 800/30/60";
    fx.apply(p);
    fx.set("GS=L", -125); // span units: 10000 counts over 10000 units
    fx.set("GS=H", 300);
    fx.set("GSOK", 0);
    ProgramChart chart = ReadProgramChart(fx.station());
    // Without guaranteed soak, the start at 250 is the lowest level and 1500 the highest.
    QCOMPARE(chart.lowestLevel(), 250);
    QCOMPARE(chart.highestLevel(), 1500);
    fx.set("GSOK", 1);
    // Moving the start up to 900 keeps it inside the widened band, so the lowest level comes from
    // step 2's 800 minus 125.
    fx.set("FNSV", 900);
    chart = ReadProgramChart(fx.station());
    QVERIFY(chart.guaranteedSoak);
    QCOMPARE(chart.soakBandLow, -125);
    QCOMPARE(chart.soakBandHigh, 300);
    QCOMPARE(chart.lowestLevel(), 800 - 125);
    QCOMPARE(chart.highestLevel(), 1500 + 300);
    // Band edges are shown as levels with one decimal: -125 as -12.5 and 300 as 30.0.
    QVERIFY(chart.caption().endsWith(", guaranteed soak -12.5 to 30.0"));
}

// A raw time below zero (a damaged memory image) counts as no time.
void TestProgramChart::timesTheControllerCannotHold() {
    ProgramFixture fx;
    QVERIFY(fx.loaded);
    Program p;
    p.steps = "1500/30/60 800/30/60";
    fx.apply(p);
    fx.set(StepRampCode(2), -30);
    fx.set(StepSoakCode(2), -1);
    // Step 2 counts as having no time, so the program ends after step 1 with its three points.
    QCOMPARE(pointsText(ReadProgramChart(fx.station())), QStringLiteral("0:00@25.0 0:30@150.0 1:30@150.0"));
}

void TestProgramChart::tickStep_data() {
    QTest::addColumn<qint64>("range");
    QTest::addColumn<int>("maxTicks");
    QTest::addColumn<bool>("sixtyBased");
    QTest::addColumn<qint64>("step");
    // Level steps come from the 1, 2, 5 series: 1000 over at most 10 ticks gives 100, but 1001
    // would need 11 ticks, so it gives 200; 3000 over at most 7 ticks gives 500.
    QTest::newRow("levels, 1 2 5") << qint64(1000) << 10 << false << qint64(100);
    QTest::newRow("levels, just over") << qint64(1001) << 10 << false << qint64(200);
    QTest::newRow("levels, small") << qint64(7) << 10 << false << qint64(1);
    QTest::newRow("levels, to 5") << qint64(3000) << 7 << false << qint64(500);
    // Sixty-based steps: 120 over at most 8 ticks gives 15, and 7200 over at most 10 gives 900,
    // that is 8 ticks; 190000 needs at least 19000 per tick and gives 36000.
    QTest::newRow("times, quarters") << qint64(120) << 8 << true << qint64(15);
    QTest::newRow("times, whole units") << qint64(600) << 10 << true << qint64(60);
    QTest::newRow("times, half a day") << qint64(7200) << 10 << true << qint64(900);
    QTest::newRow("times, beyond 30 units") << qint64(190000) << 10 << true << qint64(36000);
    // A range of zero still gives a step of 1, never 0.
    QTest::newRow("nothing to show") << qint64(0) << 5 << true << qint64(1);
}

void TestProgramChart::tickStep() {
    QFETCH(qint64, range);
    QFETCH(int, maxTicks);
    QFETCH(bool, sixtyBased);
    QFETCH(qint64, step);
    QCOMPARE(TickStep(range, maxTicks, sixtyBased), step);
}

// No test here paints or measures fonts, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestProgramChart)
#include "tst_programchart.moc"
