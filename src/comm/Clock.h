#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

namespace wnk {

// A repeating timer owned by its creator. Interval 0 stops it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
};

// Time and event processing for everything that waits. The program runs on a
// monotonic clock with real event processing; tests run on a virtual clock that
// jumps straight to the next due timer, so long waits cost nothing.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds.
    virtual qint64 nowUs() const = 0;
    // One pass of event processing; never returns without letting time move on.
    virtual void processEvents() = 0;
    // Waits the given time while processing events.
    virtual void waitUs(qint64 us) = 0;
    virtual std::unique_ptr<Timer> createTimer(std::function<void()> onTick) = 0;

    // The pause of all communication code, in seconds.
    void Wait(double seconds) { waitUs(static_cast<qint64>(seconds * 1e6 + 0.5)); }
};

// Monotonic clock with Qt event processing.
class RealClock : public Clock {
public:
    RealClock();
    qint64 nowUs() const override;
    void processEvents() override;
    void waitUs(qint64 us) override;
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;

private:
    qint64 startNs_;
};

// Virtual time for tests. Timers fire when time passes their due time; a timer
// never fires again while its own tick is still running, as with Qt's timers.
class VirtualClock : public Clock {
public:
    qint64 nowUs() const override { return now_; }
    void processEvents() override;
    void waitUs(qint64 us) override;
    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;

    // Moves time on without firing anything (for tests that need a gap).
    void advanceUs(qint64 us) { now_ += us; }
    // Step taken by processEvents when no timer is due.
    static constexpr qint64 kIdleStepUs = 1000;

private:
    struct Entry {
        std::function<void()> onTick;
        int intervalMs = 0;
        qint64 dueUs = 0;
        bool running = false;
        bool alive = true;
    };
    class VirtualTimer;
    void runUntil(qint64 targetUs);
    Entry* nextDue(qint64 limitUs);

    qint64 now_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace wnk
