#include "comm/ModbusEngine.h"

#include "app/AppContext.h"
#include "comm/Clock.h"
#include "comm/Progress.h"
#include "comm/SerialPort.h"

#include <algorithm>

namespace wnk {

ModbusEngine::ModbusEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                           const LinkTiming& timing)
    : ProtocolEngine(app, port, progress, timing), link_(port, app.clock(), timing) {}

uint8_t ModbusEngine::station() const {
    return static_cast<uint8_t>(app_.current().StationNo & 0xFF);
}

void ModbusEngine::ModbusDispatch() {
    CommState& c = app_.comm;
    if (c.UploadRequest) {
        ProgressScope progress(progress_, 1000.0 / 10, false);
        ModbusReadImage();
        c.UploadRequest = false;
    } else if (c.DownloadRequest) {
        ProgressScope progress(progress_, 1000.0 / 40, false);
        BuildWriteImage(app_);
        ModbusWriteImage(true);
        c.DownloadRequest = false;
    } else if (c.StationDownloadRequest) {
        BuildWriteImage(app_);
        ModbusStationDownload();
        c.StationDownloadRequest = false;
    } else if (c.FixRequest) {
        ProgressScope progress(progress_, 1000.0 / 60, true);
        ModbusStore();
        c.FixRequest = false;
    } else if (c.StoreCheckRequest) {
        ModbusStoreCheck();
        c.StoreCheckRequest = false;
    } else if (c.TypeReadRequest) {
        const QByteArray code = ModbusReadTypeCode().toLatin1();
        app_.current().MapVersion.assign(
            std::string_view(code.constData(), static_cast<std::size_t>(code.size())));
        c.TypeReadRequest = false;
    }
}

int ModbusEngine::readBlocks(const std::function<void(int, uint8_t)>& take) {
    const StationRecord& st = app_.current();
    const int end = st.ImageStart + ImageSpan(st);
    int a = st.ImageStart;
    while (a < end) {
        // An odd span ends with a word whose second byte lies beyond it: fetched, not kept.
        const int n = (a + 2 * modbus::kReadBlockWords <= end) ? modbus::kReadBlockWords : (end - a + 1) / 2;
        link_.setRequest(ModbusBlockRead(station(), a, n));
        link_.ModbusExchange();
        if (link_.LastResult != kResultGood) return kTransferFailed;
        // The byte count is the controller's word; never take more than arrived or
        // than the image holds.
        const int count = static_cast<uint8_t>(link_.ReceiveBuffer[modbus::kByteCountOffset]);
        const int arrived = link_.ReceivedLength - modbus::kReadDataOffset - 2;
        const int taken = std::min({count, arrived, end - a});
        // A block that moves nothing would be asked for again and again.
        if (taken <= 0) return kTransferFailed;
        for (int i = 0; i < taken; ++i, ++a)
            take(a, static_cast<uint8_t>(link_.ReceiveBuffer[modbus::kReadDataOffset + i]));
        if (ConfirmBreak(app_, app_.message(msg::BreakQuestion))) return kTransferStopped;
    }
    return kTransferDone;
}

bool ModbusEngine::ModbusReadImage() {
    auto& image = app_.comm.ImageBuffer;
    image.fill(ImageCell{});
    const int start = app_.current().ImageStart;
    int result = kTransferFailed;
    if (openPort())
        result = readBlocks(
            [&](int a, uint8_t byte) { image[static_cast<std::size_t>(a - start)].CellValue = byte; });
    return endTransfer(result, true) == kTransferDone;
}

int ModbusEngine::ModbusWriteImage(bool showMessage) {
    auto& image = app_.comm.ImageBuffer;
    const StationRecord& st = app_.current();
    const int start = st.ImageStart;
    const int end = start + ImageSpan(st);
    int result = kTransferFailed;
    if (openPort()) {
        // Merge: the controller's bytes everywhere the program put nothing.
        result = readBlocks([&](int a, uint8_t byte) {
            ImageCell& cell = image[static_cast<std::size_t>(a - start)];
            if (cell.Changed != 0) {
                cell.Changed = kFalse16;
            } else {
                cell.CellValue = byte;
            }
        });
        int a = start;
        while (result == kTransferDone && a < end) {
            const int n = std::min(modbus::kWriteBlockBytes, end - a);
            QByteArray data(n, '\0');
            for (int i = 0; i < n; ++i)
                data[i] = static_cast<char>(image[static_cast<std::size_t>(a - start + i)].CellValue);
            link_.setRequest(ModbusBlockWrite(station(), a, data));
            a += n;
            link_.ModbusExchange();
            if (link_.LastResult != kResultGood) {
                result = kTransferFailed;
            } else if (ConfirmBreak(app_, app_.message(msg::BreakQuestion))) {
                result = kTransferStopped;
            }
        }
    }
    return endTransfer(result, showMessage);
}

bool ModbusEngine::sendStoreCommand() {
    link_.setRequest(ModbusStoreCommand(station()));
    if (!openPort()) return false;
    link_.ModbusExchange();
    return link_.LastResult == kResultGood;
}

void ModbusEngine::ModbusStore() {
    if (!sendStoreCommand()) {
        showCommFailure();
        closePort();
        return;
    }
    closePort();
    app_.clock().Wait(timing_.StoreWaitSeconds);

    switch (pollStore()) {
    case StoreStatus::Failed:
        showCommFailure();
        break;
    case StoreStatus::Busy:
        app_.showMessage(msg::StoreNotConfirmed);
        break;
    case StoreStatus::Done:
        break;
    }
    closePort();
}

ModbusEngine::StoreStatus ModbusEngine::pollStore() {
    link_.setRequest(ModbusStoreStatus(station()));
    if (!openPort()) return StoreStatus::Failed;
    for (int poll = 0; poll < timing_.StorePolls; ++poll) {
        if (poll > 0) pauseBetweenPolls();
        link_.ModbusExchange();
        if (link_.LastResult != kResultGood) return StoreStatus::Failed;
        if (ModbusStoreDone(link_.ReceiveBuffer)) return StoreStatus::Done;
    }
    return StoreStatus::Busy;
}

void ModbusEngine::ModbusStoreCheck() {
    app_.comm.StoreConfirmed = pollStore() == StoreStatus::Done;
    closePort();
}

QString ModbusEngine::ModbusReadTypeCode() {
    link_.setRequest(ModbusTypeRead(station()));
    bool ok = false;
    if (openPort()) {
        link_.ModbusExchange();
        ok = link_.LastResult == kResultGood;
    }
    closePort();
    app_.comm.LastTransferOk = ok;
    if (ok) return QString::fromLatin1(ModbusTypeCode(link_.ReceiveBuffer));
    if (!app_.comm.QuietTypeRead && !app_.comm.StationDownloadRequest) showCommFailure();
    return {};
}

void ModbusEngine::ModbusStationDownload() {
    int r = ModbusWriteImage(false);
    if (r == kTransferDone && app_.comm.FixAfterDownload) {
        // Store without waiting for it: the run goes on with the next station.
        if (!sendStoreCommand()) r = kTransferFailed;
        closePort();
    }
    app_.comm.StationDownloadResult = static_cast<int16_t>(r);
}

} // namespace wnk
