#include "cli/FrameLog.h"

#include "comm/Clock.h"

namespace wnk::cli {

namespace {
QString stamp(qint64 us) {
    return QStringLiteral("%1").arg(static_cast<double>(us) / 1e6, 11, 'f', 6);
}
} // namespace

QString FrameLogLine(qint64 us, bool sent, const QByteArray& bytes) {
    return QStringLiteral("%1 %2 %3")
        .arg(stamp(us))
        .arg(QLatin1Char(sent ? '>' : '<'))
        .arg(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

FrameLogPort::FrameLogPort(SerialPort& inner, Clock& clock, QTextStream& out)
    : inner_(inner), clock_(clock), out_(out), startUs_(clock.nowUs()) {}

bool FrameLogPort::open() {
    const bool ok = inner_.open();
    out_ << stamp(clock_.nowUs() - startUs_) << " # "
         << (ok ? QStringLiteral("open %1 %2").arg(inner_.portName(), inner_.settings())
                : QStringLiteral("cannot open %1: %2").arg(inner_.portName(), inner_.errorString()))
         << Qt::endl;
    return ok;
}

void FrameLogPort::write(const QByteArray& bytes) {
    out_ << FrameLogLine(clock_.nowUs() - startUs_, true, bytes) << Qt::endl;
    inner_.write(bytes);
}

QByteArray FrameLogPort::readAll() {
    const QByteArray bytes = inner_.readAll();
    if (!bytes.isEmpty()) out_ << FrameLogLine(clock_.nowUs() - startUs_, false, bytes) << Qt::endl;
    return bytes;
}

} // namespace wnk::cli
