#pragma once

#include "comm/CommDispatcher.h"
#include "comm/ProtocolEngine.h"
#include "transfer/CommMessages.h"

#include <memory>

namespace wnk {

class AppContext;
class ProgressView;
class SerialPort;

// The engine of the protocol chosen at start-up and its dispatcher, on the
// session's state, telling the user through the message table.
class CommSession {
public:
    // The timing is the line settings' (CommSettings::Timing), read at every
    // transfer.
    CommSession(AppContext& app, SerialPort& port, ProgressView& progress);
    ~CommSession();
    CommSession(const CommSession&) = delete;
    CommSession& operator=(const CommSession&) = delete;

    void tick() { dispatcher_.tick(); }
    Timer& timer() { return dispatcher_.timer(); }
    const LinkTiming& timing() const { return dispatcher_.timing(); }

private:
    AppContext& app_;
    CommMessages report_;
    std::unique_ptr<ProtocolEngine> engine_;
    CommDispatcher dispatcher_;
};

} // namespace wnk
