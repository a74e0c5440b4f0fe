#include "app/CommSession.h"

#include "app/AppContext.h"

namespace wnk {

CommSession::CommSession(AppContext& app, SerialPort& port, ProgressView& progress, const LinkTiming& timing)
    : report_(app.messages), engine_(MakeProtocolEngine(port, app.clock(), app.settings, timing)),
      dispatcher_(*engine_, app.comm, app.stations(), progress, report_, app.clock()) {}

} // namespace wnk
