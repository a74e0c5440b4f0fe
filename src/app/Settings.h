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
    QString DefinitionFileName;

    int32_t BaudRate = 9600;
    QString ParityLetter = QStringLiteral("N");
    // The port actually opened: "COM1".."COM5", a system port name or a device path.
    QString PortName = QStringLiteral("COM1");
};

inline const QString kAppTitle = QStringLiteral("WN Loader");

} // namespace wnk
