#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace wnk {

struct StationRecord;

// Where a limit check left a value.
enum LimitSide : uint8_t { kWithinLimits = 0, kLimitedLow = 1, kLimitedHigh = 2 };

// A value after its limit check; flag is a LimitSide.
struct LimitResult {
    int32_t value = 0;
    uint8_t flag = kWithinLimits;
    friend bool operator==(const LimitResult&, const LimitResult&) = default;
};

// Shows n with d decimals ("####0.0", "###0.00", "##0.000"); any other d shows
// the plain integer. 1234 with d = 1 gives "123.4", -5 with d = 2 gives "-0.05".
QString FormatByDecimalPoint(int64_t n, int32_t d);

// The linear map between span units and counts:
// toLow + floor((toSpan * (x - fromLow) + floor(fromSpan / 2)) / fromSpan),
// in double precision, limited to -32767..32767; 32767 for a zero fromSpan.
int32_t Rescale(int64_t x, int64_t fromSpan, int64_t fromLow, int64_t toSpan, int64_t toLow);

// The nearest integer, halves away from zero.
double RoundHalfAway(double x);

// Keeps a deviation within 1/mode of the span (mode 2: half span, mode 10: a
// tenth) while the input lies within 1/mode of its own span; returns the result.
int32_t LimitDeviation(int32_t result, int mode, int64_t input, int64_t inSpan, int64_t outSpan);

// True when the alarm set point named name (right-trimmed) is a deviation from
// SV under the station's alarm types, false for an absolute one or any other name.
bool IsDeviationSetPoint(const StationRecord& station, std::string_view name);

// Limits x to low..high (low tested first).
LimitResult LimitTo(int32_t x, int32_t high, int32_t low);

// The engineering value of parameter index in counts (value x 10^KeyDecimalPoint),
// the number FormatParamValue shows, for the kinds that hold one: span values and
// deviations, alarm set points and counts. Nothing for any other kind or index.
std::optional<int64_t> ParamCounts(const StationRecord& station, int index);
// The same for any raw value of that parameter.
std::optional<int64_t> ParamCounts(const StationRecord& station, int index, int32_t value);

// Display text of the Value of parameter index of the station, in the station's
// own key settings; empty for an index outside the table.
QString FormatParamValue(const StationRecord& station, int index);
// The same for another raw value of that parameter (a limit, say).
QString FormatParamValue(const StationRecord& station, int index, int32_t value);

// Raw word for a text typed for parameter index of the station, with its limit
// check. An index outside the table gives 0 within limits. editingSv: an SV set
// value being committed, which takes its limited value in the record at once.
LimitResult ParseParamValue(StationRecord& station, const QString& text, int index, bool editingSv = false);

// Whether a text is a number as a parameter's field takes it: hexadecimal digits
// for kHexWord, a decimal number otherwise (blanks around it allowed).
bool IsParamNumberText(uint8_t dataType, const QString& text);

} // namespace wnk
