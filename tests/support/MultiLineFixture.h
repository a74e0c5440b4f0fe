#pragma once

// Several simulated controllers on one MODBUS line, served by the MODBUS engine
// and its dispatcher on a 100 ms timer, with the shipped definitions in every
// station record and a headless parameter editor showing station 1. All on the
// virtual clock.

#include "TestSupport.h"

#include "app/CommSession.h"
#include "comm/Progress.h"
#include "editor/EditorActions.h"
#include "editor/HeadlessSurface.h"
#include "sim/SimulatedLine.h"
#include "values/Lookup.h"

namespace wnk::test {

struct MultiLineFixture {
    // Controllers with the addresses 1..controllers, each seeded with the defaults.
    explicit MultiLineFixture(int controllers) {
        f.app.settings.ModbusMode = true;
        loaded = f.loadShippedDefinitions();
        for (auto& record : f.app.stations()) record.DataState = kTrue16;
        for (int a = 1; a <= controllers; ++a) line.addStation(a).seedFromDefinitions(f.app.stations()[0]);
        editor::LoadEditorForm(f.app.editorContext(), form);
        engine.timer().setInterval(100);
    }

    AppContext& app() { return f.app; }
    StationRecord& record(int k) { return f.app.stations()[static_cast<std::size_t>(k)]; }
    ParamRecord& param(int k, const char* code) {
        StationRecord& r = record(k);
        return r.Params[static_cast<std::size_t>(FindParamByCode(r, code))];
    }
    // The two-byte word (high byte first) of a controller's memory at a parameter's address.
    int word(int stationNo, const char* code) {
        const int a = param(0, code).Address;
        const sim::SimController* c = line.station(stationNo);
        return (c->byteAt(a) << 8) | c->byteAt(a + 1);
    }
    int byte(int stationNo, const char* code) {
        return line.station(stationNo)->byteAt(param(0, code).Address);
    }
    // The editor text box that shows a code.
    editor::ControlRef text(const char* code) const {
        for (int k = 0; k < form.count(editor::ControlArray::Text1); ++k) {
            const editor::ControlRef c{editor::ControlArray::Text1, k};
            if (form.exists(c) && form.tag(c) == QLatin1String(code)) return c;
        }
        return {editor::ControlArray::Text1, -1};
    }
    // The editor shows the current station's values.
    void activateEditor() { editor::ActivateEditor(f.app.editorContext(), form); }

    Fixture f;
    sim::SimulatedLine line{sim::Protocol::Modbus};
    sim::SimulatedPort port{line, f.clock};
    NoProgress progress;
    CommSession engine{f.app, port, progress}; // MODBUS: the settings' default
    editor::HeadlessSurface form;
    bool loaded = false;
};

} // namespace wnk::test
