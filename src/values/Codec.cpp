/*
 * Converts a controller parameter between the raw word the station stores and the text the
 * engineer sees, using the station's key range, decimal point and alarm types. FormatParamValue
 * picks a rendering by the parameter's DataType. The span-based kinds first pass through
 * ParamCounts, which maps raw span units 0..10000 onto KeyRangeLow..KeyRangeHigh with Rescale.
 * ParseParamValue runs the same paths backwards: it reads the text exactly as a DecimalText,
 * rounds it half-even to the display's decimals, rescales it to span units and passes it through
 * LimitTo. Deviations go through LimitDeviation in both directions, and IsDeviationSetPoint
 * decides whether an alarm set point counts from 0 or from KeyRangeLow.
 */
#include "values/Codec.h"

#include "values/EnumTables.h"
#include "values/Lookup.h"
#include "values/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace wnk {

namespace {

// Rescale clamps every result to plus or minus this value, and returns it outright for a zero
// source span.
constexpr int32_t kRescaleLimit = 32767;
// Raw words of the span-unit kinds run 0..10000 over the input span.
constexpr int64_t kSpanUnits = 10000;
// What the controller's four-digit display can show, in counts.
constexpr int64_t kDisplayHigh = 9999;
// limitToDisplay pulls typed counts into kDisplayLow..kDisplayHigh before they are rescaled.
constexpr int64_t kDisplayLow = -1999;

// Digit T + 1 (T = alarm type): bit 0 makes the single or low set point a
// deviation, bit 1 the high set point.
constexpr std::string_view kDeviationRules = "00000113113303120312031203120312000";

// One alarm set point name, the alarm number (1..5) that indexes KeyAlarmType, and whether it is
// the high side of a pair; false covers both single and low set points.
struct AlarmSetPoint {
    std::string_view name;
    int alarm;
    bool high;
};

// IsDeviationSetPoint looks names up here; a name not in this table is never treated as a
// deviation.
constexpr std::array<AlarmSetPoint, 15> kAlarmSetPoints{{
    {"ALM_H_SP", 1, false},
    {"ALM_1L_SP", 1, false},
    {"ALM_1H_SP", 1, true},
    {"ALM_L_SP", 2, false},
    {"ALM_2L_SP", 2, false},
    {"ALM_2H_SP", 2, true},
    {"ALM_3_SP", 3, false},
    {"ALM_3L_SP", 3, false},
    {"ALM_3H_SP", 3, true},
    {"ALM_4_SP", 4, false},
    {"ALM_4L_SP", 4, false},
    {"ALM_4H_SP", 4, true},
    {"ALM_5_SP", 5, false},
    {"ALM_5L_SP", 5, false},
    {"ALM_5H_SP", 5, true},
}};

// Reads bit number bit of the decimal digit at position type of kDeviationRules; a type outside
// the string gives false rather than reading past it.
bool ruleBit(int32_t type, int bit) {
    if (type < 0 || type >= static_cast<int32_t>(kDeviationRules.size())) return false;
    return (((kDeviationRules[static_cast<std::size_t>(type)] - '0') >> bit) & 1) != 0;
}

// Fixed-width names may be padded with blanks or zero bytes, so both are stripped before a
// comparison.
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// The remainder that goes with FloorDiv, so that a = b * FloorDiv + floorMod.
int64_t floorMod(int64_t a, int64_t b) {
    // With FloorDiv(-7, 60) = -1 this gives -7 - 60 * -1 = 53, so a positive b never yields a
    // negative remainder.
    return a - b * FloorDiv(a, b);
}

// The display only knows 1..3 decimals; parsing follows the same rule so that a
// value always reads back as it is shown.
int decimals(int32_t d) {
    return (d >= 1 && d <= 3) ? d : 0;
}

// Negative when the range is reversed and zero when both ends match; a zero span makes Rescale
// return 32767 wherever it is the source span.
int64_t inputSpan(const StationRecord& s) {
    return int64_t(s.KeyRangeHigh) - int64_t(s.KeyRangeLow);
}

// The PVOF code limits its deviation to a tenth of the span (mode 10); every other deviation uses
// half the span (mode 2).
int deviationMode(const ParamRecord& p) {
    return p.Code.view() == "PVOF" ? 10 : 2;
}

// A typed count limited to the four-digit display; the indicator says which side.
int64_t limitToDisplay(int64_t c, uint8_t& indicator) {
    // indicator is written only when the count is limited, so the caller must start it at
    // kWithinLimits.
    if (c > kDisplayHigh) {
        indicator = kLimitedHigh;
        return kDisplayHigh;
    }
    if (c < kDisplayLow) {
        indicator = kLimitedLow;
        return kDisplayLow;
    }
    return c;
}

QString stationText(std::string_view stored) {
    QString text = QString::fromLatin1(stored.data(), static_cast<qsizetype>(stored.size()));
    // A never-filled field holds zero bytes; they are shown as blanks.
    text.replace(QChar(0), QLatin1Char(' '));
    return text;
}

} // namespace

