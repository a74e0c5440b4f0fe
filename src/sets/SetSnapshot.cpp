/*
 * Builds set snapshots by loading a station record into a windowless editor and reading back what
 * its controls show. Each source (a copy of the editor's record, a .wnk file applied over the
 * definitions' defaults, or a controller upload decoded over them) fills the workspace's own
 * station record, runs the editor's load and activation, then Snapshot collects the entries of the
 * visible value rows, the matching parameter-set records, a SHA-1 digest of the definition map and
 * a copy of the record. Because every workspace has its own station table, texts follow that
 * record's settings, not the live editor's. SetReadMessage turns read failures into message
 * numbers.
 */
#include "sets/SetSnapshot.h"

#include "editor/EditorActions.h"
#include "editor/EditorContext.h"
#include "editor/EditorLayout.h"
#include "editor/EditorRules.h"
#include "editor/HeadlessSurface.h"
#include "editor/ParameterSetForm.h"
#include "files/MessageNumbers.h"
#include "transfer/Transfer.h"
#include "transfer/TransferContext.h"
#include "values/Codec.h"
#include "values/Lookup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>

namespace wnk {

namespace {

using editor::ControlArray;
using editor::ControlRef;
using editor::RowKind;
using editor::RowLayout;

// The editor without a window, on a station table of its own: what the set is
// loaded into and shown on.
struct Workspace {
    ScriptedAnswers answers; // nothing here asks; a question would be answered and forgotten
    Messages messages{answers};
    Stations stations;
    EditorState editorState;
    ValueState values;
    bool modbus = false;
    WindowHooks window;
    // Built from the members above it; members are initialised in declaration order, so it must
    // stay below them.
    EditorContext ctx{stations, editorState, values, messages, modbus, window};
    editor::HeadlessSurface form;

    // The current record of this workspace's own station table, never the application's.
    StationRecord& record() { return stations.current(); }

