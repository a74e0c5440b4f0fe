/*
 * Converts serial line settings between the "baud,parity,data,stop" text and the LineSettings
 * struct, and builds the fixed 8-data-bit, 1-stop-bit text for a link. Parsing checks each field
 * against a small allowed set and returns nothing on the first mismatch.
 */
#include "comm/LineSettings.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace wnk {

namespace {

// The rates a serial port of a PC offers; the controllers use 9600, 19200 and 38400.
constexpr std::array kBaudRates{110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};

} // namespace

QString LineSettings::text() const {
    // The parity char goes in as a letter, so {9600,'E',7,2} gives "9600,E,7,2", which
    // ParseLineSettings reads back to an equal value.
    return QStringLiteral("%1,%2,%3,%4").arg(baud).arg(QChar::fromLatin1(parity)).arg(dataBits).arg(stopBits);
}

std::optional<LineSettings> ParseLineSettings(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    // "9600,N,8" and texts with a fifth field are refused; an empty text splits into one empty
    // field and is refused too.
    if (fields.size() != 4) return std::nullopt;
    bool ok = false;
    LineSettings s;
    s.baud = fields[0].trimmed().toInt(&ok);
    // toInt fails on an empty or non-numeric field; a number such as 1000 parses but is not one of
    // the listed rates.
    if (!ok || std::find(kBaudRates.begin(), kBaudRates.end(), s.baud) == kBaudRates.end())
        return std::nullopt;
    const QString parity = fields[1].trimmed().toUpper();
    if (parity != QLatin1String("N") && parity != QLatin1String("E") && parity != QLatin1String("O"))
        return std::nullopt;
    // parity is now exactly one of three one-letter strings, so at(0) exists; "e" was upper-cased
    // to 'E' above.
    s.parity = parity.at(0).toLatin1();
    s.dataBits = fields[2].trimmed().toInt(&ok);
    if (!ok || (s.dataBits != 7 && s.dataBits != 8)) return std::nullopt;
    s.stopBits = fields[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2)) return std::nullopt;
    return s;
}

QString LinkSettingsText(int32_t baudRate, const QString& parityLetter) {
    // The parity letter is passed through unchecked, e.g. (19200, "E") gives "19200,E,8,1".
    return QStringLiteral("%1,%2,8,1").arg(baudRate).arg(parityLetter);
}

} // namespace wnk
