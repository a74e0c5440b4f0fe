#pragma once

// What the parameter editor window does on its events, without widgets: its load
// step, its activation, the key filter, Enter navigation, the adjustment-page
// keys, the display-mask toggle on the code labels, committing the active edit
// and the close request. The Qt form forwards its events here.

#include "editor/EditorSurface.h"

#include <QChar>

#include <functional>
#include <optional>

namespace wnk {
struct EditorContext;
}

namespace wnk::editor {

constexpr QChar kBackspace = QChar(8);

// Once, when the window is created: page 13 hidden, the :COM list's three extra
// items, the caption, "Serial No.", every list on its first item, and in MODBUS
// mode the communication frame's tool tip and its controls disabled.
void LoadEditorForm(EditorContext& ctx, EditorSurface& form);

// Each time the window becomes active: disabled, populated, rows refreshed, enabled.
void ActivateEditor(EditorContext& ctx, EditorSurface& form);

// The character a key press in a text field (Text1, Time_h, Time_m) becomes, or
// nothing when it is swallowed. Hexadecimal words (DataType 8) take 0-9, a-f (as
// capitals), A-F; other fields 0-9, "." and "-"; backspace always passes.
std::optional<QChar> FilterEditorKey(EditorContext& ctx, const EditorSurface& form, ControlRef control,
                                     QChar typed);

// The control Enter moves to: among the visible, enabled text fields and lists and
// the selected button of each visible, enabled option pair with a tab position
// below 400, the next one after the focused control, else the first.
std::optional<ControlRef> NextEnterControl(const EditorSurface& form);
// Gives that control the focus; false when there is none.
bool MoveFocusOnEnter(EditorSurface& form);

// The modifier keys held with a key press: exactly Ctrl+Shift hides the adjustment
// page and clears AdjustMode, exactly Ctrl+Alt shows it and sets AdjustMode. True
// when one of them applied.
bool ApplyModifierKeys(EditorContext& ctx, EditorSurface& form, bool shift, bool control, bool alt);

// A click on code label row: toggles the display-mask bit of its parameter (and
// recolours every row sharing that bit), or tells why it cannot (messages 16, 17).
// The collected rows are kept in EditorState::MaskToggleRows.
void ToggleMask(EditorContext& ctx, EditorSurface& form, int label);

// Before a main-window command: runs the check that the focus loss of the active
// control would run (text, time or list). Only for the editor ("Form1").
void CommitActiveEdit(EditorContext& ctx, EditorSurface& form);

// Before the program ends: true when the editor holds edits that the controller
// does not have (a marked value that differs from the one read). With nothing read
// from the controller (DataState False) a value counts only where it also differs
// from its definition's default: a set that was only looked at holds no edit.
bool HasUnwrittenEdits(EditorContext& ctx, EditorSurface& form);

// The close box: the window stays; the main window's Form1Tag_QueryUnload runs.
// Returns false: the close is refused.
bool HandleEditorCloseRequest(const std::function<void()>& form1TagQueryUnload);

} // namespace wnk::editor