    // The editor's load step and activation: lists filled, every control from the record.
    void show() {
        editor::LoadEditorForm(ctx, form);
        editor::ActivateEditor(ctx, form);
    }
};

// The control that holds a row's value; a time row is reached through its hours control.
// Label-only and Pilc rows give none, so Entries passes them by.
std::optional<ControlRef> ValueControl(const RowLayout& row) {
    switch (row.kind) {
    case RowKind::Number:
    case RowKind::Hex:
        return ControlRef{ControlArray::Text1, row.valueIndex};
    case RowKind::List:
        return ControlRef{ControlArray::Combo1, row.valueIndex};
    case RowKind::Option:
        return ControlRef{ControlArray::OnButton, row.valueIndex};
    case RowKind::Time:
        return ControlRef{ControlArray::TimeH, row.valueIndex};
    case RowKind::LabelOnly:
    case RowKind::Pilc:
        break;
    }
    return std::nullopt;
}

// The caption of the page whose index matches the row's page; failing that, the text of the row's
// frame; failing both, an empty string.
QString PageCaption(const editor::EditorLayout& layout, const RowLayout& row) {
    for (const editor::PageLayout& page : layout.pages)
        if (page.index == row.page) return page.caption;
    const editor::ControlLayout* frame = layout.control(ControlArray::Frame2, row.frame);
    return frame ? frame->text : QString();
}

// A raw value of the row's parameter as the row's control shows it.
QString ShownText(const StationRecord& s, int p, const RowLayout& row, const QStringList& items,
                  int32_t raw) {
    switch (row.kind) {
    case RowKind::List: {
        // As the list shows a value: beyond its items the last one, below 0 none.
        const int n = static_cast<int>(items.size());
        // With three items, raw 5 shows the third item; with no items at all, index is -1, so any
        // raw gives an empty text.
        const int index = raw >= n ? n - 1 : raw;
        return index < 0 ? QString() : items[index].trimmed();
    }
    case RowKind::Option:
        // Any nonzero raw shows the on caption.
        return raw != 0 ? row.onCaption : row.offCaption;
    default:
        // Number, hex and time values are formatted with this station's own settings.
        return FormatParamValue(s, p, raw);
    }
}

// One entry per code that has a visible value control and a parameter; a code
// on several rows takes its first, except that a list (which tells every value
// apart) goes before an option pair (CONT has both). named: only these codes
// (upper case).
std::vector<SetEntry> Entries(const StationRecord& s, const editor::HeadlessSurface& form,
                              const QSet<QString>* named) {
    const editor::EditorLayout& layout = editor::TheEditorLayout();
    std::vector<SetEntry> entries;
    QHash<QString, std::size_t> byCode;
    for (std::size_t r = 0; r < layout.rows.size(); ++r) {
        const RowLayout& row = layout.rows[r];
        const auto control = ValueControl(row);
        // Only controls the editor left visible for this station count, so the set depends on what
        // the load and activation showed.
        if (!control || !form.isVisible(*control)) continue;
        if (named && !named->contains(row.code.toUpper())) continue;
        const int p = FindParamByCode(s, row.code.toLatin1().constData());
        // A row whose code has no parameter in this station's definitions is skipped.
        if (!IsParamIndex(s, p)) continue;
        // Keyed by the code as written, not upper-cased.
        const auto known = byCode.constFind(row.code);
        if (known != byCode.constEnd()) {
            // A repeat replaces the kept entry only when it is a list and the layout's row for the
            // code is an option; every other repeat is skipped.
            const bool listAfterPair =
                row.kind == RowKind::List && layout.findRow(row.code)->kind == RowKind::Option;
            if (!listAfterPair) continue;
        }
        const ParamRecord& param = s.Params[static_cast<std::size_t>(p)];
        const QStringList items = row.kind == RowKind::List ? form.listItems(*control) : QStringList();
        SetEntry e;
        e.code = row.code;
        e.name = param.Name.trimmedQString().trimmed();
        e.page = PageCaption(layout, row);
        e.raw = param.Value;
        // Text-bearing controls give what the editor actually shows after the load; option and
        // time rows are formatted from the raw value instead.
        if (row.kind == RowKind::Number || row.kind == RowKind::Hex || row.kind == RowKind::List)
            e.text = form.text(*control).trimmed();
        else
            e.text = ShownText(s, p, row, items, param.Value);
        // Limits use the row's format, so a list's limits read as item names.
        e.low = ShownText(s, p, row, items, param.LowLimit);
        e.high = ShownText(s, p, row, items, param.HighLimit);
        e.order = static_cast<int>(r);
        if (known != byCode.constEnd()) {
            // The list entry takes the option entry's place in the vector but brings its own,
            // later order, which the comparison's sort uses.
            entries[*known] = e;
        } else {
            byCode.insert(row.code, entries.size());
            entries.push_back(e);
        }
    }
    return entries;
}

// Digests the map, not the values: the station's bounds and, for each parameter up to paramLimit,
// its fixed 4-byte code, 16-byte name and definition fields. Two sets on one map compare equal in
// sameMap whatever their values. Each number is followed by a comma so 1,23 and 12,3 hash
// differently.
QByteArray MapDigest(const StationRecord& s) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto add = [&hash](int64_t n) { hash.addData(QByteArray::number(n) + ','); };
    add(s.LastIndex);
    add(s.ImageStart);
    add(s.ImageEnd);
    for (int p = 0; p < s.paramLimit(); ++p) {
        const ParamRecord& r = s.Params[static_cast<std::size_t>(p)];
        hash.addData(QByteArray(r.Code.view().data(), 4) + QByteArray(r.Name.view().data(), 16));
        for (int64_t n : {int64_t(r.DataType), int64_t(r.DisplayKind), int64_t(r.LimitSource),
                          int64_t(r.MaskWordIndex), int64_t(r.MaskBit), int64_t(r.LowLimit),
                          int64_t(r.HighLimit), int64_t(r.Address), int64_t(r.DefaultValue)})
            add(n);
    }
    return hash.result();
}

QString DefinitionFileOf(const DefinitionSettings& definitions) {
    // An empty setting falls back to the default definition file name.
    return definitions.DefinitionFileName.isEmpty() ? kDefinitionFileName : definitions.DefinitionFileName;
}

SetSnapshot Snapshot(Workspace& ws, SetOrigin origin, const QString& title, const QString& mapName,
                     const QSet<QString>* named) {
    SetSnapshot set;
    set.origin = origin;
    set.title = title;
    set.mapName = mapName;
    set.mapDigest = MapDigest(ws.record());
    set.entries = Entries(ws.record(), ws.form, named);
    QSet<QString> codes;
    for (const SetEntry& e : set.entries) codes.insert(e.code.toUpper());
    // A time's minutes record carries its code as well, so both of its records stay.
    for (const ParameterSetRecord& r : editor::ParameterSetRecords(ws.form))
        if (codes.contains(r.code.toUpper())) set.records.push_back(r);
    // A const copy, so the snapshot stays whole after the workspace is destroyed.
    set.record = std::make_shared<const StationRecord>(ws.record());
    return set;
}

QString StationTitle(const char* what, bool modbus, int station) {
    // Station indexes count from 0: index 2 gives "controller (station 3)". Outside Modbus mode
    // there is one station and no number.
    return modbus ? QStringLiteral("%1 (station %2)").arg(QLatin1String(what)).arg(station + 1)
                  : QString::fromLatin1(what);
}

// The codes whose records land on a control, as ApplyParameterSet puts them.
QSet<QString> NamedCodes(const editor::EditorSurface& form, const std::vector<ParameterSetRecord>& records) {
    QSet<QString> named;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A Bool record looks for a logical target, any other kind for a value target.
        const bool logical = records[i].value.kind == Field::Kind::Bool;
        const auto target = editor::FindRecordTarget(form, records[i].code, logical);
        if (!target) continue;
        // The code comes from the tag of the first control the record lands on; a time's hours
        // record is followed by its minutes record, which is passed over rather than looked up.
        named.insert(form.tag({target->array, target->indexes.front()}).toUpper());
        if (target->array == ControlArray::TimeH) ++i; // its minutes
    }
    return named;
}

} // namespace

