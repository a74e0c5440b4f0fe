/*
 * Turns serial frames into one-line descriptions for a traffic log, for Modbus frames and the own
 * protocol's fixed-length frames, and tells whether received bytes already form a whole frame.
 * DescribeModbusFrame reads the station and function bytes and tries a fixed order of frame
 * shapes; the first match decides which fields are shown, with the CRC verdict last.
 * ModbusExceptionText names standard exception codes. Own frames are judged by their length and
 * the checksum in byte 0.
 */
#include "wire/FrameText.h"

#include "wire/ModbusFrames.h"
#include "wire/OwnFrames.h"

#include <QStringList>

#include <iterator>

namespace wnk {

namespace {

// Bytes are read as unsigned so values above 0x7F stay positive; word reads big-endian, 0x12 0x34
// giving 0x1234.
uint8_t at(const QByteArray& b, int i) {
    return static_cast<uint8_t>(b[i]);
}
int word(const QByteArray& b, int i) {
    return (at(b, i) << 8) | at(b, i + 1);
}
// hex4 gives "0x" and four upper-case digits, such as "0x00AB"; hex2 gives two digits without a
// prefix.
QString hex4(int v) {
    return QStringLiteral("0x%1").arg(QString::number(v, 16).rightJustified(4, u'0').toUpper());
}
QString hex2(int v) {
    return QString::number(v, 16).rightJustified(2, u'0').toUpper();
}

QString functionName(uint8_t f) {
    switch (f) {
    case modbus::kReadHolding:
        return QStringLiteral("read holding registers");
    case modbus::kReadInput:
        return QStringLiteral("read input registers");
    case modbus::kWriteSingle:
        return QStringLiteral("write single register");
    case modbus::kMemoryBlock:
        return QStringLiteral("memory block");
    default:
        return QStringLiteral("function %1").arg(hex2(f));
    }
}

} // namespace

QString ModbusExceptionText(const QByteArray& frame) {
    // Returns empty unless the frame has exactly the exception length, a good CRC and the
    // exception flag in its function byte; a named code reads like "exception 02 (illegal data
    // address)", and code 0 or codes above 4 show by number only.
    if (frame.size() != modbus::kExceptionLength || !CrcIsGood(frame) ||
        (at(frame, 1) & modbus::kExceptionFlag) == 0)
        return {};
    // The standard codes a controller may send; others by number only.
    static const char* const kNames[] = {nullptr, "illegal function", "illegal data address",
                                         "illegal data value", "server device failure"};
    const uint8_t code = at(frame, 2);
    const char* name = code < std::size(kNames) ? kNames[code] : nullptr;
    const QString number = QStringLiteral("exception %1").arg(hex2(code));
    return name ? QStringLiteral("%1 (%2)").arg(number, QLatin1String(name)) : number;
}

QString DescribeModbusFrame(const QByteArray& frame, bool request) {
    // Under four bytes there is no room for station, function and CRC.
    if (frame.size() < 4) return QStringLiteral("incomplete");
    const QString crc = CrcIsGood(frame) ? QStringLiteral("CRC good") : QStringLiteral("CRC bad");
    const uint8_t f = at(frame, 1);
    QStringList parts{QStringLiteral("station %1").arg(at(frame, 0))};
    const auto n = frame.size();
    // Only answers are checked for the exception flag; a request is described by its function byte
    // as it stands.
    if (!request && (f & modbus::kExceptionFlag)) {
        parts << functionName(f & ~modbus::kExceptionFlag)
              << (n == modbus::kExceptionLength ? QStringLiteral("exception %1").arg(hex2(at(frame, 2)))
                                                : QStringLiteral("exception"));
        if (const QString named = ModbusExceptionText(frame); !named.isEmpty()) parts.last() = named;
    } else if (f == modbus::kMemoryBlock && n >= modbus::kBlockHeaderLength &&
               at(frame, 4) == modbus::kSelector0) {
        // A block frame with kSelector0 at byte 4 is a request or its echo: byte 6 tells read from
        // write, and the count word at byte 8 is in words for a read and in bytes for a write.
        const bool read = at(frame, 6) == modbus::kBlockRead;
        parts << (read ? QStringLiteral("block read") : QStringLiteral("block write"))
              << QStringLiteral("address %1").arg(hex4(word(frame, 2)))
              << QString::fromLatin1(read ? "count %1 words" : "count %1 bytes").arg(word(frame, 8));
    } else if (f == modbus::kMemoryBlock && !request && n == 8) {
        parts << QStringLiteral("block write done") << QStringLiteral("address %1").arg(hex4(word(frame, 2)));
    } else if (f == modbus::kMemoryBlock && !request) {
        parts << QStringLiteral("block read") << QStringLiteral("%1 bytes").arg(at(frame, 2));
    } else if ((f == modbus::kReadHolding || f == modbus::kReadInput) && request && n >= 8) {
        parts << functionName(f) << QStringLiteral("address %1").arg(hex4(word(frame, 2)))
              << QStringLiteral("count %1").arg(word(frame, 4));
    } else if (f == modbus::kReadHolding || f == modbus::kReadInput) {
        parts << functionName(f) << QStringLiteral("%1 bytes").arg(at(frame, 2));
    } else if (f == modbus::kWriteSingle && n >= 8) {
        parts << functionName(f) << QStringLiteral("address %1").arg(hex4(word(frame, 2)))
              << QStringLiteral("value %1").arg(word(frame, 4));
    } else {
        parts << functionName(f);
    }
    // The CRC verdict always comes last.
    parts << crc;
    return parts.join(QStringLiteral(", "));
}

QString DescribeOwnFrame(const QByteArray& frame, bool request) {
    // Byte 0 is compared with OwnChecksum over bytes 1 to length - 1; a frame longer than its
    // fixed length is still described but reported as checksum bad.
    const int length = request ? own::kRequestLength : own::kAnswerLength;
    if (frame.size() < length) return QStringLiteral("incomplete");
    const uint8_t command = at(frame, 1);
    const QString name = command == own::kRead    ? QStringLiteral("read")
                         : command == own::kWrite ? QStringLiteral("write")
                                                  : QStringLiteral("command %1").arg(hex2(command));
    const bool good = OwnChecksum(frame, 1, length - 1) == at(frame, 0) && frame.size() == length;
    QStringList parts{name};
    // Requests carry the address at byte 2 and the data at byte 4; answers carry the data at byte
    // 2.
    if (request) parts << QStringLiteral("address %1").arg(hex4(word(frame, 2)));
    parts << QStringLiteral("data %1").arg(hex4(word(frame, request ? 4 : 2)));
    parts << (good ? QStringLiteral("checksum good") : QStringLiteral("checksum bad"));
    return parts.join(QStringLiteral(", "));
}

bool FrameLooksWhole(const QByteArray& bytes, bool modbus, bool request) {
    // Modbus frames have no fixed length here, so any four or more bytes with a good CRC count as
    // whole; own frames need their exact length and checksum.
    if (modbus) return bytes.size() >= 4 && CrcIsGood(bytes);
    const int length = request ? own::kRequestLength : own::kAnswerLength;
    return bytes.size() == length && OwnChecksum(bytes, 1, length - 1) == at(bytes, 0);
}

} // namespace wnk
