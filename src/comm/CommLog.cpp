/*
 * Formats log entries as text lines, keeps them in a bounded list, and wraps a serial port so that
 * each request, answer, discard, open and close becomes an entry. The wrapper tracks one exchange
 * at a time. write starts it, and readAll gathers answer bytes until FrameLooksWhole accepts them.
 * The next write, discard or close ends it, logging any pending partial answer or a time-out note.
 * A request equal to the last one, sent after a failed exchange, is logged as a retry.
 */
#include "comm/CommLog.h"

#include "comm/Clock.h"
#include "wire/FrameText.h"

namespace wnk {

namespace {
QString stamp(qint64 us) {
    // Seconds with six decimals, right-aligned in 11 characters: 1,234,567 us gives "   1.234567".
    return QStringLiteral("%1").arg(static_cast<double>(us) / 1e6, 11, 'f', 6);
}
} // namespace

QString CommLogFrameLine(qint64 us, bool sent, const QByteArray& bytes) {
    return QStringLiteral("%1 %2 %3")
        .arg(stamp(us))
        .arg(QLatin1Char(sent ? '>' : '<'))
        .arg(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

QString CommLogLine(const CommLogEntry& e) {
    if (e.kind == CommLogEntry::Kind::Note) return QStringLiteral("%1 # %2").arg(stamp(e.us), e.text);
    const QString line = CommLogFrameLine(e.us, e.kind == CommLogEntry::Kind::Sent, e.bytes);
    // The frame's fields follow after two spaces, only when there are any.
    return e.text.isEmpty() ? line : line + QStringLiteral("  ") + e.text;
}

void CommLog::add(CommLogEntry entry) {
    if (paused_) return;
    // Dropped in slices, so that a full log does not move every entry each time.
    if (entries_.size() >= capacity_) entries_.remove(0, std::max(1, capacity_ / 10));
    entries_.append(std::move(entry));
    // The listener sees the stored copy, after any drop.
    if (listener_) listener_(entries_.last());
}

QString CommLog::text() const {
    QString out;
    for (const CommLogEntry& e : entries_) out += CommLogLine(e) + QLatin1Char('\n');
    return out;
}

CommLogPort::CommLogPort(SerialPort& inner, Clock& clock, CommLog& log, bool modbus)
    : inner_(inner), clock_(clock), log_(log), modbus_(modbus), startUs_(clock.nowUs()) {}

qint64 CommLogPort::now() const {
    return clock_.nowUs() - startUs_;
}

void CommLogPort::note(const QString& text) {
    log_.add({now(), CommLogEntry::Kind::Note, {}, text});
}

void CommLogPort::flushAnswer() {
    if (answer_.isEmpty()) return;
    const QString fields = modbus_ ? DescribeModbusFrame(answer_, false) : DescribeOwnFrame(answer_, false);
    // An answer counts as failed when it is not a whole frame or, in MODBUS, carries an exception;
    // this decides whether a repeated request is a retry.
    lastFailed_ =
        !FrameLooksWhole(answer_, modbus_, false) || (modbus_ && !ModbusExceptionText(answer_).isEmpty());
    log_.add({answerUs_, CommLogEntry::Kind::Received, answer_, fields});
    answer_.clear();
}

void CommLogPort::endExchange() {
    flushAnswer();
    // answered_ starts true, so ending with no request outstanding logs no time-out; setting it
    // afterwards notes each time-out once.
    if (!answered_) {
        note(QStringLiteral("no answer (time-out)"));
        answered_ = true;
        lastFailed_ = true;
    }
}

bool CommLogPort::open() {
    const bool ok = inner_.open();
    note(ok ? QStringLiteral("open %1 %2").arg(inner_.portName(), inner_.settings())
            : QStringLiteral("cannot open %1: %2").arg(inner_.portName(), inner_.errorString()));
    wasOpen_ = ok;
    lastRequest_.clear();
    return ok;
}

void CommLogPort::close() {
    endExchange();
    // A port that closed on its own says why.
    if (wasOpen_ && !inner_.isOpen()) note(QStringLiteral("line lost: %1").arg(inner_.errorString()));
    wasOpen_ = false;
    inner_.close();
}

void CommLogPort::write(const QByteArray& bytes) {
    endExchange();
    // The same bytes after a failure count as a retry: the second identical write logs "retry 2"
    // and the third "retry 3".
    if (bytes == lastRequest_ && lastFailed_) {
        ++attempt_;
        note(QStringLiteral("retry %1").arg(attempt_));
    } else {
        attempt_ = 1;
    }
    const QString fields = modbus_ ? DescribeModbusFrame(bytes, true) : DescribeOwnFrame(bytes, true);
    log_.add({now(), CommLogEntry::Kind::Sent, bytes, fields});
    lastRequest_ = bytes;
    answered_ = false;
    lastFailed_ = false;
    inner_.write(bytes);
}

QByteArray CommLogPort::readAll() {
    const QByteArray bytes = inner_.readAll();
    if (bytes.isEmpty()) return bytes;
    // The answer is stamped with the time its first piece arrived.
    if (answer_.isEmpty()) answerUs_ = now();
    answer_ += bytes;
    answered_ = true;
    // An incomplete frame stays pending until more bytes complete it or endExchange flushes it.
    if (FrameLooksWhole(answer_, modbus_, false)) flushAnswer();
    return bytes;
}

QByteArray CommLogPort::discardInput() {
    const QByteArray bytes = inner_.discardInput();
    // The discarded bytes are taken before the exchange ends, so they are noted on their own and
    // never joined to the answer.
    endExchange();
    if (!bytes.isEmpty())
        note(QStringLiteral("discarded ") + QString::fromLatin1(bytes.toHex(' ').toUpper()));
    return bytes;
}

} // namespace wnk
