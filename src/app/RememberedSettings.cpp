/*
 * Reads and writes the line, station, folder and window settings kept between runs in a per-user
 * INI store. Each value read is kept only when it is in range, so anything else leaves the
 * RememberedSettings default. TakeLineSettings copies the line in force into a RememberedSettings
 * before it is written.
 */
#include "app/RememberedSettings.h"

#include "app/AppContext.h"

namespace wnk {

namespace {
const QString kPort = QStringLiteral("line/port");
const QString kBaud = QStringLiteral("line/baud");
const QString kParity = QStringLiteral("line/parity");
const QString kTiming = QStringLiteral("line/timing");
const QString kStation = QStringLiteral("line/station");
const QString kParameterFolder = QStringLiteral("folders/parameters");
const QString kGeometry = QStringLiteral("window/geometry");
} // namespace

RememberedSettings ReadRememberedSettings(const QSettings& store) {
    RememberedSettings s;
    s.port = store.value(kPort).toString().trimmed();
    const int baud = store.value(kBaud).toInt();
    // A missing key reads as 0 and, like any rate other than these three, keeps the default.
    if (baud == 9600 || baud == 19200 || baud == 38400) s.baudRate = baud;
    // Uppercased, so a stored "e" is taken as "E".
    const QString parity = store.value(kParity).toString().toUpper();
    if (parity == QLatin1String("N") || parity == QLatin1String("E") || parity == QLatin1String("O"))
        s.parity = parity;
    // Anything other than exactly "fast", including a missing key, reads as classic timing.
    s.fastTiming = store.value(kTiming).toString() == QLatin1String("fast");
    bool ok = false;
    // ok is false for a missing or non-numeric value, which keeps the default station.
    const int station = store.value(kStation).toInt(&ok);
    if (ok && station >= 1 && station <= 255) s.station = station;
    s.parameterFolder = store.value(kParameterFolder).toString();
    s.windowGeometry = store.value(kGeometry).toByteArray();
    return s;
}

void WriteRememberedSettings(QSettings& store, const RememberedSettings& s) {
    store.setValue(kPort, s.port);
    store.setValue(kBaud, s.baudRate);
    store.setValue(kParity, s.parity);
    store.setValue(kTiming, s.fastTiming ? QStringLiteral("fast") : QStringLiteral("classic"));
    store.setValue(kStation, s.station);
    store.setValue(kParameterFolder, s.parameterFolder);
    store.setValue(kGeometry, s.windowGeometry);
    // Flushes to the store now rather than when QSettings is destroyed.
    store.sync();
}

std::unique_ptr<QSettings> OpenUserSettings() {
    // The file's place follows from the user scope and these organisation and application names.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("wnksetkeeper"), QStringLiteral("setkeeper"));
}

void TakeLineSettings(const AppContext& app, RememberedSettings& s) {
    s.port = app.settings.PortName;
    s.baudRate = app.settings.BaudRate;
    s.parity = app.settings.ParityLetter;
    s.fastTiming = app.settings.Timing.fast();
    // A station number of 0 or less keeps the station already held in s.
    s.station = app.stations().current().StationNo > 0 ? app.stations().current().StationNo : s.station;
}

} // namespace wnk
