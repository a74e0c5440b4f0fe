/*
 * Builds and checks the frames of the own word protocol, which carry an 8-bit sum of the following
 * bytes in front. OwnRequest and OwnAnswer fill their fixed-length frame first and set the
 * checksum last, because it covers bytes written after it; OwnAnswerIsGood recomputes the same sum
 * over a received answer.
 */
#include "wire/OwnFrames.h"

namespace wnk {

uint8_t OwnChecksum(const QByteArray& bytes, qsizetype from, qsizetype to) {
    unsigned sum = 0;
    // Both ends included; the sum runs in unsigned and only its low byte is kept, so 0x02 + 0x40 +
    // 0x00 + 0x00 + 0x01 gives 0x43.
    for (qsizetype i = from; i <= to; ++i) sum += static_cast<uint8_t>(bytes.at(i));
    return static_cast<uint8_t>(sum & 0xFF);
}

QByteArray OwnRequest(uint8_t command, int address, int data) {
    QByteArray r(own::kRequestLength, '\0');
    r[1] = static_cast<char>(command);
    r[2] = static_cast<char>((address >> 8) & 0xFF);
    r[3] = static_cast<char>(address & 0xFF);
    r[4] = static_cast<char>((data >> 8) & 0xFF);
    r[5] = static_cast<char>(data & 0xFF);
    // Set last, once bytes 1 to 5 hold their final values.
    r[0] = static_cast<char>(OwnChecksum(r, 1, 5));
    return r;
}

QByteArray OwnAnswer(uint8_t command, int data) {
    QByteArray a(own::kAnswerLength, '\0');
    a[1] = static_cast<char>(command);
    a[2] = static_cast<char>((data >> 8) & 0xFF);
    a[3] = static_cast<char>(data & 0xFF);
    a[0] = static_cast<char>(OwnChecksum(a, 1, 3));
    return a;
}

bool OwnAnswerIsGood(const QByteArray& frame) {
    // The size test comes first, so the at() calls stay inside the frame.
    return frame.size() >= own::kAnswerLength &&
           OwnChecksum(frame, 1, own::kAnswerLength - 1) == static_cast<uint8_t>(frame.at(0));
}

} // namespace wnk
