/*
 * Builds a ProgramChart from a station's parameter values and formats its texts and axis steps.
 * ReadProgramChart reads the options by parameter code, then walks steps from 1 on, each starting
 * where the last one ended in time and level, until a step has neither ramp nor soak or
 * kProgramSteps are read. points, lowestLevel and highestLevel derive the profile and its range
 * from those steps, the text methods format counts with the decimals and times as two sixty-based
 * parts, and TickStep picks an axis's tick distance.
 */
#include "chart/ProgramChart.h"

#include "model/StationTable.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QStringList>

#include <algorithm>
#include <string>

namespace wnk::chart {

namespace {

// Input types from 15 on are linear (voltage, current): their values have no
// temperature unit.
constexpr int32_t kFirstLinearInput = 15;
constexpr int32_t kDigitalInputPattern = 7;

const ParamRecord* find(const StationRecord& s, const QString& code) {
    const int p = FindParamByCode(s, code.toStdString());
    // Only an index IsParamIndex accepts is used; any other gives nullptr.
    return IsParamIndex(s, p) ? &s.Params[static_cast<std::size_t>(p)] : nullptr;
}

int32_t valueOf(const StationRecord& s, const QString& code) {
    const ParamRecord* p = find(s, code);
    // A parameter not found reads as 0, so, for example, a missing TIMU gives hours and minutes.
    return p ? p->Value : 0;
}

int32_t countsOf(const StationRecord& s, const QString& code) {
    const int p = FindParamByCode(s, code.toStdString());
    // The value as counts, not the stored value; no result reads as 0.
    return static_cast<int32_t>(ParamCounts(s, p).value_or(0));
}

// A time the controller cannot hold counts as none.
int64_t timeOf(const StationRecord& s, const QString& code) {
    // A negative time becomes 0, so a step whose times are both negative ends the program.
    return std::max(0, valueOf(s, code));
}

QString stepCode(int n, const char* below10, const char* from10) {
    // For step 3 StepRampCode gives "TM3R", for step 12 "T12R".
    return n < 10 ? QString::fromLatin1(below10).arg(n) : QString::fromLatin1(from10).arg(n);
}

// The CONT option pair's captions (the list shows "Con" and "rES" alike).
QString endModeText(int32_t value) {
    switch (value) {
    case 0:
        return QStringLiteral("rES");
    case 1:
        return QStringLiteral("Con");
    case 2:
        return QStringLiteral("ini");
    default:
        return QString::number(value);
    }
}

} // namespace

QString StepSetValueCode(int n) {
    return stepCode(n, "SV=%1", "SV%1");
}
QString StepRampCode(int n) {
    return stepCode(n, "TM%1R", "T%1R");
}
QString StepSoakCode(int n) {
    return stepCode(n, "TM%1S", "T%1S");
}

ProgramChart ReadProgramChart(const StationRecord& s) {
    ProgramChart chart;
    chart.timeUnit =
        valueOf(s, QStringLiteral("TIMU")) != 0 ? TimeUnit::MinutesSeconds : TimeUnit::HoursMinutes;
    chart.decimals = s.KeyDecimalPoint;
    // Linear inputs keep an empty unit; a :PVU of 1 gives °F, any other value °C.
    if (s.KeyInputType < kFirstLinearInput)
        chart.unit = valueOf(s, QStringLiteral(":PVU")) == 1 ? QStringLiteral("°F") : QStringLiteral("°C");
    const int32_t pattern = valueOf(s, QStringLiteral(":PTN"));
    // Pattern 7 shows as "di", any other as its number.
    chart.pattern = pattern == kDigitalInputPattern ? QStringLiteral("di") : QString::number(pattern);
    chart.endMode = endModeText(valueOf(s, QStringLiteral("CONT")));
    chart.guaranteedSoak = valueOf(s, QStringLiteral("GSOK")) != 0;
    chart.soakBandLow = countsOf(s, QStringLiteral("GS=L"));
    chart.soakBandHigh = countsOf(s, QStringLiteral("GS=H"));
    chart.startFromPv = valueOf(s, QStringLiteral("PVST")) != 0;
    chart.startLevel = countsOf(s, QStringLiteral("FNSV"));

    int64_t time = 0;
    int32_t level = chart.startLevel;
    // For example, start level 100 and step 1 with ramp 30, soak 60 and set value 500 give start
    // 0, soak start 30, end 90, from 100 to 500; step 2 then starts at time 90 from level 500.
    for (int n = 1; n <= kProgramSteps; ++n) {
        const int64_t ramp = timeOf(s, StepRampCode(n));
        const int64_t soak = timeOf(s, StepSoakCode(n));
        if (ramp == 0 && soak == 0) break; // the controller ends its program here
        ChartStep step;
        step.number = n;
        step.start = time;
        step.soakStart = time + ramp;
        step.end = step.soakStart + soak;
        step.fromLevel = level;
        step.level = countsOf(s, StepSetValueCode(n));
        chart.steps.push_back(step);
        time = step.end;
        level = step.level;
    }
    chart.endTime = time;
    return chart;
}

std::vector<ChartPoint> ProgramChart::points() const {
    // The start, then two points per step; the example above gives (0,100), (30,500), (90,500). A
    // zero ramp or soak gives two points at the same time.
    std::vector<ChartPoint> out{{0, startLevel}};
    for (const ChartStep& s : steps) {
        out.push_back({s.soakStart, s.level});
        out.push_back({s.end, s.level});
    }
    return out;
}

int32_t ProgramChart::lowestLevel() const {
    int32_t low = startLevel;
    for (const ChartStep& s : steps)
        low = std::min(low, guaranteedSoak ? std::min(s.level, s.level + soakBandLow) : s.level);
    return low;
}

int32_t ProgramChart::highestLevel() const {
    int32_t high = startLevel;
    for (const ChartStep& s : steps)
        high = std::max(high, guaranteedSoak ? std::max(s.level, s.level + soakBandHigh) : s.level);
    return high;
}

QString ProgramChart::levelText(int64_t counts) const {
    return FormatByDecimalPoint(counts, decimals);
}

QString ProgramChart::timeText(int64_t time) const {
    const QString sign = time < 0 ? QStringLiteral("-") : QString();
    time = time < 0 ? -time : time;
    // The sign is taken off first so that the division and remainder work on a positive value: 125
    // gives "2:05", -125 gives "-2:05".
    return sign + QStringLiteral("%1:%2").arg(time / 60).arg(time % 60, 2, 10, QLatin1Char('0'));
}

QString ProgramChart::timeUnitText() const {
    return timeUnit == TimeUnit::HoursMinutes ? QStringLiteral("h:mm") : QStringLiteral("m:ss");
}

QString ProgramChart::caption() const {
    const QString withUnit = unit.isEmpty() ? QString() : QLatin1Char(' ') + unit;
    QStringList parts{QStringLiteral("Pattern ") + pattern};
    if (steps.empty()) {
        parts << QStringLiteral("no steps");
        return parts.join(QStringLiteral(", "));
    }
    parts << (steps.size() == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(steps.size()))
          << timeText(endTime) + QLatin1Char(' ') + timeUnitText()
          << (startFromPv ? QStringLiteral("start from PV")
                          : QStringLiteral("start from SV ") + levelText(startLevel) + withUnit)
          << QStringLiteral("end: ") + endMode;
    if (guaranteedSoak)
        parts << QStringLiteral("guaranteed soak %1 to %2")
                     .arg(levelText(soakBandLow), levelText(soakBandHigh));
    return parts.join(QStringLiteral(", "));
}

QString ProgramChart::stepText(const ChartStep& step) const {
    const QString value = levelText(step.level) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
    return QStringLiteral("Step %1: SV %2, ramp %3, soak %4 (%5)")
        .arg(step.number)
        .arg(value, timeText(step.rampTime()), timeText(step.soakTime()), timeUnitText());
}

const ChartStep* ProgramChart::stepAt(double time) const {
    for (const ChartStep& s : steps)
        if (time >= double(s.start) && time <= double(s.end)) return &s;
    return nullptr;
}

int64_t TickStep(int64_t range, int maxTicks, bool sixtyBased) {
    // Both are raised to at least 1, so the division below never sees zero.
    range = std::max<int64_t>(range, 1);
    maxTicks = std::max(maxTicks, 1);
    // Ceiling division: the number of intervals of size step needed to cover range.
    const auto fits = [&](int64_t step) { return (range + step - 1) / step <= maxTicks; };
    if (sixtyBased) {
        // Seconds (or minutes) first, then whole minutes (or hours).
        for (int64_t unit : {1, 60})
            for (int64_t step : {1, 2, 5, 10, 15, 20, 30})
                if (fits(step * unit)) return step * unit;
    }
    // Plain or after the sixty-based list: range 250 with 6 ticks fails 1, 2, 5, 10 and 20, then
    // takes 50 (5 ticks). If no step up to range fits, range itself is one tick.
    for (int64_t power = sixtyBased ? 3600 : 1; power <= range; power *= 10)
        for (int64_t step : {1, 2, 5})
            if (fits(step * power)) return step * power;
    return range;
}

} // namespace wnk::chart
