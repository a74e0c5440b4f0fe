#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace wnk {

// A typed decimal number kept exactly as written: (-)digits x 10^exponent.
// Scaling by powers of ten and rounding then never suffer from binary fractions,
// so "0.15" x 10 is exactly 1.5 and rounds as a half.
struct DecimalText {
    bool negative = false;
    std::string digits; // without leading zeros; empty for zero
    int exponent = 0;
};

enum class Rounding { HalfEven, HalfAway, Floor };

// Reads a decimal number: blanks around it, an optional sign, digits with "." or
// the locale's decimal separator, an optional exponent. With whole set, anything
// after the number makes the text no number; otherwise the leading number is read
// and the rest ignored. Nothing numeric gives no value.
std::optional<DecimalText> ReadDecimalText(const QString& text, bool whole = true);

// Reads hexadecimal digits, optionally after "&h" or "&H"; blanks around them are
// allowed. 8000..FFFF read as 32768..65535. With whole set, trailing characters
// make the text no number.
std::optional<int64_t> ReadHexText(const QString& text, bool whole = true);

// value x 10^shift rounded to an integer, saturated far beyond any 32-bit value.
int64_t RoundDecimal(const DecimalText& value, int shift, Rounding mode);

// Saturates to the signed 32-bit range.
int32_t SaturateToInt32(int64_t value);

// a / b rounded towards minus infinity (-7 / 2 gives -4, not -3); b is not 0.
int64_t FloorDiv(int64_t a, int64_t b);

} // namespace wnk
