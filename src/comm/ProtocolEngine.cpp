#include "comm/ProtocolEngine.h"

#include "comm/LineSettings.h"

#include "app/AppContext.h"
#include "comm/Clock.h"
#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "comm/Progress.h"
#include "comm/SerialPort.h"

#include <algorithm>

namespace wnk {

int ImageSpan(const StationRecord& station) {
    const qint64 span = qint64(station.ImageEnd) - qint64(station.ImageStart);
    return static_cast<int>(std::clamp<qint64>(span, 0, kImageSize));
}

namespace {
bool Holds(const StationRecord& station, int span, int address, int count) {
    const qint64 offset = qint64(address) - qint64(station.ImageStart);
    return offset >= 0 && offset + count <= span;
}
} // namespace

bool ImageHolds(const StationRecord& station, int address, int count) {
    return Holds(station, ImageSpan(station), address, count);
}

bool ImageHolds(const AppContext& app, int address, int count) {
    const StationRecord& station = app.current();
    const int span = ImageSpan(station);
    return Holds(station, app.settings.ModbusMode ? span : span - span % 2, address, count);
}

void BuildWriteImage(AppContext& app) {
    StationRecord& station = app.current();
    auto& image = app.comm.ImageBuffer;
    const int n = station.paramLimit();
    for (int p = 0; p < n; ++p) {
        ParamRecord& param = station.Params[static_cast<std::size_t>(p)];
        const bool wanted = param.Address >= station.ImageStart && param.Address <= station.ImageEnd &&
                            param.ChangeMark == kTrue16;
        const int size = StorageBytes(param.DataType);
        // A value whose bytes the transfer never carries (at ImageEnd, beyond the
        // buffer) is not claimed as written.
        if (wanted && ImageHolds(app, param.Address, size)) {
            const auto k = static_cast<std::size_t>(param.Address - station.ImageStart);
            if (size == 1) {
                image[k].CellValue = static_cast<uint8_t>(param.Value & 0xFF);
                image[k].Changed = kTrue16;
            } else {
                const uint32_t v = static_cast<uint32_t>(param.Value) & 0xFFFF;
                image[k].CellValue = static_cast<uint8_t>(v >> 8);
                image[k + 1].CellValue = static_cast<uint8_t>(v & 0xFF);
                image[k].Changed = kTrue16;
                image[k + 1].Changed = kTrue16;
            }
            param.ReadValue = param.Value;
        }
        param.ChangeMark = kFalse16;
    }
}

bool ConfirmBreak(AppContext& app, const QString& prompt) {
    if (!app.comm.BreakRequested) return false;
    const int answer = app.showText(prompt, Buttons::OkCancel);
    app.comm.BreakRequested = false;
    return answer == kAnswerOk;
}

ProtocolEngine::ProtocolEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                               const LinkTiming& timing)
    : app_(app), port_(port), progress_(progress), timing_(timing),
      timer_(app.clock().createTimer([this] { tick(); })) {}

ProtocolEngine::~ProtocolEngine() = default;

void ProtocolEngine::tick() {
    if (inTick_) return;
    inTick_ = true;
    app_.comm.CommBusy = true;
    dispatch();
    app_.comm.CommBusy = false;
    inTick_ = false;
}

bool ProtocolEngine::openPort() {
    if (port_.isOpen()) port_.close();
    const Settings& s = app_.settings;
    if (port_.portName() != s.PortName) port_.setPortName(s.PortName);
    const QString line = LinkSettingsText(s.BaudRate, s.ParityLetter);
    QString& error = app_.comm.PortError;
    error.clear();
    if (port_.settings() != line && !port_.setSettings(line)) {
        error = QStringLiteral("%1: the settings %2 cannot be applied.").arg(s.PortName, line);
        return false;
    }
    if (port_.open()) return true;
    error = port_.errorString();
    return false;
}

void ProtocolEngine::showCommFailure(const QString& detail) {
    QString text = app_.message(msg::CommFailure);
    if (!app_.comm.PortError.isEmpty()) text += QLatin1Char('\n') + app_.comm.PortError;
    app_.showText(text, detail);
}

int ProtocolEngine::endTransfer(int result, bool showMessage) {
    closePort();
    app_.comm.LastTransferOk = (result == kTransferDone);
    if (result != kTransferDone && showMessage) {
        const QString detail = app_.comm.DownloadRequest ? kPartlyWrittenNote : QString();
        result == kTransferStopped
            ? static_cast<void>(app_.showText(app_.message(msg::StoppedByUser), detail))
            : showCommFailure(detail);
    }
    return result;
}

void ProtocolEngine::closePort() {
    if (port_.isOpen()) port_.close();
}

void ProtocolEngine::pauseBetweenPolls() {
    if (timing_.StorePollPauseSeconds > 0) app_.clock().Wait(timing_.StorePollPauseSeconds);
}

ProtocolEngine::ProgressScope::ProgressScope(ProgressView& view, double step, bool fixing) : view_(view) {
    view_.load();
    view_.setPace(100, PaceTag(step));
    if (fixing) {
        view_.setBreakVisible(false);
        view_.setLabel(QStringLiteral("Now Fixing"));
    }
    view_.show();
}

ProtocolEngine::ProgressScope::~ProgressScope() {
    view_.unload();
}

std::unique_ptr<ProtocolEngine> MakeProtocolEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                                                   const LinkTiming& timing) {
    if (app.settings.ModbusMode) return std::make_unique<ModbusEngine>(app, port, progress, timing);
    return std::make_unique<OwnEngine>(app, port, progress, timing);
}

} // namespace wnk