QString FormatByDecimalPoint(int64_t n, int32_t d) {
    if (d < 1 || d > 3) return QString::number(n);
    const bool negative = n < 0;
    // Negating n + 1 before adding 1 keeps the most negative int64 from overflowing when its
    // magnitude is taken; 1005 with d = 3 then prints "1", ".", "005".
    const uint64_t magnitude = negative ? uint64_t(-(n + 1)) + 1 : uint64_t(n);
    uint64_t scale = 1;
    for (int i = 0; i < d; ++i) scale *= 10;
    QString text = QString::number(magnitude / scale) + QLatin1Char('.') +
                   QString::number(magnitude % scale).rightJustified(d, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Adding floor(fromSpan / 2) before the floor division rounds to the nearest count: mapping span
// units 0..10000 onto a span of 1000, x = 4 gives floor(9000 / 10000) = 0 and x = 5 gives
// floor(10000 / 10000) = 1.
int32_t Rescale(int64_t x, int64_t fromSpan, int64_t fromLow, int64_t toSpan, int64_t toLow) {
    if (fromSpan == 0) return kRescaleLimit;
    const double from = static_cast<double>(fromSpan);
    const double scaled =
        static_cast<double>(toSpan) * (static_cast<double>(x) - static_cast<double>(fromLow)) +
        std::floor(from / 2.0);
    const double r = static_cast<double>(toLow) + std::floor(scaled / from);
    return static_cast<int32_t>(std::clamp(r, -double(kRescaleLimit), double(kRescaleLimit)));
}

double RoundHalfAway(double x) {
    // std::round rounds halves away from zero and, unlike floor(x + 0.5), never
    // lifts a value just below a half.
    return std::round(x);
}

// Mode 0 passes the result through; otherwise each normalised span divided by mode gives an edge.
// With mode 2, inSpan 10000 and outSpan 1001, the out span becomes 1002 and the edges are 5000 and
// 501, so input 5000 with result 502 returns 501, and input exactly -5000 always returns -501.
int32_t LimitDeviation(int32_t result, int mode, int64_t input, int64_t inSpan, int64_t outSpan) {
    if (mode == 0) return result;
    const auto normalise = [mode](int64_t span) -> double {
        // Mode 2 makes an odd span even by moving it one step away from zero, so that half of it
        // is a whole number.
        if (mode == 2) {
            if (span % 2 != 0) span += span > 0 ? 1 : -1;
            return static_cast<double>(span);
        }
        // Mode 10 rounds the span to the nearest multiple of ten, halves away from zero: 1005
        // becomes 1010.
        if (mode == 10) return RoundHalfAway(static_cast<double>(span) / 10.0) * 10.0;
        return static_cast<double>(span);
    };
    const double m = mode;
    const double inEdge = normalise(inSpan) / m;
    const double outEdge = normalise(outSpan) / m;
    const double in = static_cast<double>(input);
    double r = result;
    if (-inEdge <= in && in <= inEdge) {
        if (r > outEdge)
            r = RoundHalfAway(outEdge);
        else if (r < -outEdge)
            r = RoundHalfAway(-outEdge);
    }
    // At the exact lower edge the result is pulled down to the lower edge too.
    if (in == -inEdge && r > -outEdge) r = RoundHalfAway(-outEdge);
    // The edges come from int64 spans, so the final value is clamped to the int32 range before the
    // cast.
    return static_cast<int32_t>(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

bool IsDeviationSetPoint(const StationRecord& station, std::string_view name) {
    const std::string_view wanted = trimRight(name);
    const auto it = std::find_if(kAlarmSetPoints.begin(), kAlarmSetPoints.end(),
                                 [&](const AlarmSetPoint& a) { return a.name == wanted; });
    if (it == kAlarmSetPoints.end()) return false;

    // Alarm 2 types 12..15 are alarm pairs that take alarm 1 along.
    const int32_t alarm2 = station.KeyAlarmType[2];
    if (it->alarm == 1 && alarm2 >= 12 && alarm2 <= 15)
        return it->high ? (alarm2 == 13 || alarm2 == 15) : ruleBit(alarm2, 1);

    // Otherwise the alarm's own type decides: bit 0 of its rule for single and low set points, bit
    // 1 for high set points of types 16..31, and below 16 a fixed list of types that is longer for
    // alarm 2.
    const int32_t type = station.KeyAlarmType[static_cast<std::size_t>(it->alarm)];
    if (type < 0 || type >= 32) return false; // no alarm type that knows a deviation
    if (!it->high) return ruleBit(type, 0);
    if (type >= 16) return ruleBit(type, 1);
    return type == 7 || type == 10 || (it->alarm == 2 && (type == 11 || type == 13 || type == 15));
}

// Because low is tested first, limits that cross (low above high) give low for every value under
// low, and high for every value at or above it.
LimitResult LimitTo(int32_t x, int32_t high, int32_t low) {
    if (x < low) return {low, kLimitedLow};
    if (x <= high) return {x, kWithinLimits};
    return {high, kLimitedHigh};
}

std::optional<int64_t> ParamCounts(const StationRecord& s, int index) {
    if (!IsParamIndex(s, index)) return std::nullopt;
    return ParamCounts(s, index, s.Params[static_cast<std::size_t>(index)].Value);
}

// Span values map raw 0..10000 onto the range: with -100..500, raw 2500 gives floor((600 * 2500 +
// 5000) / 10000) = 150, plus -100, so 50 counts.
std::optional<int64_t> ParamCounts(const StationRecord& s, int index, int32_t value) {
    if (!IsParamIndex(s, index)) return std::nullopt;
    const ParamRecord& p = s.Params[static_cast<std::size_t>(index)];
    const int64_t v = value;
    const int64_t span = inputSpan(s);
    switch (p.DataType) {
    case kSpanValue:
        return Rescale(v, kSpanUnits, 0, span, s.KeyRangeLow);
    // Deviations are offsets, so they map onto the span from 0 and are then kept within 1/mode of
    // the span by LimitDeviation.
    case kSpanDeviation:
        return LimitDeviation(Rescale(v, kSpanUnits, 0, span, 0), deviationMode(p), v, kSpanUnits, span);
    case kAlarmSetPoint: {
        // Deviation set points count from 0 like other deviations; absolute ones count from
        // KeyRangeLow like span values.
        const int64_t low = IsDeviationSetPoint(s, p.Name.view()) ? 0 : s.KeyRangeLow;
        return Rescale(v, kSpanUnits, 0, span, low);
    }
    case kCountValue:
        return v;
    default:
        return std::nullopt;
    }
}

QString FormatParamValue(const StationRecord& s, int index) {
    if (!IsParamIndex(s, index)) return {};
    return FormatParamValue(s, index, s.Params[static_cast<std::size_t>(index)].Value);
}

QString FormatParamValue(const StationRecord& s, int index, int32_t value) {
    if (!IsParamIndex(s, index)) return {};
    const ParamRecord& p = s.Params[static_cast<std::size_t>(index)];
    const int64_t v = value;

    switch (p.DataType) {
    case kSpanValue:
    case kSpanDeviation:
    case kAlarmSetPoint:
    case kCountValue:
        // Once the index is checked above, ParamCounts gives a value for each of these four kinds,
        // shown with the station's decimal point.
        return FormatByDecimalPoint(*ParamCounts(s, index, value), s.KeyDecimalPoint);
    case kScaledNumber:
        switch (p.DisplayKind) {
        case 1:
            return FormatByDecimalPoint(v, 1);
        case 2:
            // Adding 5 before the floor division rounds to tens, halves up: 1234 shows as 123 and
            // 1235 as 124.
            return QString::number(FloorDiv(v + 5, 10));
        case 3:
            return FormatByDecimalPoint(FloorDiv(v + 5, 10), 1);
        case 4:
            // The same rounding shown with three decimals: 1235 gives 124, shown as "0.124".
            return FormatByDecimalPoint(FloorDiv(v + 5, 10), 3);
        default:
            return QString::number(v);
        }
    case kEnumerated:
        return EnumText(p.DisplayKind, value);
    case kTimeValue:
        // A count splits into sixties and the rest, shown as a two-decimal number: 135 gives 2 *
        // 100 + 15, shown as "2.15".
        return FormatByDecimalPoint(FloorDiv(v, 60) * 100 + floorMod(v, 60), 2);
    case kHexWord:
        // Four zeros are put in front and the last four digits kept: 171 gives "00AB", and -1
        // keeps only the low four digits of its 32-bit pattern, "FFFF".
        return (QStringLiteral("0000") + QString::number(static_cast<uint32_t>(value), 16).toUpper())
            .right(4);
    case kBitFlags: {
        QStringList bits;
        // Bits 3 down to 0, highest first: 5 gives "0 1 0 1".
        for (int bit = 3; bit >= 0; --bit) bits << QString::number((value >> bit) & 1);
        return bits.join(QLatin1Char(' '));
    }
    case kStationText:
        // Only the PL01 and SNO. codes have a station field behind them; any other text parameter
        // shows empty.
        if (p.Code.view() == "PL01") return stationText(s.TypeCode.view());
        if (p.Code.view() == "SNO.") return stationText(s.SerialNo.view());
        return {};
    default:
        return QString::number(v);
    }
}

bool IsParamNumberText(uint8_t dataType, const QString& text) {
    // Whole-text reading is used here, so trailing characters fail the check even though
    // ParseParamValue would read the leading number.
    return dataType == kHexWord ? ReadHexText(text, true).has_value()
                                : ReadDecimalText(text, true).has_value();
}

LimitResult ParseParamValue(StationRecord& s, const QString& text, int index, bool editingSv) {
    if (!IsParamIndex(s, index)) return {};
    ParamRecord& p = s.Params[static_cast<std::size_t>(index)];
    const int dp = decimals(s.KeyDecimalPoint);
    const int64_t span = inputSpan(s);
    // Partial reading takes the leading number and ignores the rest; text with no number at all
    // becomes a zero DecimalText, which rounds to 0.
    const DecimalText t = ReadDecimalText(text, false).value_or(DecimalText{});
    // Scales the typed number by 10^shift and rounds halves to even, exactly in decimal.
    const auto rounded = [&t](int shift) { return RoundDecimal(t, shift, Rounding::HalfEven); };

    uint8_t overflow = kWithinLimits; // only the deviation and alarm kinds set it
    // A display overflow shows only when the limit check itself found the value within limits; a
    // flag from LimitTo takes precedence.
    const auto withOverflow = [&overflow](LimitResult r) {
        if (overflow != kWithinLimits && r.flag == kWithinLimits) r.flag = overflow;
        return r;
    };
    // The common ending: saturate to int32, limit to the parameter's own HighLimit and LowLimit,
    // then add any display overflow.
    const auto tail = [&](int64_t r) {
        return withOverflow(LimitTo(SaturateToInt32(r), p.HighLimit, p.LowLimit));
    };

    switch (p.DataType) {
    case kSpanValue: {
        // The typed value times 10^dp gives counts, mapped back to span units: with range
        // -100..500 and no decimals, "50" gives floor((10000 * 150 + 300) / 600) = 2500, the
        // inverse of the display path.
        const int32_t r = Rescale(rounded(dp), span, s.KeyRangeLow, kSpanUnits, 0);
        // Display kinds other than 1 are limited by the station's SV limits; kind 1 uses the
        // parameter's limits unless its LimitSource is '?', which selects the SV limits again.
        if (p.DisplayKind != 1) return LimitTo(r, s.KeySvHigh, s.KeySvLow);
        if (p.LimitSource != '?') return tail(r);
        const LimitResult limited = LimitTo(r, s.KeySvHigh, s.KeySvLow);
        // An SV being committed must hold its limited value before the next check reads it.
        if (editingSv) p.Value = limited.value;
        return limited;
    }
    case kSpanDeviation: {
        // Counts are first pulled into the display's range, with the side remembered in overflow.
        // They are then mapped from span offset 0 into span units and limited, with the typed
        // counts as LimitDeviation's input.
        const int64_t c = limitToDisplay(rounded(dp), overflow);
        const int32_t r = Rescale(c, span, 0, kSpanUnits, 0);
        return tail(LimitDeviation(r, deviationMode(p), c, span, kSpanUnits));
    }
    case kScaledNumber:
        switch (p.DisplayKind) {
        case 1:
        case 2:
            // The shifts mirror FormatParamValue: kinds 1 and 2 hold tenths of the typed number,
            // kind 3 hundredths ("12.4" gives 1240) and kind 4 ten-thousandths.
            return tail(rounded(1));
        case 3:
            return tail(rounded(2));
        case 4:
            return tail(rounded(4));
        default:
            return tail(rounded(0));
        }
    case kTimeValue: {
        // The text is read in hundredths and split into whole units and a remainder that counts as
        // sixtieths: "2.15" gives 215, then 2 * 60 + 15 = 135.
        const int64_t u = rounded(2);
        return tail(FloorDiv(u, 100) * 60 + floorMod(u, 100));
    }
    case kAlarmSetPoint: {
        const int64_t c = limitToDisplay(rounded(dp), overflow);
        // A deviation set point maps from 0 with the parameter's limits; an absolute one maps from
        // KeyRangeLow and is limited to 0..HighLimit.
        if (IsDeviationSetPoint(s, p.Name.view()))
            return LimitTo(Rescale(c, span, 0, kSpanUnits, 0), p.HighLimit, p.LowLimit);
        return withOverflow(LimitTo(Rescale(c, span, s.KeyRangeLow, kSpanUnits, 0), p.HighLimit, 0));
    }
    case kHexWord:
        // Text with no hex digits becomes 0 before the limit check.
        return tail(ReadHexText(text, false).value_or(0));
    case kCountValue:
        return tail(rounded(dp));
    default:
        // Any other kind takes the typed number rounded to an integer, halves to even.
        return tail(rounded(0));
    }
}

} // namespace wnk
