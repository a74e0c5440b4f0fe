#pragma once

#include "ScriptedPort.h"
#include "TestSupport.h"

#include "app/AppContext.h"
#include "comm/CommDispatcher.h"
#include "comm/ProtocolEngine.h"
#include "sim/SimulatedLine.h"
#include "transfer/CommMessages.h"

#include <functional>
#include <memory>

namespace wnk::test {

// An engine of either protocol and its dispatcher on the in-process simulator,
// on the virtual clock, serving station 1 of a table set up by hand.
template <class Engine> struct EngineFixture {
    explicit EngineFixture(sim::Protocol protocol, const LinkTiming& pacing = LinkTiming::Classic())
        : line(protocol), ctl(line.addStation(1)) {
        // As the start-up leaves it for the engine chosen.
        f.app.settings.ModbusMode = protocol == sim::Protocol::Modbus;
        f.app.settings.Timing = pacing;
    }

    Fixture f;
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, f.clock};
    RecordingProgress progress;
    Engine engine{port, f.clock, f.app.settings};
    CommMessages report{f.app.messages};
    CommDispatcher dispatcher{engine, f.app.comm, f.app.stations(), progress, report, f.clock};

    AppContext& app() { return f.app; }
    StationRecord& station() { return f.app.current(); }
    CommState& comm() { return f.app.comm; }
    QStringList messages() const { return f.answers.texts(); }

    void useImage(int start, int end) {
        station().ImageStart = start;
        station().ImageEnd = end;
    }
    // Parameter p at an address; LastIndex grows to take it in.
    ParamRecord& param(int p, int address, int dataType, int value, bool marked, const char* name = "") {
        ParamRecord& r = station().Params[static_cast<std::size_t>(p)];
        r.Address = address;
        r.DataType = static_cast<uint8_t>(dataType);
        r.Value = value;
        r.ChangeMark = marked ? kTrue16 : kFalse16;
        r.Name = name;
        if (station().LastIndex < p) station().LastIndex = static_cast<int16_t>(p);
        return r;
    }
    static uint8_t pattern(int address) { return static_cast<uint8_t>(address * 7 + 3); }
    // The controller's memory over [from, to) filled with a pattern that differs at every address.
    void fillController(int from, int to) {
        for (int a = from; a < to; ++a) ctl.setByte(a, pattern(a));
    }
    // For calling the engine directly.
    static bool neverStop() { return false; }
    // Raises one request and runs one dispatcher tick.
    void serve(bool CommState::*request) {
        comm().*request = true;
        dispatcher.tick();
    }
    // A timer that presses Break once, after the given virtual time.
    std::unique_ptr<Timer> breakAfterMs(int ms) {
        auto self = std::make_shared<Timer*>(nullptr);
        auto timer = f.clock.createTimer([this, self] {
            comm().BreakRequested = true;
            (*self)->setInterval(0);
        });
        *self = timer.get();
        timer->setInterval(ms);
        return timer;
    }
};

} // namespace wnk::test
