#pragma once

#include "comm/CommState.h"
#include "wire/LinkTiming.h"

#include <memory>

namespace wnk {

class Clock;
class CommReport;
class ProgressView;
class ProtocolEngine;
class Stations;
class Timer;

// When Break was pressed: asks the user, clears the request and answers true
// when the stop is confirmed. Otherwise false without asking.
bool ConfirmBreak(CommState& comm, CommReport& report);

// Serves the requesters' flags on its timer (MODTimer or ADJTimer) with the
// engine of the protocol chosen, for the current station, and tells the user
// through the report what went wrong. The window program and the command line
// hold one.
class CommDispatcher {
public:
    CommDispatcher(ProtocolEngine& engine, CommState& comm, Stations& stations, ProgressView& progress,
                   CommReport& report, Clock& clock);
    ~CommDispatcher();
    CommDispatcher(const CommDispatcher&) = delete;
    CommDispatcher& operator=(const CommDispatcher&) = delete;

    // One tick: serves the first raised request, if any. A tick that falls due
    // while one runs (its waits process events) does nothing.
    void tick();
    // The dispatcher's timer; interval 0 until the start-up sets it (to timing().TickMs).
    Timer& timer() { return *timer_; }
    const LinkTiming& timing() const;

private:
    void dispatch();
    void upload();
    void download();
    void stationDownload();
    void fix();
    void storeCheck();
    void typeRead();
    // Ends an upload or download: LastTransferOk and LastResult set, and unless
    // it completed, the failure or the stop reported.
    void endTransfer(const CommResult& result, bool partlyWritten);
    bool stopAsked();

    class ProgressScope;

    ProtocolEngine& engine_;
    CommState& comm_;
    Stations& stations_;
    ProgressView& progress_;
    CommReport& report_;
    std::unique_ptr<Timer> timer_;
    bool inTick_ = false;
};

} // namespace wnk
