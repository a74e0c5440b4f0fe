/*
 * Applies the Comm menu's choices to the settings and the port, summarises the line in force, and
 * turns typed text into port and station numbers.
 */
#include "app/LinkSettings.h"

#include "app/AppContext.h"
#include "comm/SerialPort.h"

#include <QRegularExpression>

namespace wnk {

int16_t ComPortNumber(const QString& name) {
    // Built once; the match is case-sensitive, so "com1" and "COM6" both give 0.
    static const QRegularExpression com(QStringLiteral("^COM([1-5])$"));
    const auto m = com.match(name);
    return m.hasMatch() ? static_cast<int16_t>(m.captured(1).toInt()) : int16_t{0};
}

void ChoosePort(AppContext& app, SerialPort& port, const QString& name) {
    app.settings.PortName = name;
    port.setPortName(name);
}

void ChooseBaudRate(AppContext& app, SerialPort& port, int32_t baudRate) {
    app.settings.BaudRate = baudRate;
    // Both baud and parity rebuild the whole text from the stored values, so the other setting is
    // kept.
    port.setSettings(LinkSettingsText(app.settings.BaudRate, app.settings.ParityLetter));
}

void ChooseParity(AppContext& app, SerialPort& port, const QString& parityLetter) {
    app.settings.ParityLetter = parityLetter;
    port.setSettings(LinkSettingsText(app.settings.BaudRate, app.settings.ParityLetter));
}

void ChooseFastTiming(AppContext& app, bool fast) {
    app.settings.Timing = fast ? LinkTiming::Fast() : LinkTiming::Classic();
}

QString LineSummary(const CommSettings& line) {
    return QStringLiteral("%1  %2  %3  %4")
        .arg(line.PortName, LinkSettingsText(line.BaudRate, line.ParityLetter),
             line.ModbusMode ? QStringLiteral("MODBUS") : QStringLiteral("own protocol"),
             line.Timing.fast() ? QStringLiteral("fast transfers") : QStringLiteral("classic timing"));
}

int ReadStationNumber(const QString& text) {
    const QString head = text.left(3).trimmed();
    int i = 0;
    bool negative = false;
    // For example, " 12abc" gives head "12" and 12; "1234" gives 123 from "123"; "-5" gives -5;
    // "+" alone gives 0. Non-ASCII digits end the number.
    if (i < head.size() && (head[i] == u'+' || head[i] == u'-')) negative = head[i++] == u'-';
    int n = 0;
    for (; i < head.size() && head[i].isDigit() && head[i].unicode() < 128; ++i)
        n = n * 10 + (head[i].unicode() - '0');
    return negative ? -n : n;
}

bool SelectStation(AppContext& app, const QString& text, bool copyMapVersion) {
    const int n = ReadStationNumber(text);
    // Text with nothing numeric reads as 0 and is refused here.
    if (n < 1 || n > 255) return false;
    // Record index is one less than the station number: station 1 is record 0.
    app.stations().CurrentStation = static_cast<int16_t>(n - 1);
    // Copied after the switch, so it lands in the newly selected record; for station 1 it copies
    // record 0 onto itself.
    if (copyMapVersion) app.current().MapVersion = app.stations()[0].MapVersion;
    return true;
}

} // namespace wnk
