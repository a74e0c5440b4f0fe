/*
 * Formats and prints the verbose communication log. FrameLogPort wraps another serial port and
 * passes each call through. It writes one timestamped line per frame sent or received, per
 * discarded input and per open attempt, with times counted from the port's construction.
 */
#include "cli/FrameLog.h"

#include "comm/Clock.h"
#include "wire/ModbusFrames.h"

#include <iterator>

namespace wnk::cli {

namespace {
QString stamp(qint64 us) {
    // Seconds with six decimals, right-aligned in 11 characters: 12345678 µs prints as "
    // 12.345678".
    return QStringLiteral("%1").arg(static_cast<double>(us) / 1e6, 11, 'f', 6);
}
} // namespace

QString FrameLogLine(qint64 us, bool sent, const QByteArray& bytes) {
    return QStringLiteral("%1 %2 %3")
        .arg(stamp(us))
        .arg(QLatin1Char(sent ? '>' : '<'))
        .arg(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

QString ExceptionNote(const QByteArray& frame) {
    // Only a frame of exception length with a good CRC and the exception flag set in its function
    // byte gets a note. Anything else returns an empty string, which readAll skips.
    if (frame.size() != modbus::kExceptionLength || !CrcIsGood(frame) ||
        (static_cast<uint8_t>(frame[1]) & modbus::kExceptionFlag) == 0)
        return {};
    // The standard codes a controller may send; others by number only.
    static const char* const kNames[] = {nullptr, "illegal function", "illegal data address",
                                         "illegal data value", "server device failure"};
    const auto code = static_cast<uint8_t>(frame[2]);
    // Code 2 gives "exception 02 (illegal data address)", and code 0 and codes from 5 up give the
    // hex number alone.
    const char* name = code < std::size(kNames) ? kNames[code] : nullptr;
    const QString number =
        QStringLiteral("exception %1").arg(QString::number(code, 16).rightJustified(2, u'0').toUpper());
    return name ? QStringLiteral("%1 (%2)").arg(number, QLatin1String(name)) : number;
}

FrameLogPort::FrameLogPort(SerialPort& inner, Clock& clock, QTextStream& out, bool modbus)
    : inner_(inner), clock_(clock), out_(out), modbus_(modbus), startUs_(clock.nowUs()) {}

void FrameLogPort::note(const QString& text) {
    out_ << stamp(clock_.nowUs() - startUs_) << " # " << text << Qt::endl;
}

bool FrameLogPort::open() {
    const bool ok = inner_.open();
    note(ok ? QStringLiteral("open %1 %2").arg(inner_.portName(), inner_.settings())
            : QStringLiteral("cannot open %1: %2").arg(inner_.portName(), inner_.errorString()));
    return ok;
}

void FrameLogPort::write(const QByteArray& bytes) {
    out_ << FrameLogLine(clock_.nowUs() - startUs_, true, bytes) << Qt::endl;
    inner_.write(bytes);
}

QByteArray FrameLogPort::readAll() {
    const QByteArray bytes = inner_.readAll();
    // Empty reads are not logged, so polling an idle line prints nothing.
    if (bytes.isEmpty()) return bytes;
    out_ << FrameLogLine(clock_.nowUs() - startUs_, false, bytes) << Qt::endl;
    if (const QString exception = modbus_ ? ExceptionNote(bytes) : QString(); !exception.isEmpty())
        note(exception);
    return bytes;
}

QByteArray FrameLogPort::discardInput() {
    const QByteArray bytes = inner_.discardInput();
    if (!bytes.isEmpty())
        note(QStringLiteral("discarded ") + QString::fromLatin1(bytes.toHex(' ').toUpper()));
    return bytes;
}

} // namespace wnk::cli
