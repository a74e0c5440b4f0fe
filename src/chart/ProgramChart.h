#pragma once

// The controller's ramp/soak program as a shape: when each step begins, reaches
// its set value and ends its soak, and at which level. Pure data from a station's
// values and key settings; painting it is ChartPainter's.

#include <QString>

#include <cstdint>
#include <vector>

namespace wnk {
struct StationRecord;
}

namespace wnk::chart {

constexpr int kProgramSteps = 16;

// TIMU: how the ramp and soak times are entered and counted.
enum class TimeUnit : uint8_t {
    HoursMinutes,   // hh.mm: times count minutes
    MinutesSeconds, // mm.ss: times count seconds
};

// One step as the controller runs it: a ramp from the level the step begins at to
// its set value, then a soak at that value. Times in the program's smaller unit,
// levels in counts (engineering value x 10^decimals).
struct ChartStep {
    int number = 0;        // 1..16
    int64_t start = 0;     // the ramp begins
    int64_t soakStart = 0; // the set value is reached
    int64_t end = 0;       // the soak ends
    int32_t fromLevel = 0; // where the ramp begins
    int32_t level = 0;     // the step's set value
    int64_t rampTime() const { return soakStart - start; }
    int64_t soakTime() const { return end - soakStart; }
};

struct ChartPoint {
    int64_t time = 0;
    int32_t level = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

struct ProgramChart {
    // The steps the program runs, in order. The program ends before the first
    // step whose ramp and soak times are both 0, or after step 16.
    std::vector<ChartStep> steps;
    // Where the first ramp begins: the set value in use when the program starts
    // (FNSV), or, with PV start (PVST), the measured value, which the chart can only
    // stand in for by that set value.
    int32_t startLevel = 0;
    bool startFromPv = false;
    int64_t endTime = 0;

    TimeUnit timeUnit = TimeUnit::HoursMinutes;
    int decimals = 0; // the station's decimal point
    QString unit;     // "°C", "°F", or empty for a linear input
    QString pattern;  // the selected pattern (:PTN): "0".."6", or "di" for the digital inputs
    QString endMode;  // what follows the end (CONT): "rES", "Con" or "ini"
    // Guaranteed soak (GSOK): the soak time runs only while PV lies within the set
    // value plus these deviations (GS=L, GS=H), in counts.
    bool guaranteedSoak = false;
    int32_t soakBandLow = 0;
    int32_t soakBandHigh = 0;

    // The profile as a line: the start, then each step's ramp end and soak end
    // (a zero ramp gives a jump, a zero soak a point twice).
    std::vector<ChartPoint> points() const;
    // Lowest and highest level the chart shows: the start, the set values and,
    // with guaranteed soak, the soak band.
    int32_t lowestLevel() const;
    int32_t highestLevel() const;

    // 1234 with one decimal: "123.4" (no unit).
    QString levelText(int64_t counts) const;
    // A time as the program's unit reads: 90 is "1:30" (1 h 30 min, or 1 min 30 s).
    QString timeText(int64_t time) const;
    // "h:mm" or "m:ss".
    QString timeUnitText() const;
    // One line on the whole program: pattern, steps, length, start, end and
    // guaranteed soak.
    QString caption() const;
    // What hovering over a step tells: its number, set value and times.
    QString stepText(const ChartStep& step) const;
    // The step running at a time (the first of two that meet there); null before
    // the start, after the end and for an empty program.
    const ChartStep* stepAt(double time) const;
};

// The program of the station from its values and key settings (decimal point,
// input range and type), as the editor shows them.
ProgramChart ReadProgramChart(const StationRecord& station);

// Codes of step n (1..16): its set value, ramp time and soak time.
QString StepSetValueCode(int n);
QString StepRampCode(int n);
QString StepSoakCode(int n);

// A tick distance for an axis over range (> 0) with at most maxTicks ticks: 1, 2 or
// 5 times a power of ten; for times (sixtyBased) also whole minutes or hours of
// 1, 2, 5, 10, 15, 20 or 30.
int64_t TickStep(int64_t range, int maxTicks, bool sixtyBased);

} // namespace wnk::chart
