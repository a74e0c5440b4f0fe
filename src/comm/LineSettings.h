#pragma once

#include <QString>

#include <optional>

namespace wnk {

// A settings text such as "9600,N,8,1" taken apart: baud rate, parity letter,
// data bits, stop bits.
struct LineSettings {
    int baud = 9600;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;
    int stopBits = 1;

    // Bits on the wire for one character: start, data, parity, stop.
    int bitsPerChar() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + stopBits; }
    // Microseconds that n characters take on the line (rounded up).
    qint64 transmitUs(qint64 chars) const { return (chars * bitsPerChar() * 1000000 + baud - 1) / baud; }
    QString text() const;
    bool operator==(const LineSettings&) const = default;
};

// "9600,N,8,1": baud rate, parity letter, 8 data bits, 1 stop bit.
QString LinkSettingsText(int32_t baudRate, const QString& parityLetter);

// Parses "baud,parity,data,stop" (blanks around the fields allowed; parity
// letter in either case). Refuses unknown rates, parities other than N, E and O,
// data bits other than 7 or 8 and stop bits other than 1 or 2.
std::optional<LineSettings> ParseLineSettings(const QString& text);

} // namespace wnk
