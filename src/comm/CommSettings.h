#pragma once

#include "wire/LinkTiming.h"

#include <QString>

#include <cstdint>

namespace wnk {

// The line as the user chose it: protocol, line settings, port and timing. The engines
// read it at every open, so that a choice holds from the next transfer on.
struct CommSettings {
    bool ModbusMode = true;
    int32_t BaudRate = 9600;
    QString ParityLetter = QStringLiteral("N");
    // The port actually opened: "COM1".."COM5", a system port name or a device path.
    QString PortName = QStringLiteral("COM1");
    // The pacing of the exchanges: classic unless fast transfers were chosen.
    LinkTiming Timing = LinkTiming::Classic();
};

} // namespace wnk
