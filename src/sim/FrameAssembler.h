#pragma once

#include "sim/SimulatedLine.h"

#include <QByteArray>
#include <QList>

namespace wnk::sim {

// Cuts the byte stream arriving from the line into request frames. A pty hands
// bytes over in arbitrary chunks, so a request is known complete by the length
// its function implies; a gap of silence ends anything else.
class FrameAssembler {
public:
    explicit FrameAssembler(Protocol protocol) : protocol_(protocol) {}

    // Length of the request that starts with these bytes: > 0 when known, 0 when
    // more bytes are needed to tell, -1 when the function is unknown (the frame
    // then ends at a gap).
    static int requestLength(Protocol protocol, const QByteArray& head);

    // Adds received bytes; returns the requests they complete.
    QList<QByteArray> feed(const QByteArray& bytes);
    // Called after a gap of silence: a frame of unknown length is complete and
    // returned; a known request still missing bytes is dropped (counted).
    QByteArray gap();

    bool hasPartial() const { return !buffer_.isEmpty(); }
    int droppedFrames() const { return dropped_; }

private:
    Protocol protocol_;
    QByteArray buffer_;
    int dropped_ = 0;
};

} // namespace wnk::sim
