#pragma once

#include "comm/CommSettings.h"
#include "files/DefinitionFile.h"

#include <QString>

#include <cstdint>

namespace wnk {

// Process-wide settings of one run; the line's own are the communication's,
// where the definitions are read from the definition reader's.
struct Settings : CommSettings, DefinitionSettings {
    QString VersionText;
    bool StartupAborted = false;
    bool WaitModelChoice = false;
    bool WaitProtocolChoice = false;
    bool MessageFileFailed = false;
};

inline const QString kAppTitle = QStringLiteral("WN Loader");

} // namespace wnk
