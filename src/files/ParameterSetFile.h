#pragma once

// Parameter set files (".wnk"): what the parameter editor shows, control by
// control, keyed by each control's code. One record a line, fields separated by
// commas, CR LF line ends:
//   1. every visible Text1:   "CODE","text"
//   2. every visible Time_h:  "CODE","hours"  then  "CODE of Time_m","minutes"
//   3. every visible Combo1:  "CODE",list index
//   4. every visible pair:    "CODE",#TRUE# or #FALSE# (the on button)
// Loading puts the texts and selections back into the controls and commits them
// quietly, as if they had been typed.

#include <QByteArray>
#include <QString>

#include <functional>

namespace wnk {

class AppContext;

namespace editor {
class EditorSurface;
}

// A file of a few kilobytes holds every control; anything far larger is no
// parameter set and is refused before it is read.
constexpr qint64 kMaxParameterSetFileSize = 1024 * 1024;

// What the file dialog is asked for: a name to save to or to open, with the
// type filter (message 5). The answer is the chosen path, empty when cancelled.
struct FileNameRequest {
    bool save = false;
    QString filter;
};
using AskFileName = std::function<QString(const FileNameRequest&)>;

// True for a name whose last four characters are ".wnk" in any case.
bool IsParameterSetName(const QString& name);

// The file's bytes for what the form shows.
QByteArray ParameterSetBytes(const editor::EditorSurface& form);

enum class ApplyResult { Done, Damaged };
// Puts the records into the form's visible controls; records whose code names
// no visible control are skipped. Stops at the first record that cannot be taken
// (a cut record, a time without its minutes, a text or time that is no number
// for its parameter, a list index the list refuses, a value that is no logical
// for an option pair); what was applied stays. Data without a single record is
// damaged as well.
ApplyResult ApplyParameterSet(AppContext& app, editor::EditorSurface& form, const QByteArray& bytes);

// Asks for a name; a ".wnk" name is written (atomically: a failed save shows
// message 18 and leaves the previous file as it was). Any other name writes
// nothing and says nothing.
void SaveParameterSet(AppContext& app, editor::EditorSurface& form, const AskFileName& askName);

// Asks for a name; a ".wnk" file is read into the editor, then the editor is
// committed quietly and its rows refreshed (also when no file was read). A
// missing file shows message 20; any other failure (a name that is no regular
// file included) message 19, keeping what was applied and skipping the commit.
void LoadParameterSet(AppContext& app, editor::EditorSurface& form, const AskFileName& askName);

} // namespace wnk
