#pragma once

// --verbose: the communication log printed as it goes, one line an entry:
// every frame with its time and fields, input thrown away unread, time-outs,
// retries and a line lost. The same lines as the window program's log.

#include "comm/CommLog.h"

#include <QTextStream>

namespace wnk::cli {

// "  12.345678 > 01 03 00 00 00 01 84 0A", without the fields.
inline QString FrameLogLine(qint64 us, bool sent, const QByteArray& bytes) {
    return CommLogFrameLine(us, sent, bytes);
}

namespace detail {
// Made before the port that writes into it.
struct PrintedLog {
    explicit PrintedLog(QTextStream& out) {
        log.setListener([&out](const CommLogEntry& e) { out << CommLogLine(e) << Qt::endl; });
    }
    // Printed, not kept.
    CommLog log{1};
};
} // namespace detail

class FrameLogPort : private detail::PrintedLog, public CommLogPort {
public:
    // modbus: the line speaks MODBUS, else the own protocol.
    FrameLogPort(SerialPort& inner, Clock& clock, QTextStream& out, bool modbus)
        : detail::PrintedLog(out), CommLogPort(inner, clock, log, modbus) {}
};

} // namespace wnk::cli
