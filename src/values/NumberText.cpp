/*
 * Reads typed numbers into an exact decimal form and rounds them to integers without binary
 * floating point. ReadDecimalText splits a text into sign, digit string and power of ten.
 * RoundDecimal later scales that by a further power of ten and rounds it by the chosen mode, and
 * ReadHexText reads hexadecimal words. Magnitudes saturate at eighteen nines and exponents at
 * 100000 either way, so very long or very large input gives a large but finite value instead of an
 * overflow.
 */
#include "values/NumberText.h"

#include <QLocale>

#include <algorithm>
#include <limits>

namespace wnk {

namespace {

// Magnitudes are capped here; 18 digits always fit an int64.
constexpr int64_t kSaturated = 999'999'999'999'999'999;
constexpr int kMaxDigits = 18;
// Keeps exponent arithmetic well inside the int range.
constexpr int kMaxExponent = 100'000;

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

int skipBlanks(const QString& text, int i) {
    while (i < text.size() && text.at(i).isSpace()) ++i;
    return i;
}

// Any 18 digits fit an int64, so longer strings saturate instead of overflowing; an empty string
// gives 0.
int64_t digitsValue(const std::string& digits) {
    if (static_cast<int>(digits.size()) > kMaxDigits) return kSaturated;
    int64_t v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

} // namespace

std::optional<DecimalText> ReadDecimalText(const QString& text, bool whole) {
    // The locale's separator is read on each call and accepted besides ".", which always works.
    const QString localePoint = QLocale().decimalPoint();
    int i = skipBlanks(text, 0);
    DecimalText out;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        out.negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    std::string all;
    int fractionDigits = 0;
    bool anyDigit = false;
    // Digits before and after the point go into one string, and the fraction's length becomes a
    // negative exponent: "12.5" gives 125 and -1.
    while (i < text.size() && isDigit(text.at(i))) {
        all.push_back(static_cast<char>(text.at(i).unicode()));
        anyDigit = true;
        ++i;
    }
    const auto isPointAt = [&](int at) {
        if (at >= text.size()) return false;
        if (text.at(at) == QLatin1Char('.')) return true;
        return !localePoint.isEmpty() && QStringView(text).mid(at).startsWith(localePoint);
    };
    if (isPointAt(i)) {
        i += text.at(i) == QLatin1Char('.') ? 1 : static_cast<int>(localePoint.size());
        while (i < text.size() && isDigit(text.at(i))) {
            all.push_back(static_cast<char>(text.at(i).unicode()));
            ++fractionDigits;
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return std::nullopt;

    int64_t exponent = -fractionDigits;
    // An "e" with no digits after it is not consumed, so with whole set it makes the text no
    // number; "1.5e3" gives 15 and 2.
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+'))) {
            negativeExponent = text.at(j) == QLatin1Char('-');
            ++j;
        }
        if (j < text.size() && isDigit(text.at(j))) {
            int64_t e = 0;
            while (j < text.size() && isDigit(text.at(j))) {
                // Capped at each step, so a long run of exponent digits cannot overflow.
                e = std::min<int64_t>(e * 10 + (text.at(j).unicode() - '0'), kMaxExponent);
                ++j;
            }
            exponent += negativeExponent ? -e : e;
            i = j;
        }
    }
    if (whole && skipBlanks(text, i) != text.size()) return std::nullopt;

    const auto firstNonZero = all.find_first_not_of('0');
    // Leading zeros are dropped, and a zero loses its sign, so "-0.0" reads like "0".
    out.digits = firstNonZero == std::string::npos ? std::string() : all.substr(firstNonZero);
    out.exponent = static_cast<int>(std::clamp<int64_t>(exponent, -kMaxExponent, kMaxExponent));
    if (out.digits.empty()) out.negative = false;
    return out;
}

std::optional<int64_t> ReadHexText(const QString& text, bool whole) {
    int i = skipBlanks(text, 0);
    // "&h" is skipped only as a pair, and no sign is accepted, so the value is never negative.
    if (i + 1 < text.size() && text.at(i) == QLatin1Char('&') &&
        (text.at(i + 1) == QLatin1Char('h') || text.at(i + 1) == QLatin1Char('H')))
        i += 2;
    int64_t value = 0;
    bool anyDigit = false;
    while (i < text.size()) {
        const int d = hexDigit(text.at(i));
        if (d < 0) break;
        // Saturates at kSaturated instead of shifting past it.
        value = value > (kSaturated - d) / 16 ? kSaturated : value * 16 + d;
        anyDigit = true;
        ++i;
    }
    if (!anyDigit) return std::nullopt;
    if (whole && skipBlanks(text, i) != text.size()) return std::nullopt;
    return value;
}

// Splits the digit string at length + exponent + shift into an integer part and a dropped
// fraction, keeping only how the fraction compares with a half. "0.15" with shift 1 splits into 1
// and 5, exactly a half, so HalfEven rounds the odd 1 up to 2, while "0.25" stays 2.
int64_t RoundDecimal(const DecimalText& value, int shift, Rounding mode) {
    if (value.digits.empty()) return 0;
    const int64_t e = int64_t(value.exponent) + shift;
    const int64_t length = static_cast<int64_t>(value.digits.size());

    int64_t magnitude = 0;
    // How the dropped fraction compares with one half.
    enum { Zero, Below, Half, Above } fraction = Zero;
    if (e >= 0) {
        magnitude = length + e > kMaxDigits ? kSaturated : digitsValue(value.digits + std::string(e, '0'));
    } else {
        // A negative length puts one 0 in front of the fraction, so "0.004" with shift 1 reads its
        // fraction as "04", below a half.
        const int64_t integerLength = length + e; // may be zero or negative
        std::string integerPart;
        std::string fractionPart;
        if (integerLength > 0) {
            integerPart = value.digits.substr(0, static_cast<std::size_t>(integerLength));
            fractionPart = value.digits.substr(static_cast<std::size_t>(integerLength));
        } else {
            // Leading zeros of the fraction beyond one digit only make it smaller.
            fractionPart = (integerLength < 0 ? std::string("0") : std::string()) + value.digits;
        }
        magnitude = digitsValue(integerPart);
        // The first non-zero digit after the leading one tells an exact half from anything above
        // it.
        const auto rest = fractionPart.find_first_not_of('0', 1);
        if (fractionPart.empty() || (fractionPart[0] == '0' && rest == std::string::npos))
            fraction = Zero;
        else if (fractionPart[0] < '5')
            fraction = Below;
        else if (fractionPart[0] > '5')
            fraction = Above;
        else
            fraction = rest == std::string::npos ? Half : Above;
    }

    bool up = false;
    switch (mode) {
    case Rounding::HalfEven:
        up = fraction == Above || (fraction == Half && (magnitude % 2) != 0);
        break;
    case Rounding::HalfAway:
        up = fraction == Above || fraction == Half;
        break;
    case Rounding::Floor:
        // The magnitude was cut towards zero, so only a negative value with a fraction moves up:
        // -1.5 becomes -2.
        up = value.negative && fraction != Zero;
        break;
    }
    if (up && magnitude < kSaturated) ++magnitude;
    return value.negative ? -magnitude : magnitude;
}

int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // C++ division truncates towards zero, so a non-zero remainder with differing signs needs one
    // step down: -7 / 2 gives -3, then -4.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace wnk
