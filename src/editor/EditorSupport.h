#pragma once

// Helpers shared by the editor's rule files; not part of the editor's interface.

#include "editor/EditorSurface.h"
#include "model/StationTable.h"
#include "values/Codec.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace wnk {
struct EditorContext;
}

namespace wnk::editor::detail {

// A control's tag as the table keeps codes: four characters, padded or cut.
FixedText<4> CodeOf(const QString& tag);

// Tag -> parameter index of the current station, built once per pass so that
// filling or refreshing the whole form is not a table scan per control. Answers
// exactly as FindParamByCode: the first parameter with that code, or LastIndex + 1.
class CodeIndex {
public:
    explicit CodeIndex(const StationRecord& station);
    int find(const QString& tag) const;

private:
    QHash<quint32, int> map_;
    int notFound_ = 0;
};

// Value controls by tag (Text1, Combo1, Time_h), for the row colouring of a whole pass.
class TagControls {
public:
    explicit TagControls(const EditorSurface& form);
    const std::vector<ControlRef>* find(const QString& tag) const;

private:
    QHash<QString, std::vector<ControlRef>> map_;
};

// Calls visit(ref) for every existing element of an array, index 0 upward.
void ForEach(const EditorSurface& form, ControlArray array, const std::function<void(ControlRef)>& visit);
// The first existing element of an array whose tag equals tag exactly.
std::optional<ControlRef> FirstWithTag(const EditorSurface& form, ControlArray array, const QString& tag);

ParamRecord& Param(EditorContext& ctx, int p);
bool IsKnown(const EditorContext& ctx, int p);

// The codec's parse of a text for parameter p of the current station, as the
// editor commits it (an SV set value while EditingSvValue is set).
LimitResult ParseText(EditorContext& ctx, const QString& text, int p);

// Whether the parameter owns a bit of the 32 mask words of 32 bits; a word or bit
// outside them counts as no bit at all.
bool HasMaskBit(const ParamRecord& p);
// Whether bit 15 of the selected mask word switches masking off for every row.
bool ShowAllRows(const StationRecord& s);

// A time part typed as text: its leading number, rounded to a whole one; 0 when none.
int32_t WholeNumber(const QString& text);

bool IsRangeDependent(uint8_t dataType);

// Internal forms of the operations that whole-form passes call per control.
void ShowListValueAt(EditorContext& ctx, EditorSurface& form, ControlRef list, int p);
void ShowButtonValueAt(EditorContext& ctx, EditorSurface& form, ControlRef on, ControlRef off, int p);
void SetRowAvailability(EditorSurface& form, int label, bool available, const TagControls* controls);
// The text-box check without the active-window guard (the download's second look).
void CheckTextEditNow(EditorContext& ctx, EditorSurface& form, ControlRef field);
void DisableCommControls(EditorContext& ctx, EditorSurface& form);

} // namespace wnk::editor::detail
