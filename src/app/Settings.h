#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace wnk {

// Process-wide settings of one run.
struct Settings {
    QString VersionText;
    QString AppDir;
    bool ModbusMode = true;
    bool StartupAborted = false;
    bool WaitModelChoice = false;
    bool WaitProtocolChoice = false;
    bool MessageFileFailed = false;
    bool DefinitionsLoaded = false;
    bool ForceLoad = false;
    bool DownloadActive = false; // the main window's download command is running
    QString DefinitionFileName;
    std::array<int16_t, 4> CommParamIndexes{-1, -1, -1, -1};

    int32_t BaudRate = 9600;
    QString ParityLetter = QStringLiteral("N");
    // The port actually opened: "COM1".."COM5", a system port name or a device path.
    QString PortName = QStringLiteral("COM1");
};

inline const QString kAppTitle = QStringLiteral("WN Loader");

} // namespace wnk
