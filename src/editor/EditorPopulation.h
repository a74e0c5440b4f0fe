#pragma once

// Binds the editor to the current station: fills every control from the table,
// colours rows by availability, shows change marks and time units, checks and
// stores what the user entered and brings the rest of the editor up to date.

#include "editor/EditorSurface.h"

namespace wnk {
struct EditorContext;
}

namespace wnk::editor {

// The key-setting cache from the table, by parameter name. A name the table does
// not hold leaves its cache field as it was.
void ReloadKeySettings(EditorContext& ctx);

// Every value control from the table (texts through the codec, hours and
// minutes, lists, option pairs, PILC fields); in MODBUS mode the communication
// controls are disabled.
void PopulateEditor(EditorContext& ctx, EditorSurface& form);

// Mask words, availability colours, change marks and units of every row; then
// CommParamIndexes are forgotten.
void RefreshRows(EditorContext& ctx, EditorSurface& form);

// Colours a code label (light or dark of its colour family) and its value
// controls (white or light grey). A label of no family keeps every colour.
void SetRowAvailability(EditorSurface& form, int label, bool available);

// The change marks of the rows showing parameter p (while DataState is True),
// then its units.
void RefreshParamMarks(EditorContext& ctx, EditorSurface& form, int p);
// True while a row shows its change mark: a value that differs from the one read.
bool ShowsChangeMarks(const EditorSurface& form);

// Units that follow a parameter: TIMU switches the ramp times between h/m and
// m/s, DL1U..DL5U the alarm delays between "S" and "m".
void RefreshUnits(EditorContext& ctx, EditorSurface& form, int p);

// The checks run when a control loses the focus (or by CommitActiveEdit). The
// text, time and list checks do nothing unless the form is the active window.
// Messages: 12 for a text that is no number, 13 (Yes/No) for a value that had to
// be limited, 15 (Yes/No) for one limited by its partner setting. While
// DownloadActive is set the text check takes limited values without asking.
void CheckTextEdit(EditorContext& ctx, EditorSurface& form, ControlRef field);
// field is Time_h(k) or Time_m(k).
void CheckTimeEdit(EditorContext& ctx, EditorSurface& form, ControlRef field, int k);
void CheckListEdit(EditorContext& ctx, EditorSurface& form, ControlRef list);
// Run when an option button gains the focus.
void CheckOptionEdit(EditorContext& ctx, EditorSurface& form, ControlRef button);

// Follow-up of a stored value, by the parameter's name (decimal point, input
// type, ranges, alarm types, output limits, mask words), then PopulateEditor.
void AfterParamEdit(EditorContext& ctx, EditorSurface& form, int p);
// The decimal point DP_POS (index p) changed: range texts, working range,
// converted input range, and the values that follow the decimal point shown again.
void DecimalPointChanged(EditorContext& ctx, EditorSurface& form, int p);
// Parses the SV limits and every range-dependent value again from their fields,
// then populates and refreshes the editor.
void ReparseRangeValues(EditorContext& ctx, EditorSurface& form);

} // namespace wnk::editor
