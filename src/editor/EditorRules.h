#pragma once

// The rules that tie the editor to the table: the key-setting cache rebuilt from
// the editor, the lower/upper pairs, the commit of every shown value with its
// download marks and limit report, and the small operations that show a value in
// a list or an option pair, tell whether anything changed and undo all changes.
// Everything works on the current station and on an editor surface.

#include "editor/EditorState.h"
#include "editor/EditorSurface.h"
#include "values/Codec.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace wnk {
struct EditorContext;
}

namespace wnk::editor {

// Slots of CommParamIndexes.
enum CommParamSlot { kSlotStno = 0, kSlotCom = 1, kSlotCom1 = 2, kSlotScc = 3 };

// True for the set value codes "FNSV", "SV=1".."SV=9" and "SV10".."SV16".
bool IsSvCode(QStringView tag);

// Rebuilds the key-setting cache from the editor's controls (decimal point and
// input type from the lists, then the input range, the output pairs, the SV
// limits and the alarm types, each parsed with the cache set before it) and puts
// the range text into the tool tips of the input range boxes.
void RefreshKeySettings(EditorContext& ctx, EditorSurface& form);

// The value after the lower/upper rule of the control's code (":SVL"/":SVH",
// ":PVB"/":PVF", "PLC1"/"PHC1", "PLC2"/"PHC2", ":AOL"/":AOH"), flagged 1 when the
// lower setting was limited, 2 the upper one, 0 unchanged.
LimitResult CrossLimit(EditorContext& ctx, int32_t value, const EditorSurface& form, ControlRef control);

// Stores every shown value into the table (text boxes, hour boxes of the editor,
// lists, option pairs). Unless quiet, values within their limits are marked for
// download and limited ones go to the limit report; a disabled control is
// neither marked nor reported.
void CommitEditor(EditorContext& ctx, EditorSurface& form, bool quiet);

// One line of the limit report: a blank, "*", a double quote, the caption of the
// code label with that code (or the code), the message, CR LF.
void AppendLimitError(EditorContext& ctx, QStringView code, const QString& message,
                      const EditorSurface& form);

// Puts the parameter's value (corrected to its limits in the table) into the
// list's selection; a value beyond the items selects the last one.
void ShowListValue(EditorContext& ctx, EditorSurface& form, ControlRef list);
// Selects the off-button for value 0, the on-button for any other value.
void ShowButtonValue(EditorContext& ctx, EditorSurface& form, ControlRef on, ControlRef off);

// Commits (not quiet), then tells whether a marked parameter differs from its
// uploaded value.
bool HasChangedValues(EditorContext& ctx, EditorSurface& form);
// Every Value back to its ReadValue, every mark cleared.
void RevertValues(EditorContext& ctx);
// In MODBUS mode: unmarks "STNO", ":COM", "COM1", ":SCC" and remembers their
// indexes in CommParamIndexes, and unmarks the protocol selector "PCOL", so a
// download never changes the link it runs on.
void ExcludeCommParams(EditorContext& ctx);

// The download's preparation of the report: no error found, the text message 7
// and a line end.
void ResetLimitReport(EditorContext& ctx);
// Empties the limit lists of station records first..last (bounded to 0..256).
void ClearLimitErrorIndexes(EditorContext& ctx, int first, int last);
// The download's second look at every limited control of the current station,
// each as its own kind, with DownloadActive set by the caller: a text box gets
// the text-box check, an hour box its time limited to the parameter's limits, a
// list the limited value as its selection. Each checked parameter is then marked,
// so that the limited values are written. Disabled controls are passed by.
void RecheckLimitedValues(EditorContext& ctx, EditorSurface& form);

// Where a record of a parameter set file goes. A logical record (#TRUE#/#FALSE#)
// belongs to option pairs only; any other value to the first visible text field,
// hour field or list with that code (compared without regard to case), or else to
// every visible option pair. CONT has both a list and an option pair: its logical
// record thus lands in the pair and its number in the list.
struct RecordTarget {
    ControlArray array = ControlArray::Text1; // Text1, TimeH, Combo1 or OnButton
    std::vector<int> indexes;                 // one, or every visible pair for OnButton
};
std::optional<RecordTarget> FindRecordTarget(const EditorSurface& form, QStringView code, bool logical);

// Whether a text read from a parameter set file can stand in a text or time
// field: blank, or a number as the field's parameter takes it (hexadecimal for
// DataType 8 text boxes). A field of no known parameter takes any text.
bool IsFieldText(EditorContext& ctx, const EditorSurface& form, ControlRef field, const QString& text);

} // namespace wnk::editor
