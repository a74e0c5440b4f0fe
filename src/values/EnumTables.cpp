/*
 * Holds the text tables of enumerated parameters; the list for a display kind gives, at position
 * v, the text of raw value v. buildTables lays the lists out in display-kind order, so inserting
 * or moving one renumbers every kind after it. EnumTable builds them once, on its first call, and
 * hands out references to them. EnumText turns a raw value into its text, falling back to the
 * number itself.
 */
#include "values/EnumTables.h"

#include <array>

namespace wnk {

namespace {

QStringList list(std::initializer_list<const char*> texts) {
    QStringList out;
    // Each text is converted as Latin-1.
    for (const char* t : texts) out << QString::fromLatin1(t);
    return out;
}

// "OFF", then ramp and soak of segments 1..16, then "END". The segment texts are
// four characters: a hyphen fills the gap of the one-digit segments.
QStringList programSegments() {
    // Raw value 0 is OFF, 2s - 1 is the ramp and 2s the soak of segment s, and 33 is END: 34
    // entries, such as "1-RP" at 1 and "10SK" at 20.
    QStringList out{QStringLiteral("OFF")};
    for (int s = 1; s <= 16; ++s) {
        const QString prefix = s < 10 ? QStringLiteral("%1-").arg(s) : QString::number(s);
        out << prefix + QStringLiteral("RP") << prefix + QStringLiteral("SK");
    }
    out << QStringLiteral("END");
    return out;
}

// Characters 32..90 as the controller's display can show them: digits and capital
// letters as themselves, everything else as "-".
QStringList displayCharacters() {
    QStringList out;
    // Raw value v is character v + 32, giving 59 entries: 0 (a blank) shows "-", 16 shows "0", and
    // 33 to 58 show "A" to "Z".
    for (int v = 0; v <= 58; ++v) {
        const char c = static_cast<char>(v + 32);
        const bool shown = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
        out << (shown ? QString(QLatin1Char(c)) : QStringLiteral("-"));
    }
    return out;
}

std::array<QStringList, kEnumTableCount> buildTables() {
    return {
        list({"OFF", "ON"}),
        list({"PV", "SV", "MV", "DV", "PFB"}),
        list({"OFF", "RUN", "HLD", "END", "GS"}),
        programSegments(),
        list({"C", "F"}),
        list({"RMP", "TRG"}),
        list({"PID", "FU2Y", "SELF", "PID2"}),
        list({"LOCL", "REM"}),
        list({"ASC", "MOD"}),
        list({"OFF", "ON", "LO", "NOR", "2LOW", "2"}),
        list({"SEC", "MIN"}),
        list({"RV--", "NO--", "RVNO", "NORV", "RVRV", "NONO"}),
        list({"hhmm", "mmss"}),
        list({"RES", "CON", "INI"}),
        list({"JPT",  "PT",   "J", "K",    "R", "B",    "S",    "T",    "E",    "PR40",
              "PB36", "PB43", "N", "PL-2", "W", "0=5V", "1-5V", "0-10", "2-10", "100M"}),
        list({"HOUR", "MIN", "SEC"}),
        list({"0-5", "1-5", "0-20", "4-20"}),
        list({"AIR", "OIL", "WATR"}),
        list({"0-5", "1-5", "0-10", "2-10", "0-20", "4-20"}),
        list({"NON", "CLS", "OPN", "HLD"}),
        list({"AUTO", "MAN", "REM", "STBY"}),
        list({"96OD", "96EV", "96NO", "19OD", "19EV", "19NO", "38OD", "38EV", "38NO"}),
        list({"0", "1", "4", ":", "5", "9", "A", "B", "C", "D", "E", "F", "G",
              "H", "J", "K", "M", "N", "P", "R", "S", "T", "U", "V", "Y", "2"}),
        list({"NONE", "ALL", "PLNH", "PLNC", "PLND", "SVNO", "RAMP"}),
        list({"OFF", "RST", "FIX", "LOAD"}),
        list({"CH:1", "CH:2", "CH:3", "CH:4", "CH:5", "CH:6", "CH:7", "CH:8", "CH:9", "CH10", "CH11", "CH12",
              "CH13", "CH14", "CH15"}),
        displayCharacters(),
        list({"15:S", "30:S", "60:S", ":5:M", "10:M", ":NON"}),
        list({"PID0", "PID1", "PID2", "PID3", "PID4", "PID5", "PID6", "PID7", "DI"}),
        list({":SV0", ":SV1", ":SV2", ":SV3", ":SV4", ":SV5", ":SV6", ":SV7", "DI"}),
        list({"R", "RW"}),
        list({"SRV1", "SRV2", "PFB"}),
    };
}

} // namespace

const QStringList& EnumTable(int displayKind) {
    // Function-local statics are built once, on the first call, and live to the end of the
    // program, so the returned references stay valid; none gives out-of-range kinds an empty list
    // to refer to.
    static const std::array<QStringList, kEnumTableCount> tables = buildTables();
    static const QStringList none;
    if (displayKind < 0 || displayKind >= kEnumTableCount) return none;
    return tables[static_cast<std::size_t>(displayKind)];
}

QString EnumText(int displayKind, int32_t value) {
    // An unknown kind gives a single blank; a known kind with a value outside its list gives the
    // number, so kind 0 (OFF, ON) shows a raw 2 as "2".
    if (displayKind < 0 || displayKind >= kEnumTableCount) return QStringLiteral(" ");
    const QStringList& table = EnumTable(displayKind);
    if (value < 0 || value >= table.size()) return QString::number(value);
    return table.at(value);
}

} // namespace wnk
