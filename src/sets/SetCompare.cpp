/*
 * Compares two set snapshots row by row, keyed by upper-cased parameter code, and copies chosen
 * values from a snapshot back into the editor. CompareSets matches every left entry against a hash
 * of the right entries, then appends the codes only the right set has, and stable-sorts all rows
 * by the editor reading order each entry carries. TakeValues keeps only the snapshot's records for
 * the wanted codes, then applies, commits and refreshes them in that order.
 */
#include "sets/SetCompare.h"

#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/ParameterSetForm.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace wnk {

QString CompareStateText(CompareState state) {
    switch (state) {
    case CompareState::Same:
        return QStringLiteral("same");
    case CompareState::Different:
        return QStringLiteral("different");
    case CompareState::OnlyLeft:
        return QStringLiteral("only left");
    case CompareState::OnlyRight:
        return QStringLiteral("only right");
    }
    // Reached only when state holds a value outside the four enumerators, which gives an empty
    // text.
    return {};
}

int Comparison::differences() const {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const CompareRow& r) { return r.differs(); }));
}

QStringList Comparison::header() const {
    QStringList lines{QStringLiteral("left:  ") + leftTitle, QStringLiteral("right: ") + rightTitle};
    if (!sameMap)
        lines << QStringLiteral(
                     "The parameter maps differ (left %1, right %2): the sets are compared by code.")
                     .arg(leftMap, rightMap);
    return lines;
}

Comparison CompareSets(const SetSnapshot& left, const SetSnapshot& right) {
    Comparison c;
    c.leftTitle = left.title;
    c.rightTitle = right.title;
    c.leftMap = left.mapName;
    c.rightMap = right.mapName;
    c.sameMap = left.sameMap(right);

    QHash<QString, const SetEntry*> rightByCode;
    rightByCode.reserve(static_cast<qsizetype>(right.entries.size()));
    // Keys are upper-cased so "cont" and "CONT" meet; if the right set held one code twice, insert
    // replaces the earlier pointer, so the later entry wins.
    for (const SetEntry& e : right.entries) rightByCode.insert(e.code.toUpper(), &e);

    // Room for the case where the sets share no code at all.
    c.rows.reserve(left.entries.size() + right.entries.size());
    QSet<QString> seen;
    for (const SetEntry& l : left.entries) {
        const QString key = l.code.toUpper();
        seen.insert(key);
        // A row starts as left-only with both sides' absent values empty; a match below fills in
        // the right side.
        CompareRow row{l.code,       l.name, l.page,       l.text,
                       std::nullopt, l.raw,  std::nullopt, CompareState::OnlyLeft,
                       l.order};
        if (const SetEntry* r = rightByCode.value(key)) {
            row.right = r->text;
            row.rightRaw = r->raw;
            row.state = l.text == r->text ? CompareState::Same : CompareState::Different;
        }
        c.rows.push_back(row);
    }
    for (const SetEntry& r : right.entries)
        if (!seen.contains(r.code.toUpper()))
            c.rows.push_back(CompareRow{r.code, r.name, r.page, std::nullopt, r.text, std::nullopt, r.raw,
                                        CompareState::OnlyRight, r.order});
    // Stable, so rows with equal order keep their push order, left rows before right-only ones; a
    // right-only code with order 7 lands between left rows of order 5 and 9.
    std::stable_sort(c.rows.begin(), c.rows.end(),
                     [](const CompareRow& a, const CompareRow& b) { return a.order < b.order; });
    return c;
}

bool TakeValues(EditorContext& ctx, editor::EditorSurface& form, const SetSnapshot& from,
                const QStringList& codes) {
    QSet<QString> wanted;
    for (const QString& code : codes) wanted.insert(code.toUpper());
    std::vector<ParameterSetRecord> records;
    // Filters the snapshot's records, not its entries, so a time's hours and minutes records both
    // pass and keep their file order.
    for (const ParameterSetRecord& r : from.records)
        if (wanted.contains(r.code.toUpper())) records.push_back(r);
    // On failure nothing is committed or refreshed; the records applied before the failing one
    // stay in the controls.
    if (!editor::ApplyParameterSet(ctx, form, records)) return false;
    editor::CommitEditor(ctx, form, true);
    editor::RefreshRows(ctx, form);
    return true;
}

} // namespace wnk
