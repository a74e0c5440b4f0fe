/*
 * Ties a protocol engine and its dispatcher to the application for the session's lifetime, so that
 * transfer requests are served by ticking the dispatcher.
 */
#include "app/CommSession.h"

#include "app/AppContext.h"

namespace wnk {

CommSession::CommSession(AppContext& app, SerialPort& port, ProgressView& progress)
    : app_(app), report_(app.messages), engine_(MakeProtocolEngine(port, app.clock(), app.settings)),
      dispatcher_(*engine_, app.comm, app.stations(), progress, report_, app.clock()) {
    app_.transferContext().serveRequests = [this] { dispatcher_.tick(); };
}

CommSession::~CommSession() {
    // Cleared on destruction so the transfer context never calls into a destroyed dispatcher.
    app_.transferContext().serveRequests = nullptr;
}

} // namespace wnk
