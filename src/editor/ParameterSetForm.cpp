/*
 * Converts the editor's visible controls into parameter set records and back, and wraps both
 * directions in the save and load commands. ParameterSetRecords walks four control arrays in a
 * fixed order and emits one record per control, two for a time. ApplyParameterSet looks each
 * record's code up with FindRecordTarget and writes the value into the matching kind of control,
 * stopping at the first value it cannot take. Save and load both disable the main window around
 * the file dialog and the file work, then re-enable it and refocus the form on every path.
 */
#include "editor/ParameterSetForm.h"

#include "editor/EditorContext.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/EditorSupport.h"

#include <cstdint>

namespace wnk::editor {

using namespace detail;

namespace {

// Takes a logical field as it stands or any integer field, nonzero meaning true; anything else,
// such as non-numeric text, gives no value and the caller then fails the load.
std::optional<bool> AsLogical(const Field& f) {
    if (f.kind == Field::Kind::Bool) return f.logical;
    if (const auto n = f.toInteger()) return *n != 0;
    return std::nullopt;
}

} // namespace

// Records come in array order, not tab order: all texts, then times, then lists, then option
// pairs, each array by ascending index, skipping controls whose own visibility flag is off. Only
// the on button of a pair is written.
std::vector<ParameterSetRecord> ParameterSetRecords(const EditorSurface& form) {
    std::vector<ParameterSetRecord> records;
    const auto visible = [&](ControlArray array, const std::function<void(ControlRef)>& take) {
        ForEach(form, array, [&](ControlRef c) {
            if (form.isVisible(c)) take(c);
        });
    };
    visible(ControlArray::Text1,
            [&](ControlRef c) { records.push_back(TextRecord(form.tag(c), form.text(c))); });
    visible(ControlArray::TimeH, [&](ControlRef c) {
        // The minutes control is taken at the same index as the hours and written right after it
        // without a visibility check of its own, so the loader can read it as the following
        // record.
        const ControlRef minutes{ControlArray::TimeM, c.index};
        records.push_back(TextRecord(form.tag(c), form.text(c)));
        records.push_back(TextRecord(form.tag(minutes), form.text(minutes)));
    });
    visible(ControlArray::Combo1,
            [&](ControlRef c) { records.push_back(NumberRecord(form.tag(c), form.listIndex(c))); });
    visible(ControlArray::OnButton,
            [&](ControlRef c) { records.push_back(LogicalRecord(form.tag(c), form.isChecked(c))); });
    return records;
}

bool ApplyParameterSet(EditorContext& ctx, EditorSurface& form,
                       const std::vector<ParameterSetRecord>& records) {
    // A text that is no number would be taken as 0: the file is damaged.
    const auto setNumber = [&](ControlRef field, const Field& value) {
        const QString text = value.toQString();
        if (!IsFieldText(ctx, form, field, text)) return false;
        form.setText(field, text);
        return true;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ParameterSetRecord& record = records[i];
        // The record's kind goes to FindRecordTarget along with its code; a record with no target
        // is skipped without failing the load.
        const bool logical = record.value.kind == Field::Kind::Bool;
        const auto target = FindRecordTarget(form, record.code, logical);
        if (!target) continue;
        // Value controls use only the first index found, while the option-pair branch below uses
        // every index, so all pairs sharing a code get the same state.
        const int k = target->indexes.front();
        switch (target->array) {
        case ControlArray::Text1:
            if (!setNumber({ControlArray::Text1, k}, record.value)) return false;
            break;
        case ControlArray::TimeH:
            // The hours are written before the minutes record is checked, so a missing or unusable
            // minutes record leaves the new hours in place and fails.
            if (!setNumber({ControlArray::TimeH, k}, record.value)) return false;
            // The minutes follow as the next record, whatever its code.
            if (++i == records.size() || !setNumber({ControlArray::TimeM, k}, records[i].value)) return false;
            break;
        case ControlArray::Combo1: {
            // The integer is range-checked before narrowing to int so a huge stored index cannot
            // wrap into a small one; the list may still refuse the index.
            const auto index = record.value.toInteger();
            if (!index || *index < INT32_MIN || *index > INT32_MAX ||
                !form.setListIndex({ControlArray::Combo1, k}, static_cast<int>(*index)))
                return false;
            break;
        }
        // Every other target array is handled as an option pair, and both buttons of each pair are
        // set explicitly, the on button to the value and the off button to its negation.
        default: {
            const auto on = AsLogical(record.value);
            if (!on) return false;
            for (const int pair : target->indexes) {
                form.setChecked({ControlArray::OnButton, pair}, *on);
                form.setChecked({ControlArray::OffButton, pair}, !*on);
            }
            break;
        }
        }
    }
    return true;
}

// NotDone for a cancelled dialog or a name IsParameterSetName rejects, with no message; Failed
// only after the write failed and its message was shown.
FileOutcome SaveParameterSet(EditorContext& ctx, EditorSurface& form, const AskFileName& askName) {
    ctx.window.setMainWindowEnabled(false);
    const QString name = askName(FileNameRequest{true, ctx.messages.message(msg::ParameterFileFilter)});
    FileOutcome outcome = FileOutcome::NotDone;
    if (!name.isEmpty() && IsParameterSetName(name)) {
        // The previous file is replaced only by a complete new one.
        outcome =
            WriteParameterSetFile(name, ParameterSetRecords(form)) ? FileOutcome::Done : FileOutcome::Failed;
        if (outcome == FileOutcome::Failed) ctx.messages.showMessage(msg::SaveFailed);
    }
    // Re-enabling and refocusing run on every path, including a failed write.
    ctx.window.setMainWindowEnabled(true);
    ctx.window.focusForm(form);
    return outcome;
}

FileOutcome LoadParameterSet(EditorContext& ctx, EditorSurface& form, const AskFileName& askName) {
    ctx.window.setMainWindowEnabled(false);
    const QString name = askName(FileNameRequest{false, ctx.messages.message(msg::ParameterFileFilter)});
    // The message number to show, 0 meaning none.
    int failure = 0;
    const bool named = !name.isEmpty() && IsParameterSetName(name);
    if (named) {
        ParameterSet set;
        // Missing and Unreadable come straight from the reader; a readable file can still fail in
        // ApplyParameterSet or carry the damaged flag, and both end as ReadFailed.
        switch (ReadParameterSetFile(name, set)) {
        case ParameterSetFileError::Missing:
            failure = msg::FileNotFound;
            break;
        case ParameterSetFileError::Unreadable:
            failure = msg::ReadFailed;
            break;
        case ParameterSetFileError::None:
            // The records before the damage are applied all the same.
            if (!ApplyParameterSet(ctx, form, set.records) || set.damaged) failure = msg::ReadFailed;
            break;
        }
    }
    // The commit and row refresh run whenever no failure was recorded, which includes a cancelled
    // dialog or a rejected name; after a failure they are skipped and the applied values stay in
    // the controls uncommitted.
    if (failure != 0) {
        ctx.messages.showMessage(failure);
    } else {
        CommitEditor(ctx, form, true);
        RefreshRows(ctx, form);
    }
    ctx.window.setMainWindowEnabled(true);
    ctx.window.focusForm(form);
    // Failed wins; otherwise Done only when a proper name was given.
    if (failure != 0) return FileOutcome::Failed;
    return named ? FileOutcome::Done : FileOutcome::NotDone;
}

} // namespace wnk::editor
