#pragma once

#include "editor/EditorState.h"
#include "editor/WindowHooks.h"
#include "files/Messages.h"
#include "model/StationTable.h"
#include "values/ValueState.h"

namespace wnk {

// What the parameter editor works on, borrowed from the session. Every part is
// a reference, so a context built once follows the current station, the
// protocol choice and the window as they change.
struct EditorContext {
    Stations& stations;
    EditorState& editor;
    ValueState& values;
    Messages& messages;
    const bool& ModbusMode; // false: the own protocol
    WindowHooks& window;

    StationRecord& current() { return stations.current(); }
    const StationRecord& current() const { return stations.current(); }
};

} // namespace wnk