// A linear search; with repeated codes the first entry is returned.
const SetEntry* SetSnapshot::find(const QString& code) const {
    for (const SetEntry& e : entries)
        if (e.code.compare(code, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// The editor's current record is copied into a fresh workspace, so the live controls are not
// touched; with no name filter every visible code is kept.
SetSnapshot SetFromEditor(const EditorContext& ctx, const DefinitionSettings& definitions) {
    Workspace ws;
    ws.record() = ctx.current();
    ws.show();
    return Snapshot(ws, SetOrigin::Editor,
                    StationTitle("editor", ctx.ModbusMode, ctx.stations.currentIndex()),
                    DefinitionFileOf(definitions), nullptr);
}

SetRead ReadSetFile(const QString& path, const DefinitionSettings& definitions) {
    auto ws = std::make_unique<Workspace>();
    const QString mapName = DefinitionFileOf(definitions);
    // The definitions are read first, so every parameter the file does not name keeps its default
    // value.
    switch (
        ReadDefinitionFile(QDir(definitions.AppDir).filePath(mapName), ws->record(), DefinitionRead::Load)) {
    case DefinitionFileError::Missing:
        return {std::nullopt, SetReadError::DefinitionsMissing};
    case DefinitionFileError::Damaged:
        return {std::nullopt, SetReadError::DefinitionsDamaged};
    case DefinitionFileError::None:
        break;
    }
    ws->record().MapVersion = kUnknownMapVersion;
    ParameterSet file;
    switch (ReadParameterSetFile(path, file)) {
    case ParameterSetFileError::Missing:
        return {std::nullopt, SetReadError::FileMissing};
    case ParameterSetFileError::Unreadable:
        return {std::nullopt, SetReadError::FileUnreadable};
    case ParameterSetFileError::None:
        break;
    }
    ws->show();
    // A file flagged damaged is never applied; the short-circuit skips ApplyParameterSet.
    if (file.damaged || !editor::ApplyParameterSet(ws->ctx, ws->form, file.records))
        return {std::nullopt, SetReadError::FileDamaged};
    const QSet<QString> named = NamedCodes(ws->form, file.records);
    editor::CommitEditor(ws->ctx, ws->form, true);
    // Shown anew, as the editor's next activation shows a loaded file.
    editor::ActivateEditor(ws->ctx, ws->form);
    // The file's path becomes the title.
    return {Snapshot(*ws, SetOrigin::File, path, mapName, &named), SetReadError::None};
}

SetRead ReadControllerSet(TransferContext& app) {
    auto ws = std::make_unique<Workspace>();
    StationRecord& s = ws->record();
    // A copy of the current record; the upload is decoded into it, so the application's own record
    // keeps its values.
    s = app.current();
    // Nothing of the editor's values: what the upload does not carry is the definitions' default.
    for (int p = 0; p < s.paramLimit(); ++p) {
        ParamRecord& param = s.Params[static_cast<std::size_t>(p)];
        param.Value = param.ReadValue = param.DefaultValue;
        param.ChangeMark = kFalse16;
    }
    // The window is disabled and the wait cursor shown only around the upload, and both are
    // restored before the result is checked, so a failed upload leaves the window usable.
    app.window().setMainWindowEnabled(false);
    app.window().setWaitCursor(true);
    app.comm.UploadRequest = true;
    app.waitWhile(app.comm.UploadRequest);
    app.window().setWaitCursor(false);
    app.window().setMainWindowEnabled(true);
    // A failed upload shows no message here; SetReadMessage gives -1 for it.
    if (!app.comm.LastTransferOk) return {std::nullopt, SetReadError::Transfer};
    DecodeImage(s, app.comm.ImageBuffer, app.line.ModbusMode);
    s.DataState = kTrue16;
    ws->show();
    return {Snapshot(*ws, SetOrigin::Controller,
                     StationTitle("controller", app.line.ModbusMode, app.stations().currentIndex()),
                     DefinitionFileOf(app.definitions), nullptr),
            SetReadError::None};
}

// -1 for none and for a transfer, whose failure was already told.
int SetReadMessage(SetReadError error) {
    switch (error) {
    case SetReadError::FileMissing:
        return msg::FileNotFound;
    case SetReadError::FileUnreadable:
    case SetReadError::FileDamaged:
        return msg::ReadFailed;
    case SetReadError::DefinitionsMissing:
        return msg::DefinitionMissing;
    case SetReadError::DefinitionsDamaged:
        return msg::DefinitionDamaged;
    case SetReadError::None:
    case SetReadError::Transfer:
        break;
    }
    return -1;
}

} // namespace wnk
