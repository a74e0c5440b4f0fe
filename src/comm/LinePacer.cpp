/*
 * Carries out the timing of single request/answer exchanges over a SerialPort, with every wait
 * going through a Clock, so events are processed meanwhile and a virtual clock runs it without
 * real delay. send keeps the inter-frame gap measured from lastByteUs_, which receiveWhole and
 * awaitQuiet update as answer bytes arrive or are discarded. receive chooses the classic or the
 * frame-complete way of collecting an answer from LinkTiming.FrameComplete.
 */
#include "comm/LinePacer.h"

#include "comm/Clock.h"
#include "comm/SerialPort.h"

#include <algorithm>
#include <cmath>

namespace wnk {

void LinePacer::send(const QByteArray& request) {
    // No gap is kept before the first answer byte is ever seen, since lastByteUs_ stays -1 until
    // then.
    if (timing_.FrameComplete && lastByteUs_ >= 0) {
        const qint64 gap =
            std::max(us(timing_.GapFloorSeconds), std::llround(timing_.GapCharacters * charUs_));
        const qint64 wait = lastByteUs_ + gap - clock_.nowUs();
        if (wait > 0) clock_.waitUs(wait);
    }
    port_.discardInput();
    port_.write(request);
}

QByteArray LinePacer::receive(double answerSeconds, bool settle, int cap, const Whole& whole) {
    if (timing_.FrameComplete) return receiveWhole(answerSeconds, cap, whole);
    return receiveClassic(answerSeconds, settle, cap);
}

bool LinePacer::waitWhileOpen(qint64 waitUs) {
    const qint64 end = clock_.nowUs() + waitUs;
    while (true) {
        // Counting takes in what the device holds, and finds a device that has gone away.
        port_.bytesWaiting();
        if (!port_.isOpen()) return false;
        const qint64 left = end - clock_.nowUs();
        if (left <= 0) return true;
        // Waits are sliced to at most 50 ms, so a lost port is seen within that time.
        clock_.waitUs(std::min(left, kLineCheckUs));
    }
}

QByteArray LinePacer::receiveClassic(double answerSeconds, bool settle, int cap) {
    // A port lost during the answer wait gives an empty answer.
    if (!waitWhileOpen(us(answerSeconds))) return {};
    int previous = 0;
    while (settle) {
        const int count = port_.bytesWaiting();
        // Settling ends once the count reaches cap or stays the same across one settle wait. The
        // first pass compares against 0, so with nothing waiting it stops at once.
        if (count >= cap || count == previous) break;
        previous = count;
        clock_.Wait(timing_.SettleSeconds);
    }
    // Only what had come when counted is judged, even if more arrives meanwhile.
    const int waiting = port_.bytesWaiting();
    QByteArray bytes = port_.readAll();
    bytes.truncate(std::max(0, waiting));
    return bytes;
}

QByteArray LinePacer::receiveWhole(double answerSeconds, int cap, const Whole& whole) {
    const qint64 start = clock_.nowUs();
    const qint64 silence = us(answerSeconds);
    const qint64 stall =
        std::max(us(timing_.StallFloorSeconds), std::llround(timing_.StallCharacters * charUs_));
    // Looked at twice a character: a whole answer is seen at most half a character late.
    const qint64 step = std::max<qint64>(charUs_ / 2, 50);
    QByteArray bytes;
    qint64 lastSeen = start;
    while (port_.isOpen()) {
        if (port_.bytesWaiting() > 0) {
            bytes += port_.readAll();
            lastSeen = clock_.nowUs();
            lastByteUs_ = lastSeen;
            // cap is checked after appending, so the result can exceed cap by up to one read's
            // worth.
            if (bytes.size() >= cap || whole(bytes)) break;
        }
        const qint64 now = clock_.nowUs();
        // Before the first byte, the deadline is the answer time-out from start; after it, the
        // stall time from the last byte.
        const qint64 until = bytes.isEmpty() ? start + silence : lastSeen + stall;
        if (now >= until) break;
        clock_.waitUs(std::min(step, until - now));
    }
    return bytes;
}

void LinePacer::awaitQuiet(double answerSeconds) {
    if (!port_.isOpen()) return;
    if (timing_.RetryPauseSeconds > 0) clock_.Wait(timing_.RetryPauseSeconds);
    const qint64 step = us(timing_.SettleSeconds);
    // giveUp is fixed once, bounding the whole loop even if bytes keep coming.
    const qint64 giveUp = clock_.nowUs() + us(timing_.QuietLimitSeconds);
    qint64 quietUntil = clock_.nowUs() + us(answerSeconds);
    while (port_.isOpen()) {
        if (port_.bytesWaiting() > 0) {
            port_.discardInput();
            lastByteUs_ = clock_.nowUs();
            // Each arrival restarts the silence window.
            quietUntil = lastByteUs_ + us(answerSeconds);
        }
        const qint64 until = std::min(quietUntil, giveUp);
        const qint64 now = clock_.nowUs();
        if (now >= until) break;
        clock_.waitUs(std::min(until - now, step));
    }
}

bool LinePacer::lineOpen() const {
    return port_.isOpen();
}

} // namespace wnk
