#include "transfer/Transfer.h"

#include "comm/Progress.h"
#include "comm/ProtocolEngine.h"
#include "editor/EditorActions.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "files/DefinitionFile.h"
#include "transfer/TransferContext.h"
#include "values/Lookup.h"

#include <string>
#include <vector>

namespace wnk {

namespace {

constexpr int kTypeCodeBytes = 20;
constexpr int kSerialNoBytes = 9;
const QString kCrLf = QStringLiteral("\r\n");

bool IsEditor(const editor::EditorSurface& form) {
    return form.formTag() == editor::kEditorFormTag;
}

// The bytes of the image from the address of the parameter with that name, or
// nothing when the name is missing or the upload did not carry every byte.
std::string ImageText(const StationRecord& s, const ImageCells& image, bool modbusMode, std::string_view name,
                      int count) {
    const int p = FindParamByName(s, name);
    if (!IsParamIndex(s, p)) return {};
    const int address = s.Params[static_cast<std::size_t>(p)].Address;
    if (!ImageHolds(s, modbusMode, address, count)) return {};
    const int o = address - s.ImageStart;
    std::string text;
    for (int k = 0; k < count; ++k)
        text += static_cast<char>(image[static_cast<std::size_t>(o + k)].CellValue);
    return text;
}

// The main window disabled with the wait cursor for the time of a command.
class BusyWindow {
public:
    explicit BusyWindow(TransferContext& app) : app_(app) {
        app_.window().setMainWindowEnabled(false);
        app_.window().setWaitCursor(true);
    }
    ~BusyWindow() {
        app_.window().setWaitCursor(false);
        app_.window().setMainWindowEnabled(true);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    TransferContext& app_;
};

std::vector<int32_t> ReadValues(const StationRecord& s) {
    std::vector<int32_t> values;
    for (int p = 0; p < s.paramLimit(); ++p)
        values.push_back(s.Params[static_cast<std::size_t>(p)].ReadValue);
    return values;
}

void RestoreReadValues(StationRecord& s, const std::vector<int32_t>& values) {
    for (std::size_t p = 0; p < values.size() && p < s.Params.size(); ++p) s.Params[p].ReadValue = values[p];
}

void Request(TransferContext& app, bool CommState::*flag) {
    app.comm.*flag = true;
    app.waitWhile(app.comm.*flag);
}

} // namespace

bool CommitForDownload(TransferContext& app, editor::EditorSurface* form) {
    StationRecord& s = app.current();
    for (int p = 0; p < s.paramLimit(); ++p) s.Params[static_cast<std::size_t>(p)].ChangeMark = kFalse16;
    editor::ResetLimitReport(app.editorContext());
    if (form) editor::CommitEditor(app.editorContext(), *form, false);
    editor::ExcludeCommParams(app.editorContext());
    if (app.editor.LimitErrorsFound == 0) return true;
    const QString question = app.editor.LimitErrorText + kCrLf + app.message(msg::WriteLimitedValues);
    if (app.showText(question, Buttons::YesNo) == kAnswerYes) return true;
    app.lastCommand.limitedRefused = true;
    app.showMessage(msg::StoppedByUser);
    return false;
}

void UploadAll(TransferContext& app, editor::EditorSurface& form) {
    app.lastCommand = {};
    const int question = app.line.ModbusMode ? msg::UploadModbus : msg::UploadOwn;
    if (app.showMessage(question, Buttons::OkCancel) != kAnswerCancel) {
        app.current().DataState = kFalse16;
        BusyWindow busy(app);
        app.lastCommand.definitionsRead =
            ReloadStationDefinitions(app.stations(), app.messages, app.definitions);
        Request(app, &CommState::UploadRequest);
        if (app.comm.LastTransferOk) {
            DecodeUploadedImage(app);
            if (IsEditor(form)) {
                editor::PopulateEditor(app.editorContext(), form);
                editor::RefreshRows(app.editorContext(), form);
            }
            app.current().DataState = kTrue16;
        }
    }
    app.window().focusForm(form);
}

void DecodeUploadedImage(TransferContext& app) {
    DecodeImage(app.current(), app.comm.ImageBuffer, app.line.ModbusMode);
}

void DecodeImage(StationRecord& s, const ImageCells& image, bool modbusMode) {
    for (int p = 0; p < s.paramLimit(); ++p) {
        ParamRecord& param = s.Params[static_cast<std::size_t>(p)];
        const bool oneByte = StorageBytes(param.DataType) == 1;
        // A value with a byte the upload never carried (at ImageEnd or beyond,
        // below ImageStart) keeps its value: the cell holds nothing of the controller's.
        if (!ImageHolds(s, modbusMode, param.Address, oneByte ? 1 : 2)) continue;
        const int o = param.Address - s.ImageStart;
        const int b0 = image[static_cast<std::size_t>(o)].CellValue;
        if (oneByte) {
            param.ReadValue = b0;
        } else {
            const int v = b0 * 256 + image[static_cast<std::size_t>(o + 1)].CellValue;
            param.ReadValue = (param.DataType == 8 || v <= 32767) ? v : v - 65536;
        }
        param.Value = param.ReadValue;
    }

    const std::string type = ImageText(s, image, modbusMode, "PILC_CODE+0", kTypeCodeBytes);
    if (!type.empty()) s.TypeCode = type.substr(0, 7) + '-' + type.substr(7, 5) + '-' + type.substr(12);
    const std::string serial = ImageText(s, image, modbusMode, "SERIAL_NO", kSerialNoBytes);
    if (!serial.empty()) s.SerialNo = serial;
}

int DownloadAll(TransferContext& app, editor::EditorSurface& form, ProgressView& progress, bool store) {
    app.lastCommand = {};
    int result = app.showMessage(msg::DownloadConfirm, Buttons::OkCancel);
    if (result == kAnswerCancel) {
        app.window().focusForm(form);
        return kDownloadCancelled;
    }
    app.lastCommand.definitionsRead = ReloadStationDefinitions(app.stations(), app.messages, app.definitions);
    {
        BusyWindow busy(app);
        StationRecord& s = app.current();
        if (!CommitForDownload(app, &form)) {
            result = kDownloadCancelled;
        } else {
            // The limited values go out in their limited form.
            editor::RecheckLimitedValues(app.editorContext(), form);
            progress.load();
            app.window().setMainWindowTopmost(true);
            // The engine takes every marked value as the controller's before it
            // writes. A download that does not complete may have written some of
            // them, or none: the table keeps the values it knew, so that the edits
            // stay marked and closing the editor asks about them.
            const std::vector<int32_t> known = ReadValues(s);
            Request(app, &CommState::DownloadRequest);
            const bool ok = app.comm.LastTransferOk;
            if (!ok) RestoreReadValues(s, known);
            if (IsEditor(form)) editor::RefreshRows(app.editorContext(), form);
            app.window().setMainWindowTopmost(false);
            // A successful download ends with the store, unless the caller leaves it out.
            if (ok && store) FixParameters(app, false, form, progress);
        }
    }
    app.window().focusForm(form);
    return result;
}

void FixParameters(TransferContext& app, bool focusFlag, editor::EditorSurface& form,
                   ProgressView& progress) {
    progress.load();
    {
        BusyWindow busy(app);
        // The dispatcher reports its own failures; the result stays for the callers that act on it.
        Request(app, &CommState::FixRequest);
        app.lastCommand.stored = true;
    }
    if (!focusFlag) app.window().focusForm(form);
}

int DownloadCommand(TransferContext& app, editor::EditorSurface* form, ProgressView& progress, bool store) {
    editor::ClearLimitErrorIndexes(app.editorContext(), 0, 30);
    if (!form || !IsEditor(*form)) return kDownloadCancelled;
    editor::CommitActiveEdit(app.editorContext(), *form);
    app.editor.DownloadActive = true;
    progress.load();
    progress.setLabel(kWritingToRamText);
    const int result = DownloadAll(app, *form, progress, store);
    app.editor.DownloadActive = false;
    // A download that never reached the line leaves no window behind.
    progress.unload();
    return result;
}

bool CloseEditorCommand(TransferContext& app, editor::EditorSurface* form, ProgressView& progress) {
    if (form && IsEditor(*form)) {
        editor::CommitActiveEdit(app.editorContext(), *form);
        if (editor::HasChangedValues(app.editorContext(), *form)) {
            const int answer = app.showText(kOverwriteQuestion, Buttons::YesNoCancel, Icon::Question);
            if (answer == kAnswerCancel) return false;
            // A download that was cancelled or did not complete keeps the editor and its edits.
            if (answer == kAnswerYes)
                return DownloadAll(app, *form, progress) != kDownloadCancelled && app.comm.LastTransferOk;
        }
    }
    editor::RevertValues(app.editorContext());
    return true;
}

} // namespace wnk
