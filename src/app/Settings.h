#pragma once

#include "comm/CommSettings.h"

#include <QString>

#include <array>
#include <cstdint>

namespace wnk {

// Process-wide settings of one run; the line's own are the communication's.
struct Settings : CommSettings {
    QString VersionText;
    QString AppDir;
    bool StartupAborted = false;
    bool WaitModelChoice = false;
    bool WaitProtocolChoice = false;
    bool MessageFileFailed = false;
    bool DefinitionsLoaded = false;
    bool ForceLoad = false;
    bool DownloadActive = false; // the main window's download command is running
    QString DefinitionFileName;
    std::array<int16_t, 4> CommParamIndexes{-1, -1, -1, -1};
};

inline const QString kAppTitle = QStringLiteral("WN Loader");

} // namespace wnk
