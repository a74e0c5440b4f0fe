#pragma once

#include "comm/CommSettings.h"
#include "comm/CommState.h"
#include "editor/EditorContext.h"
#include "files/DefinitionFile.h"

#include <functional>

namespace wnk {

class Clock;

// What the last upload, download or fix did beyond its transfer (whose result
// is CommState::LastResult), for callers that act on it: the command line's
// exit code.
struct CommandRecord {
    bool definitionsRead = true; // the station's definitions were read anew
    bool limitedRefused = false; // the user would not write limited values
    bool stored = false;         // a fix ran; its result is CommState::LastStore
};

// What the controller commands work with, borrowed from the session: the
// editor's context (stations, editor state, messages, window), the request flags
// and results the dispatcher serves, the clock the requesters wait on, and the
// line's and the definitions' settings, all borrowed; and what the last command
// did beyond its transfer.
class TransferContext {
public:
    TransferContext(EditorContext& editorContext, CommState& comm, Clock& clock, const CommSettings& line,
                    const DefinitionSettings& definitions)
        : comm(comm), editor(editorContext.editor), messages(editorContext.messages), line(line),
          definitions(definitions), editorContext_(editorContext), clock_(clock) {}

    CommState& comm;
    EditorState& editor;
    Messages& messages;
    const CommSettings& line;
    const DefinitionSettings& definitions;
    CommandRecord lastCommand;

    EditorContext& editorContext() { return editorContext_; }
    Stations& stations() { return editorContext_.stations; }
    StationRecord& current() { return editorContext_.current(); }
    const StationRecord& current() const { return editorContext_.current(); }
    WindowHooks& window() { return editorContext_.window; }
    Clock& clock() { return clock_; }

    int showMessage(int n, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return messages.showMessage(n, buttons, icon);
    }
    int showText(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return messages.showText(text, buttons, icon);
    }
    QString message(int n) const { return messages.message(n); }

    // Processes events until the flag drops (the requesters' wait). In fast
    // transfers the raised request is served first, at once.
    void waitWhile(const bool& flag);
    // Fast transfers: serves a raised request now rather than on the
    // dispatcher's next tick. The session sets what serves them.
    void serveAtOnce();
    std::function<void()> serveRequests;

private:
    EditorContext& editorContext_;
    Clock& clock_;
};

} // namespace wnk
