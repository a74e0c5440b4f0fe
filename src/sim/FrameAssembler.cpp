#include "sim/FrameAssembler.h"

namespace wnk::sim {

namespace {

// Longest MODBUS RTU frame; anything longer without a known length is noise.
constexpr int kMaxFrame = 256;

} // namespace

int FrameAssembler::requestLength(Protocol protocol, const QByteArray& head) {
    if (protocol == Protocol::Own) return 6;
    if (head.size() < 2) return 0;
    switch (static_cast<uint8_t>(head.at(1))) {
    case 0x03:
    case 0x04:
    case 0x06:
        return 8;
    case 0x12:
        // The selector letter tells read from write; a write carries byte 9 data bytes.
        if (head.size() < 10) return 0;
        if (head.at(6) == 'W') return 12 + static_cast<uint8_t>(head.at(9));
        return 12;
    default:
        return -1;
    }
}

QList<QByteArray> FrameAssembler::feed(const QByteArray& bytes) {
    QList<QByteArray> frames;
    buffer_.append(bytes);
    while (!buffer_.isEmpty()) {
        const int n = requestLength(protocol_, buffer_);
        if (n > 0 && buffer_.size() >= n) {
            frames.append(buffer_.left(n));
            buffer_.remove(0, n);
            continue;
        }
        if (n < 0 && buffer_.size() > kMaxFrame) {
            ++dropped_;
            buffer_.clear();
        }
        break;
    }
    return frames;
}

QByteArray FrameAssembler::gap() {
    if (buffer_.isEmpty()) return {};
    QByteArray frame;
    if (requestLength(protocol_, buffer_) < 0)
        frame = buffer_;
    else
        ++dropped_;
    buffer_.clear();
    return frame;
}

} // namespace wnk::sim
