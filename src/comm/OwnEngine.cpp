#include "comm/OwnEngine.h"

#include "app/AppContext.h"
#include "comm/Clock.h"
#include "comm/Progress.h"
#include "comm/SerialPort.h"
#include "values/Lookup.h"

namespace wnk {

OwnEngine::OwnEngine(AppContext& app, SerialPort& port, ProgressView& progress, const LinkTiming& timing)
    : ProtocolEngine(app, port, progress, timing), link_(port, app.clock(), timing) {}

bool OwnEngine::exchange(uint8_t command, int address, uint8_t dataHigh, uint8_t dataLow) {
    link_.setRequest(command, address, dataHigh, dataLow);
    link_.OwnExchange();
    return link_.LastResult == kResultGood;
}

void OwnEngine::OwnDispatch() {
    CommState& c = app_.comm;
    if (c.UploadRequest) {
        ProgressScope progress(progress_, 1000.0 / 150, false);
        OwnReadImage();
        c.UploadRequest = false;
    } else if (c.DownloadRequest) {
        ProgressScope progress(progress_, 1000.0 / 150, false);
        BuildWriteImage(app_);
        OwnWriteImage(true);
        c.DownloadRequest = false;
    } else if (c.FixRequest) {
        ProgressScope progress(progress_, 1000.0 / 60, true);
        OwnStore();
        c.FixRequest = false;
    } else if (c.TypeReadRequest) {
        const QByteArray code = OwnReadTypeCode().toLatin1();
        app_.current().MapVersion.assign(
            std::string_view(code.constData(), static_cast<std::size_t>(code.size())));
        c.TypeReadRequest = false;
    }
}

bool OwnEngine::OwnReadImage() {
    auto& image = app_.comm.ImageBuffer;
    image.fill(ImageCell{});
    const StationRecord& st = app_.current();
    const int start = st.ImageStart;
    const int end = start + ImageSpan(st);
    int result = kTransferFailed;
    if (openPort()) {
        result = kTransferDone;
        for (int a = start; a <= end - 2; a += 2) {
            if (!exchange(own::kRead, a)) {
                result = kTransferFailed;
                break;
            }
            const auto k = static_cast<std::size_t>(a - start);
            image[k].CellValue = link_.dataHigh();
            image[k + 1].CellValue = link_.dataLow();
            if (ConfirmBreak(app_, app_.message(msg::BreakQuestion))) {
                result = kTransferStopped;
                break;
            }
        }
    }
    return endTransfer(result, true) == kTransferDone;
}

int OwnEngine::OwnWriteImage(bool showMessage) {
    auto& image = app_.comm.ImageBuffer;
    const StationRecord& st = app_.current();
    const int start = st.ImageStart;
    const int end = start + ImageSpan(st);
    int result = kTransferFailed;
    if (openPort()) {
        result = kTransferDone;
        for (int a = start; a <= end - 2; a += 2) {
            ImageCell& first = image[static_cast<std::size_t>(a - start)];
            ImageCell& second = image[static_cast<std::size_t>(a - start + 1)];
            const bool c1 = first.Changed != 0;
            const bool c2 = second.Changed != 0;
            if (c1 || c2) {
                uint8_t hi = first.CellValue;
                uint8_t lo = second.CellValue;
                if (c1 != c2) {
                    // Half a word is the program's: the other half stays the controller's.
                    if (!exchange(own::kRead, a)) {
                        result = kTransferFailed;
                        break;
                    }
                    if (c1) {
                        lo = link_.dataLow();
                    } else {
                        hi = link_.dataHigh();
                    }
                }
                if (!exchange(own::kWrite, a, hi, lo)) {
                    result = kTransferFailed;
                    break;
                }
            }
            first.Changed = kFalse16;
            second.Changed = kFalse16;
            if (ConfirmBreak(app_, app_.message(msg::BreakQuestion))) {
                result = kTransferStopped;
                break;
            }
        }
    }
    return endTransfer(result, showMessage);
}

void OwnEngine::OwnStore() {
    const StationRecord& st = app_.current();
    const int p = FindParamByName(st, "TEST_CMD");
    // Without the command register there is nothing to store with.
    if (!IsParamIndex(st, p)) {
        showCommFailure();
        return;
    }
    const int address = st.Params[static_cast<std::size_t>(p)].Address;
    if (!openPort() || !exchange(own::kWrite, address, own::kStoreWord >> 8, own::kStoreWord & 0xFF)) {
        showCommFailure();
        closePort();
        return;
    }
    closePort();
    app_.clock().Wait(timing_.StoreWaitSeconds);
    if (!openPort()) {
        showCommFailure();
        closePort();
        return;
    }
    bool stored = false;
    for (int poll = 0; poll < timing_.StorePolls && !stored; ++poll) {
        if (poll > 0) pauseBetweenPolls();
        if (!exchange(own::kRead, address)) {
            showCommFailure();
            closePort();
            return;
        }
        stored = link_.dataHigh() == 0;
    }
    if (!stored) app_.showMessage(msg::StoreNotConfirmed);
    closePort();
}

QString OwnEngine::OwnReadTypeCode() {
    QString code;
    bool ok = openPort();
    for (int address : {own::kTypeAddress1, own::kTypeAddress2}) {
        if (!ok) break;
        ok = exchange(own::kRead, address);
        if (ok) {
            code += QChar::fromLatin1(char(link_.dataHigh()));
            code += QChar::fromLatin1(char(link_.dataLow()));
        }
    }
    closePort();
    app_.comm.LastTransferOk = ok;
    if (ok) return code;
    if (!app_.comm.QuietTypeRead) showCommFailure();
    return QStringLiteral("    ");
}

} // namespace wnk
