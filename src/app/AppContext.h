#pragma once

#include "app/Settings.h"
#include "comm/CommState.h"
#include "editor/EditorContext.h"
#include "editor/EditorState.h"
#include "files/MessageNumbers.h"
#include "files/Messages.h"
#include "files/UserAnswers.h"
#include "model/StationTable.h"
#include "transfer/TransferContext.h"
#include "values/ValueState.h"

#include <memory>

namespace wnk {

class Clock;

// Passes each call on to the hooks the window set (none by default), so that a
// context built once keeps reaching the window of the moment.
class WindowRelay final : public WindowHooks {
public:
    void setTarget(WindowHooks* hooks) { target_ = hooks ? hooks : &none_; }
    void setMainWindowEnabled(bool on) override { target_->setMainWindowEnabled(on); }
    void setWaitCursor(bool on) override { target_->setWaitCursor(on); }
    void setMainWindowTopmost(bool on) override { target_->setMainWindowTopmost(on); }
    void focusForm(const editor::EditorSurface& form) override { target_->focusForm(form); }

private:
    WindowHooks none_;
    WindowHooks* target_ = &none_;
};

// The one application object: it owns every piece of process-wide state, so that
// each run (and each test) starts from a fresh one. The seams are borrowed.
class AppContext {
public:
    AppContext(UserAnswers& answers, Clock& clock);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Settings settings;
    Messages messages;
    CommState comm;
    ValueState values;
    EditorState editor;

    Stations& stations() { return stations_; }
    const Stations& stations() const { return stations_; }
    StationRecord& current() { return stations_.current(); }
    const StationRecord& current() const { return stations_.current(); }
    int currentIndex() const { return stations_.currentIndex(); }

    UserAnswers& answers() { return messages.answers(); }
    Clock& clock() { return *clock_; }
    WindowHooks& window() { return window_; }
    void setWindowHooks(WindowHooks* hooks) { window_.setTarget(hooks); }
    // What the parameter editor works on: these same objects.
    EditorContext& editorContext() { return editorContext_; }
    // What the controller commands work with: these same objects.
    TransferContext& transferContext() { return transferContext_; }
    void setAnswers(UserAnswers& answers) { messages.setAnswers(answers); }

    int showMessage(int n, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return messages.showMessage(n, buttons, icon);
    }
    int showText(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None) {
        return messages.showText(text, buttons, icon);
    }
    int showText(const QString& text, const QString& detail, Buttons buttons = Buttons::Ok,
                 Icon icon = Icon::None) {
        return messages.showText(text, detail, buttons, icon);
    }
    QString message(int n) const { return messages.message(n); }

    // Processes events until the flag drops (the requesters' wait).
    void waitWhile(const bool& flag);

private:
    Stations stations_;
    Clock* clock_;
    WindowRelay window_;
    EditorContext editorContext_;
    TransferContext transferContext_;
};

} // namespace wnk
