#pragma once

namespace wnk {

namespace editor {
class EditorSurface;
}

// What the core asks of the main window while it works.
class WindowHooks {
public:
    virtual ~WindowHooks() = default;
    virtual void setMainWindowEnabled(bool) {}
    virtual void setWaitCursor(bool) {}
    // Keeps the main window above other windows (during a download) or releases it.
    virtual void setMainWindowTopmost(bool) {}
    // Gives the keyboard focus back to a form after a command (the parameter editor).
    virtual void focusForm(const editor::EditorSurface&) {}
};

} // namespace wnk
