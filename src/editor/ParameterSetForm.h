#pragma once

// What the parameter editor shows as the records of a parameter set file,
// control by control, keyed by each control's code:
//   1. every visible Text1:   "CODE","text"
//   2. every visible Time_h:  "CODE","hours"  then  "CODE of Time_m","minutes"
//   3. every visible Combo1:  "CODE",list index
//   4. every visible pair:    "CODE",#TRUE# or #FALSE# (the on button)
// Loading puts the texts and selections back into the controls and commits them
// quietly, as if they had been typed.

#include "files/ParameterSetFile.h"

#include <vector>

namespace wnk {
struct EditorContext;
}

namespace wnk::editor {

class EditorSurface;

std::vector<ParameterSetRecord> ParameterSetRecords(const EditorSurface& form);

// Puts the records into the form's visible controls; records whose code names
// no visible control are skipped. Stops at the first record that cannot be taken
// (a time without its minutes, a text or time that is no number for its
// parameter, a list index the list refuses, a value that is no logical for an
// option pair) and returns false; what was applied stays.
bool ApplyParameterSet(EditorContext& ctx, EditorSurface& form,
                       const std::vector<ParameterSetRecord>& records);

// How a save or load ended: written or read, nothing done (no name, or no
// ".wnk" name), or failed (the message said so).
enum class FileOutcome { Done, NotDone, Failed };

// Asks for a name; a ".wnk" name is written (atomically: a failed save shows
// message 18 and leaves the previous file as it was). Any other name writes
// nothing and says nothing.
FileOutcome SaveParameterSet(EditorContext& ctx, EditorSurface& form, const AskFileName& askName);

// Asks for a name; a ".wnk" file is read into the editor, then the editor is
// committed quietly and its rows refreshed (also when no file was read). A
// missing file shows message 20; any other failure (a name that is no regular
// file, a damaged file) message 19, keeping what was applied and skipping the
// commit.
FileOutcome LoadParameterSet(EditorContext& ctx, EditorSurface& form, const AskFileName& askName);

} // namespace wnk::editor
