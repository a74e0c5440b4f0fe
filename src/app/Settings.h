#pragma once

#include "files/DefinitionFile.h"

#include <QString>

#include <cstdint>

namespace wnk {

// Process-wide settings of one run.
struct Settings : DefinitionSettings {
    QString VersionText;
    bool ModbusMode = true;
    bool StartupAborted = false;
    bool WaitModelChoice = false;
    bool WaitProtocolChoice = false;
    bool MessageFileFailed = false;

    int32_t BaudRate = 9600;
    QString ParityLetter = QStringLiteral("N");
    // The port actually opened: "COM1".."COM5", a system port name or a device path.
    QString PortName = QStringLiteral("COM1");
};

inline const QString kAppTitle = QStringLiteral("WN Loader");

} // namespace wnk
