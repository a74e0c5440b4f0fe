#pragma once

// The whole chain without a window: the shipped definitions, a headless editor,
// the chosen protocol's engine on its 100 ms timer and a simulated controller on
// the in-process line, all on the virtual clock.

#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "comm/Progress.h"
#include "editor/EditorActions.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorSurface.h"
#include "editor/HeadlessSurface.h"
#include "sim/SimulatedLine.h"
#include "values/Lookup.h"

#include <QStringList>

#include <memory>

namespace wnk::test {

// Window effects as a log, and the state a window would be in.
class RecordingHooks : public WindowHooks {
public:
    void setMainWindowEnabled(bool on) override {
        enabled = on;
        log << (on ? "enabled" : "disabled");
    }
    void setWaitCursor(bool on) override { waitCursor += on ? 1 : -1; }
    void setMainWindowTopmost(bool on) override {
        topmost = on;
        log << (on ? "topmost" : "normal stacking");
    }
    void focusForm(const editor::EditorSurface&) override { log << "focus"; }

    bool enabled = true;
    bool topmost = false;
    int waitCursor = 0;
    QStringList log;
};

// Remembers what the progress window went through and the window state at the
// moment the engine showed it (the transfer is running then).
class WatchingProgress : public ProgressView {
public:
    explicit WatchingProgress(const RecordingHooks& hooks) : hooks_(hooks) {}
    void load() override { calls << "load"; }
    void setPace(int, const QString&) override {}
    void setWork(int, int) override {}
    void setBreakVisible(bool) override {}
    void setLabel(const QString& text) override { calls << "label " + text; }
    void show() override {
        calls << "show";
        shownDisabled << !hooks_.enabled;
        shownTopmost << hooks_.topmost;
    }
    void unload() override { calls << "unload"; }
    void clear() {
        calls.clear();
        shownDisabled.clear();
        shownTopmost.clear();
    }

    QStringList calls;
    QList<bool> shownDisabled;
    QList<bool> shownTopmost;

private:
    const RecordingHooks& hooks_;
};

struct TransferFixture {
    explicit TransferFixture(bool modbus)
        : line(modbus ? sim::Protocol::Modbus : sim::Protocol::Own), ctl(line.addStation(1)) {
        app().settings.ModbusMode = modbus;
        app().setWindowHooks(&hooks);
        // The controller holds the factory set of the shipped map.
        f.loadShippedDefinitions();
        ctl.seedFromDefinitions(app().current());
        engine = std::make_unique<CommSession>(app(), port, progress);
        engine->timer().setInterval(100);
    }
    ~TransferFixture() { app().setWindowHooks(nullptr); }

    AppContext& app() { return f.app; }
    StationRecord& station() { return f.app.current(); }
    int index(const char* code) { return FindParamByCode(station(), code); }
    ParamRecord& param(const char* code) { return station().Params[static_cast<std::size_t>(index(code))]; }

    // The controller's raw value of a parameter, read as the decoder reads it.
    int32_t controllerValue(const ParamRecord& p) const { return ctl.paramValue(p); }
    void setControllerValue(const char* code, int32_t value) { ctl.setParamValue(param(code), value); }

    // Identification and the editor as the connection dialog leaves them.
    bool connect() {
        if (!IdentifyAndLoadDefinitions(app())) return false;
        editor::LoadEditorForm(app().editorContext(), form);
        editor::ActivateEditor(app().editorContext(), form);
        return true;
    }

    editor::ControlRef find(editor::ControlArray array, const char* code) const {
        const QString tag = QString::fromLatin1(code);
        for (int k = 0; k < form.count(array); ++k)
            if (form.exists({array, k}) && form.tag({array, k}) == tag) return {array, k};
        return {array, -1};
    }
    editor::ControlRef text(const char* code) const { return find(editor::ControlArray::Text1, code); }
    editor::ControlRef list(const char* code) const { return find(editor::ControlArray::Combo1, code); }
    editor::ControlRef on(const char* code) const { return find(editor::ControlArray::OnButton, code); }
    editor::ControlRef hours(const char* code) const { return find(editor::ControlArray::TimeH, code); }
    editor::ControlRef minutes(const char* code) const {
        return {editor::ControlArray::TimeM, hours(code).index};
    }

    // A user's edit: focus in, new text, focus out (its check runs).
    void type(editor::ControlRef c, const QString& text) {
        form.setFocus(c);
        form.setText(c, text);
        editor::CommitActiveEdit(app().editorContext(), form);
    }
    // A click on an option button: it gains the focus and runs its check.
    void click(editor::ControlRef button) {
        form.setChecked(button, true);
        form.setFocus(button);
        editor::CheckOptionEdit(app().editorContext(), form, button);
    }
    void choose(editor::ControlRef c, int index) {
        form.setFocus(c);
        form.setListIndex(c, index);
        editor::CommitActiveEdit(app().editorContext(), form);
    }

    QStringList asked() const { return f.answers.texts(); }

    Fixture f;
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, f.clock};
    RecordingHooks hooks;
    WatchingProgress progress{hooks};
    std::unique_ptr<CommSession> engine;
    editor::HeadlessSurface form;
};

} // namespace wnk::test
