#pragma once

// A parameter set outside the editor: read from a .wnk file, uploaded from a
// controller or taken from the editor, each into a station record of its own
// with its own key settings (decimal point, range), so its texts are its own.
// The set is what a .wnk file of it would hold: one entry per parameter that
// the editor shows with a value control, its text as the editor shows it.

#include "files/DefinitionFile.h"
#include "files/ParameterSetFile.h"
#include "model/StationTable.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace wnk {

struct EditorContext;
class TransferContext;

struct SetEntry {
    QString code; // the editor's tag of the parameter
    QString name; // its Name in the definitions, trimmed
    QString page; // caption of the editor page (or frame) its row lies on
    QString text; // what the editor shows: a field's text, a time as h.mm, a list's item, a button's caption
    int32_t raw = 0;   // the value the text stands for
    QString low, high; // the limits, shown as the value is
    int order = 0;     // place of its row in the editor's reading order
};

enum class SetOrigin { Editor, File, Controller };

struct SetSnapshot {
    SetOrigin origin = SetOrigin::Editor;
    QString title;   // "editor", the file's path, "controller (station 3)"
    QString mapName; // the definition file the set was read with
    QByteArray mapDigest;
    std::vector<SetEntry> entries; // in the editor's reading order
    // The records a .wnk file of this set would hold, in their order.
    std::vector<ParameterSetRecord> records;
    // Its own station record: definitions, values, key settings.
    std::shared_ptr<const StationRecord> record;

    // The entry of a code (compared without regard to case), or null.
    const SetEntry* find(const QString& code) const;
    bool sameMap(const SetSnapshot& other) const { return mapDigest == other.mapDigest; }
};

enum class SetReadError {
    None,
    FileMissing,        // message 20
    FileUnreadable,     // no regular file, too large, or no text: message 19
    FileDamaged,        // a record the editor cannot take, or the data ends inside one: message 19
    DefinitionsMissing, // message 39
    DefinitionsDamaged, // message 40
    Transfer,           // the upload failed or was stopped (the dispatcher said why)
};

struct SetRead {
    std::optional<SetSnapshot> set;
    SetReadError error = SetReadError::None;
};

// The editor's current set: a copy of the current station's record, shown as the
// editor shows it. The caller commits the edit in progress first.
SetSnapshot SetFromEditor(const EditorContext& ctx, const DefinitionSettings& definitions);

// A .wnk file read as the editor's Load reads it (records into the controls, a
// quiet commit that applies the limits) into the definitions' defaults. Only the
// parameters the file names belong to the set.
SetRead ReadSetFile(const QString& path, const DefinitionSettings& definitions);

// An upload of the current station into a record of its own: the editor and the
// current record keep their values. The current record must hold the
// definitions (its image bounds are the ones read).
SetRead ReadControllerSet(TransferContext& app);

// The message that tells the user why a read failed (files and definitions; the
// definitions' messages are followed by the file name), or -1 when the failure
// was told already (a transfer) or there was none.
int SetReadMessage(SetReadError error);

} // namespace wnk
