#pragma once

#include "wire/LinkTiming.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace wnk {

class Clock;
class SerialPort;

// The timing of one exchange on the line, as LinkTiming says: when a request may
// go out, when its answer is taken as arrived, and the wait for silence after a
// failed attempt. The links decide what is sent and how an answer is judged.
class LinePacer {
public:
    LinePacer(SerialPort& port, Clock& clock, const LinkTiming& timing)
        : port_(port), clock_(clock), timing_(timing) {}

    void setTiming(const LinkTiming& timing) { timing_ = timing; }
    const LinkTiming& timing() const { return timing_; }
    // The time one character takes at the line settings in force.
    void setCharTimeUs(qint64 us) { charUs_ = us > 0 ? us : charUs_; }
    qint64 charTimeUs() const { return charUs_; }

    // Sends a request: fast, only once the line has been silent for the
    // inter-frame gap since the last answer byte. Whatever came in meanwhile (a
    // late answer to an earlier request) is thrown away first.
    void send(const QByteArray& request);

    // Answers whether the bytes received so far make a whole answer.
    using Whole = std::function<bool(const QByteArray&)>;
    // The answer to the request just sent, at most about cap bytes. Classic: what
    // has come after the whole answer time-out, and with settle, once no new
    // byte has come for the settle time. Fast: as soon as whole() says so, when
    // nothing has begun within the answer time-out, or when a gap inside it
    // lasts longer than the stall time.
    QByteArray receive(double answerSeconds, bool settle, int cap, const Whole& whole);

    // After a failed attempt: the retry pause, then the line must stay silent
    // for a whole answer time-out before anything more is sent, so that a late
    // answer to the failed request is never taken for the next one's (a
    // block-read answer carries no address to tell them apart). What arrives
    // meanwhile is thrown away. A line that keeps talking is given up on after
    // the quiet limit; the next attempt then fails on its own.
    void awaitQuiet(double answerSeconds);

    // False once the port has closed on its own (a device unplugged, a
    // connection dropped): the line is lost and no retry can reach anyone.
    bool lineOpen() const;

private:
    // How often a wait looks whether the line is still there.
    static constexpr qint64 kLineCheckUs = 50000;
    // Waits the time, looking at the port; false as soon as it has closed.
    bool waitWhileOpen(qint64 waitUs);
    QByteArray receiveClassic(double answerSeconds, bool settle, int cap);
    QByteArray receiveWhole(double answerSeconds, int cap, const Whole& whole);
    qint64 us(double seconds) const { return static_cast<qint64>(seconds * 1e6 + 0.5); }

    SerialPort& port_;
    Clock& clock_;
    LinkTiming timing_;
    qint64 charUs_ = 1042; // 9600 baud, 10 bits a character
    qint64 lastByteUs_ = -1;
};

} // namespace wnk
