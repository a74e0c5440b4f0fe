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
    CommSession(AppContext& app, SerialPort& port, ProgressView& progress,
                const LinkTiming& timing = LinkTiming::Classic());

    void tick() { dispatcher_.tick(); }
    Timer& timer() { return dispatcher_.timer(); }
    const LinkTiming& timing() const { return dispatcher_.timing(); }

private:
    CommMessages report_;
    std::unique_ptr<ProtocolEngine> engine_;
    CommDispatcher dispatcher_;
};

} // namespace wnk
