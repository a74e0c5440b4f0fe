/*
 * Cuts received bytes into request frames: feed keeps one buffer and splits off each frame whose
 * length the protocol tells, while gap, called after silence, ends the rest, returning a frame of
 * unknown length and counting a short known one as dropped.
 */
#include "sim/FrameAssembler.h"

namespace wnk::sim {

int FrameAssembler::requestLength(Protocol protocol, const QByteArray& head) {
    return protocol == Protocol::Own ? own::kRequestLength : ModbusRequestLength(head);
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
        // An unknown function already longer than any frame cannot become a request, so the whole
        // buffer is discarded and counted as one dropped frame.
        if (n < 0 && buffer_.size() > modbus::kMaxFrameLength) {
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
