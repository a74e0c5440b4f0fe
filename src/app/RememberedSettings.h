#pragma once

// The line and window settings kept between runs of the window program, in the
// user's configuration folder. The command line reads them only when asked
// (--use-settings), so that scripts give the same result everywhere.

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

namespace wnk {

struct AppContext;

struct RememberedSettings {
    QString port; // empty: none remembered
    int baudRate = 9600;
    QString parity = QStringLiteral("N");
    bool fastTiming = false;
    int station = 1;
    QString parameterFolder; // where the file dialogs open
    QByteArray windowGeometry;

    bool operator==(const RememberedSettings&) const = default;
};

// What the store holds; anything missing or out of range is left at its default.
RememberedSettings ReadRememberedSettings(const QSettings& store);
void WriteRememberedSettings(QSettings& store, const RememberedSettings& s);

// The user's settings file: wnksetkeeper/setkeeper.ini in the configuration folder.
std::unique_ptr<QSettings> OpenUserSettings();

// The line settings of the run as they would be remembered, and back.
void TakeLineSettings(const AppContext& app, RememberedSettings& s);

} // namespace wnk
