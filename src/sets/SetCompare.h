#pragma once

// Two parameter sets side by side, by parameter code over the codes of both, and
// taking one side's values into the editor.

#include "sets/SetSnapshot.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wnk {

namespace editor {
class EditorSurface;
}

enum class CompareState { Same, Different, OnlyLeft, OnlyRight };

// "same", "different", "only left", "only right".
QString CompareStateText(CompareState state);

struct CompareRow {
    QString code, name, page; // the left set's, or the right's for a code only it has
    std::optional<QString> left, right;
    std::optional<int32_t> leftRaw, rightRaw; // beside the texts, for information
    CompareState state = CompareState::Same;
    int order = 0; // the editor's reading order

    bool differs() const { return state != CompareState::Same; }
};

struct Comparison {
    QString leftTitle, rightTitle;
    QString leftMap, rightMap;
    bool sameMap = true;
    std::vector<CompareRow> rows; // every code of either set, in the editor's reading order

    int differences() const;
    // "left: TITLE" and "right: TITLE", and when the maps differ a line that says so.
    QStringList header() const;
};

// Two values differ when their texts differ (what the user sees and a file
// holds); the raw values do not decide, so a controller and the file saved from
// it compare equal. Sets of different definition maps are compared by code.
Comparison CompareSets(const SetSnapshot& left, const SetSnapshot& right);

// Puts the values of the given codes from the set into the editor as a Load
// would (its records into the controls, then a quiet commit, which applies the
// limits, and the rows refreshed, which marks what now differs from the
// controller). Codes the set lacks are passed by. False when the editor could
// not take a record; what was taken before it stays.
bool TakeValues(EditorContext& ctx, editor::EditorSurface& form, const SetSnapshot& from,
                const QStringList& codes);

} // namespace wnk
