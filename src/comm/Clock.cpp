/*
 * Supplies two clocks behind one interface. RealClock reads time from a process-wide QElapsedTimer
 * and waits by running short nested Qt event loops. VirtualClock keeps its own microsecond counter
 * and a list of shared timer entries, which it fires in due order as time is moved forward.
 * Callers own the timers either clock hands out; a VirtualTimer only marks its entry dead when
 * destroyed, and the clock prunes dead entries before searching. Neither timer kind runs a tick
 * inside itself, so a tick that waits cannot re-enter.
 */
#include "comm/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace wnk {

namespace {

// The static timer starts on the first call and is shared by every RealClock, so all of them read
// from the same monotonic base.
qint64 monotonicNs() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed();
}

class QtTimer : public Timer {
public:
    explicit QtTimer(std::function<void()> onTick) {
        QObject::connect(&timer_, &QTimer::timeout, [this, onTick = std::move(onTick)] {
            // Ticks must not nest: a tick that processes events would otherwise run again inside itself.
            if (inTick_) return;
            inTick_ = true;
            onTick();
            inTick_ = false;
        });
    }
    void setInterval(int ms) override {
        interval_ = ms;
        // A zero or negative interval stops the timer but is still stored, so interval() reports
        // what was asked.
        if (ms <= 0) {
            timer_.stop();
        } else {
            timer_.start(ms);
        }
    }
    int interval() const override { return interval_; }

private:
    QTimer timer_;
    int interval_ = 0;
    bool inTick_ = false;
};

} // namespace

RealClock::RealClock() : startNs_(monotonicNs()) {}

qint64 RealClock::nowUs() const {
    // Integer division truncates: 1,999 ns since start reads as 1 us.
    return (monotonicNs() - startNs_) / 1000;
}

void RealClock::processEvents() {
    // One pass is a 5 ms wait, so time has moved on when it returns.
    waitUs(5000);
}

void RealClock::waitUs(qint64 us) {
    const qint64 end = nowUs() + us;
    // Short sleeps inside an event loop keep the window alive without burning a core.
    while (true) {
        const qint64 left = end - nowUs();
        if (left <= 0) break;
        QEventLoop loop;
        // Each pass waits left/1000 ms clamped to 1..10. With 25,000 us left it waits 10 ms; with
        // 400 us left, 0 is raised to 1 ms, so the last pass may overshoot the end by under a
        // millisecond.
        QTimer::singleShot(static_cast<int>(std::clamp<qint64>(left / 1000, 1, 10)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

std::unique_ptr<Timer> RealClock::createTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(onTick));
}

class VirtualClock::VirtualTimer : public Timer {
public:
    VirtualTimer(VirtualClock& clock, std::shared_ptr<Entry> entry)
        : clock_(clock), entry_(std::move(entry)) {}
    // Only marks the entry dead. The clock's list still holds it until the next prune, so a tick
    // running meanwhile keeps a valid entry.
    ~VirtualTimer() override { entry_->alive = false; }
    void setInterval(int ms) override {
        entry_->intervalMs = std::max(ms, 0);
        // Rescheduling counts from virtual now, so setting 100 ms at now_ 2,000,000 us makes it
        // due at 2,100,000; each call restarts the wait.
        entry_->dueUs = clock_.now_ + static_cast<qint64>(entry_->intervalMs) * 1000;
    }
    int interval() const override { return entry_->intervalMs; }

private:
    VirtualClock& clock_;
    std::shared_ptr<Entry> entry_;
};

std::unique_ptr<Timer> VirtualClock::createTimer(std::function<void()> onTick) {
    auto entry = std::make_shared<Entry>();
    entry->onTick = std::move(onTick);
    entries_.push_back(entry);
    return std::make_unique<VirtualTimer>(*this, entry);
}

VirtualClock::Entry* VirtualClock::nextDue(qint64 limitUs) {
    // Picks the earliest entry among those enabled (interval > 0), not inside their own tick and
    // due by the limit; on ties the first in creation order wins.
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    Entry* best = nullptr;
    for (auto& e : entries_) {
        if (e->intervalMs <= 0 || e->running || e->dueUs > limitUs) continue;
        if (!best || e->dueUs < best->dueUs) best = e.get();
    }
    return best;
}

void VirtualClock::runUntil(qint64 targetUs) {
    while (Entry* e = nextDue(targetUs)) {
        // Time never goes back. An overdue entry fires at now_ and its next due time counts from
        // now_, so missed periods are not caught up one by one.
        now_ = std::max(now_, e->dueUs);
        e->dueUs = now_ + static_cast<qint64>(e->intervalMs) * 1000;
        // Keep the entry alive while its tick runs, even if its owner goes away meanwhile.
        std::shared_ptr<Entry> hold;
        for (auto& s : entries_)
            if (s.get() == e) hold = s;
        // While running, nextDue skips this entry, so a tick that waits on this clock can fire
        // other timers but never itself.
        e->running = true;
        e->onTick();
        e->running = false;
    }
    // After the last due tick, time lands exactly on the target even when nothing fired.
    now_ = std::max(now_, targetUs);
}

void VirtualClock::processEvents() {
    // Run the next timer that falls due, or let a little time pass when none will.
    qint64 target = now_ + kIdleStepUs;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    for (auto& e : entries_)
        if (e->intervalMs > 0 && !e->running) target = std::min(target, std::max(now_, e->dueUs));
    runUntil(target);
}

void VirtualClock::waitUs(qint64 us) {
    // Negative waits count as zero.
    runUntil(now_ + std::max<qint64>(us, 0));
}

} // namespace wnk
