#pragma once

// The user's controller commands: upload, download and fix of the current
// station. They never touch the port: each raises its request flag and processes
// events until the protocol dispatcher on its timer has served it, then brings
// the result into the table and the editor.

#include "comm/CommState.h"

#include <QString>

namespace wnk {

struct StationRecord;
class TransferContext;
class ProgressView;

namespace editor {
class EditorSurface;
}

// DownloadAll's answer when the user cancelled or refused the limited values.
constexpr int kDownloadCancelled = 2;

inline const QString kWritingToRamText = QStringLiteral("Wait a minute for writing to RAM.");
inline const QString kOverwriteQuestion =
    QStringLiteral("Overwrite the data of temperature controller? Yes=Overwrite, No=No change");

// The editor's values made ready for a download of the current station: every
// mark cleared, the editor committed (when there is one) and the link settings
// left out. Limited values ask whether to write them (message 9); false when the
// user would not (message 42 then said so).
bool CommitForDownload(TransferContext& app, editor::EditorSurface* form);

// Reads the whole parameter memory of the current station after a confirmation
// (message 21 or 22), decodes it into the table and, for the parameter editor,
// fills the editor anew. DataState is True only after a successful upload.
void UploadAll(TransferContext& app, editor::EditorSurface& form);

// Takes every parameter's value out of the uploaded image (one byte for DataType
// 3, 4 and 10, unsigned two bytes for 8, signed two bytes otherwise), then the
// type code (20 bytes at "PILC_CODE+0", dashes after the 7th and 12th) and the
// serial number (9 bytes at "SERIAL_NO"). Nothing is read from outside the image
// buffer: such a value, or a text whose name is missing, is left as it was.
void DecodeUploadedImage(TransferContext& app);
// The same into any station record, from an image read with that record's bounds.
void DecodeImage(StationRecord& station, const ImageCells& image, bool modbusMode);

// Commits the editor, marks what is to be written (never the link parameters in
// MODBUS mode), lets the user decide about limited values, writes and, on
// success, has the controller store the parameters. A download that fails or is
// stopped stores nothing and leaves the edits as they were: still differing from
// the controller's values as the table knew them, and marked. Returns
// kDownloadCancelled when the user cancelled or refused, otherwise the first
// confirmation's answer. The command line can leave the store out (store
// false): the values are then only in the controller's working memory.
int DownloadAll(TransferContext& app, editor::EditorSurface& form, ProgressView& progress, bool store = true);

// Has the controller store its current parameters; asks nothing first. With the
// focus flag False the form gets the focus afterwards.
void FixParameters(TransferContext& app, bool focusFlag, editor::EditorSurface& form, ProgressView& progress);

// The main window's Download command around DownloadAll: the limit lists of
// station records 0..30 emptied, the active edit committed, DownloadActive set
// for the time of the download and the progress window's line set to
// kWritingToRamText. form is the active child (null for none); only the
// parameter editor is downloaded. Returns DownloadAll's answer, or
// kDownloadCancelled when nothing ran.
int DownloadCommand(TransferContext& app, editor::EditorSurface* form, ProgressView& progress,
                    bool store = true);

// The editor's close command: commits, and when a marked value differs from the
// controller's asks kOverwriteQuestion (Yes writes, No discards, Cancel keeps
// the editor; so does a Yes whose download is cancelled or does not complete).
// form is the parameter editor whichever window is active (null: no editor, so
// the close only discards). Returns true when the active window is to be hidden.
bool CloseEditorCommand(TransferContext& app, editor::EditorSurface* form, ProgressView& progress);

} // namespace wnk
