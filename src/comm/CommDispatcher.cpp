/*
 * Turns the request flags in CommState into protocol operations. The timer made in the constructor
 * calls tick, which marks the link busy and lets dispatch serve one raised request in a fixed
 * order, from upload down to type read. Each handler drives the ProtocolEngine on the current
 * station, records results and counters in CommState and reports trouble through CommReport. It
 * clears its own flag only when the work has ended, so the flag stays raised throughout. Upload,
 * download and fix keep the progress window up through a ProgressScope; the other handlers run
 * without one.
 */
#include "comm/CommDispatcher.h"

#include "comm/Clock.h"
#include "comm/CommReport.h"
#include "comm/CommSettings.h"
#include "comm/Progress.h"
#include "comm/ProtocolEngine.h"
#include "model/StationTable.h"

namespace wnk {

// With no Break pending, the user is not asked. Otherwise the flag is cleared whatever the answer,
// so a declined stop is not asked again until Break is pressed anew.
bool ConfirmBreak(CommState& comm, CommReport& report) {
    if (!comm.BreakRequested) return false;
    const bool stop = report.confirmStop();
    comm.BreakRequested = false;
    return stop;
}

// The progress window for the time of one operation: paced by the clock, or in
// fast transfers by the work the engine reports.
class CommDispatcher::ProgressScope {
public:
    ProgressScope(ProgressView& view, ProtocolEngine& engine, int ticks, bool fixing)
        : view_(view), engine_(engine) {
        view_.load();
        const LinkTiming& timing = engine.timing();
        // With ProgressByWork the bar follows the engine's done/total reports; otherwise the clock
        // paces it, and 50 ticks give PaceTag(20.0).
        if (timing.ProgressByWork) {
            engine_.setWorkReport([this](int done, int total) { view_.setWork(done, total); });
        } else {
            view_.setPace(timing.ProgressTickMs, PaceTag(1000.0 / ticks));
        }
        // A fix hides Break, and no stop callback is passed to store, so a fix cannot be broken
        // off.
        if (fixing) {
            view_.setBreakVisible(false);
            view_.setLabel(QStringLiteral("Now Fixing"));
        }
        view_.show();
    }
    ~ProgressScope() {
        // The work-report callback captures this scope, so it is cleared before the scope goes
        // away.
        engine_.setWorkReport({});
        view_.unload();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    ProgressView& view_;
    ProtocolEngine& engine_;
};

CommDispatcher::CommDispatcher(ProtocolEngine& engine, CommState& comm, Stations& stations,
                               ProgressView& progress, CommReport& report, Clock& clock)
    : engine_(engine), comm_(comm), stations_(stations), progress_(progress), report_(report),
      timer_(clock.createTimer([this] { tick(); })) {}

CommDispatcher::~CommDispatcher() = default;

const LinkTiming& CommDispatcher::timing() const {
    return engine_.timing();
}

void CommDispatcher::tick() {
    // Guards against re-entry from the waits inside an operation, in addition to the timer's own
    // guard.
    if (inTick_) return;
    inTick_ = true;
    comm_.CommBusy = true;
    dispatch();
    comm_.CommBusy = false;
    inTick_ = false;
}

void CommDispatcher::dispatch() {
    // Station download and store check are served only by an engine that serves stations;
    // otherwise those flags are passed over and lower requests may run.
    const bool stations = engine_.servesStations();
    if (comm_.UploadRequest) {
        upload();
    } else if (comm_.DownloadRequest) {
        download();
    } else if (stations && comm_.StationDownloadRequest) {
        stationDownload();
    } else if (comm_.FixRequest) {
        fix();
    } else if (stations && comm_.StoreCheckRequest) {
        storeCheck();
    } else if (comm_.TypeReadRequest) {
        typeRead();
    }
}

bool CommDispatcher::stopAsked() {
    return ConfirmBreak(comm_, report_);
}

void CommDispatcher::endTransfer(const CommResult& result, bool partlyWritten) {
    // Counts every ended upload or download, including failed and stopped ones. A Done outcome
    // reports nothing.
    ++comm_.TransfersEnded;
    comm_.LastTransferOk = result.done();
    comm_.LastResult = result;
    if (result.outcome == Outcome::Stopped) {
        report_.stopped(partlyWritten);
    } else if (result.outcome == Outcome::Failed) {
        report_.commFailed(result.reason, partlyWritten);
    }
}

void CommDispatcher::upload() {
    ProgressScope progress(progress_, engine_, engine_.progressTicks().upload, false);
    // The buffer is cleared first, so a stopped or failed read leaves zeros rather than old
    // values; partlyWritten is false because a read writes nothing.
    comm_.ImageBuffer.fill(ImageCell{});
    endTransfer(engine_.readImage(stations_.current(), comm_.ImageBuffer, [this] { return stopAsked(); }),
                false);
    comm_.UploadRequest = false;
}

void CommDispatcher::download() {
    ProgressScope progress(progress_, engine_, engine_.progressTicks().download, false);
    StationRecord& station = stations_.current();
    // The shared buffer is rebuilt from the station before writing. partlyWritten is true because
    // a stopped or failed write may already have changed some values.
    BuildWriteImage(station, comm_.ImageBuffer, engine_.settings().ModbusMode);
    endTransfer(engine_.writeImage(station, comm_.ImageBuffer, [this] { return stopAsked(); }), true);
    comm_.DownloadRequest = false;
}

// Silent: the multi-station run shows each station's outcome itself.
void CommDispatcher::stationDownload() {
    StationRecord& station = stations_.current();
    BuildWriteImage(station, comm_.ImageBuffer, engine_.settings().ModbusMode);
    CommResult result = engine_.writeImage(station, comm_.ImageBuffer, [this] { return stopAsked(); });
    // LastTransferOk reflects the writes alone, while LastResult may then be replaced by the store
    // command's result. No counter is raised and nothing is reported.
    comm_.LastTransferOk = result.done();
    // Stored without waiting for it: the run goes on with the next station.
    if (result.done() && comm_.FixAfterDownload) result = engine_.sendStoreCommand(station);
    comm_.LastResult = result;
    comm_.StationDownloadRequest = false;
}

void CommDispatcher::fix() {
    ProgressScope progress(progress_, engine_, engine_.progressTicks().fix, true);
    const StoreResult result = engine_.store(stations_.current());
    comm_.LastStore = result;
    ++comm_.FixesEnded;
    if (result.outcome == StoreOutcome::Failed) {
        report_.commFailed(result.reason, false);
    } else if (result.outcome == StoreOutcome::NotConfirmed) {
        report_.storeNotConfirmed();
    }
    comm_.FixRequest = false;
}

// The fix's status reads alone, silent: the multi-station run marks the station.
void CommDispatcher::storeCheck() {
    // Only Done confirms; both NotConfirmed and Failed leave StoreConfirmed false.
    comm_.StoreConfirmed = engine_.checkStore(stations_.current()).outcome == StoreOutcome::Done;
    comm_.StoreCheckRequest = false;
}

void CommDispatcher::typeRead() {
    StationRecord& station = stations_.current();
    const ProtocolEngine::TypeCode read = engine_.readTypeCode(station);
    comm_.LastTransferOk = read.result.done();
    comm_.LastResult = read.result;
    // The identification asks for quiet and says itself what failed.
    if (!read.result.done() && !comm_.QuietTypeRead && !comm_.StationDownloadRequest)
        report_.commFailed(read.result.reason, false);
    // The code is stored in MapVersion even when the read failed, converted through Latin-1 bytes.
    const QByteArray code = read.code.toLatin1();
    station.MapVersion.assign(std::string_view(code.constData(), static_cast<std::size_t>(code.size())));
    comm_.TypeReadRequest = false;
}

} // namespace wnk
