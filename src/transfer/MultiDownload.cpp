#include "transfer/MultiDownload.h"

#include "comm/Clock.h"
#include "comm/CommDispatcher.h"
#include "editor/EditorPopulation.h"
#include "files/DefinitionFile.h"
#include "transfer/CommMessages.h"
#include "transfer/Transfer.h"
#include "transfer/TransferContext.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace wnk {

namespace {
// Backspace (character code 8) passes the key filter so digits can be deleted from an address
// field.
constexpr QChar kBackspace = QChar(8);

// Bounds every slot index the form and the headless view accept.
bool validSlot(int slot) {
    return slot >= 0 && slot < kMultiSlotCount;
}
} // namespace

// ---------------------------------------------------------------- headless view

HeadlessMultiView::HeadlessMultiView() {
    // Every slot starts in the untouched colour.
    marks.fill(kMultiUntouchedColour);
}

bool HeadlessMultiView::isTicked(int slot) const {
    // Slots out of range read as unticked, and the setters below ignore them.
    return validSlot(slot) && ticked[static_cast<std::size_t>(slot)];
}

void HeadlessMultiView::setTicked(int slot, bool value) {
    if (validSlot(slot)) ticked[static_cast<std::size_t>(slot)] = value;
}

void HeadlessMultiView::setAddressText(int slot, const QString& text) {
    if (validSlot(slot)) addressText[static_cast<std::size_t>(slot)] = text;
}

editor::Rgb HeadlessMultiView::markColour(int slot) const {
    return validSlot(slot) ? marks[static_cast<std::size_t>(slot)] : kMultiUntouchedColour;
}

void HeadlessMultiView::setMarkColour(int slot, editor::Rgb colour) {
    if (validSlot(slot)) marks[static_cast<std::size_t>(slot)] = colour;
}

void HeadlessMultiView::setTabTicked(int tab, bool anyTicked) {
    if (tab >= 0 && tab < kMultiTabCount) tabTicked[static_cast<std::size_t>(tab)] = anyTicked;
}

void HeadlessMultiView::setSelectionLabels(const QString& caption, const QString& value) {
    selectionCaption = caption;
    selectionValue = value;
}

// ---------------------------------------------------------------- helpers

double MultiProgressStep(int stations, const LinkTiming& timing) {
    // Example: MultiStationSeconds 2, 3 stations and a final wait of 4 give 10 s; with
    // ProgressTickMs 100 that is 100 ticks, so each tick advances 1000 / 100 = 10.
    const double seconds = timing.MultiStationSeconds * stations + timing.MultiFinalWaitSeconds;
    return 1000.0 / (seconds * 1000.0 / timing.ProgressTickMs);
}

const StationResult* MultiRunResult::find(int slot) const {
    // Returns the first result for the slot, or null when the slot has none yet.
    for (const StationResult& r : stations)
        if (r.slot == slot) return &r;
    return nullptr;
}

StationResult* MultiRunResult::find(int slot) {
    // The non-const lookup reuses the const search.
    return const_cast<StationResult*>(std::as_const(*this).find(slot));
}

QString MultiOutcomeText(StationOutcome outcome) {
    switch (outcome) {
    case StationOutcome::Done:
        return QStringLiteral("done");
    case StationOutcome::NotStored:
        return QStringLiteral("not stored");
    case StationOutcome::Failed:
        return QStringLiteral("failed");
    case StationOutcome::Stopped:
        break;
    }
    // Stopped, and any value not listed, gives "stopped".
    return QStringLiteral("stopped");
}

std::optional<editor::Rgb> MultiMarkColour(StationOutcome outcome) {
    switch (outcome) {
    case StationOutcome::Done:
        return kMultiDoneColour;
    case StationOutcome::NotStored:
        return kMultiNotStoredColour;
    case StationOutcome::Failed:
        return kMultiFailedColour;
    case StationOutcome::Stopped:
        break;
    }
    // A stopped slot gets no colour and so keeps its previous mark.
    return std::nullopt;
}

bool MultiDownloadAvailable(const TransferContext& app) {
    // Multi-download is offered only in MODBUS mode.
    return app.line.ModbusMode;
}

// ---------------------------------------------------------------- form state

MultiDownload::MultiDownload(TransferContext& app, MultiDownloadView& view)
    : app_(app), view_(view), timer2_(app.clock().createTimer([this] { progressTick(); })) {
    // Addresses default to slot + 1, and each record's own station number is saved for
    // RestoreStationNumbers.
    for (int i = 0; i < kMultiSlotCount; ++i) {
        addresses_[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
        ownStationNo_[static_cast<std::size_t>(i)] = app_.stations()[static_cast<std::size_t>(i)].StationNo;
    }
}

MultiDownload::~MultiDownload() {
    // The destructor restores the numbers, so however the form closes, the records get their own
    // numbers back.
    setWaitCursor(false);
    RestoreStationNumbers();
}

void MultiDownload::Load() {
    for (int i = 0; i < kMultiSlotCount; ++i) {
        view_.setAddressText(i, QString::number(i + 1));
        addresses_[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
        // Until restored, each record carries its slot's address as its station number.
        app_.stations()[static_cast<std::size_t>(i)].StationNo = static_cast<int16_t>(i + 1);
        view_.setMarkColour(i, kMultiUntouchedColour);
    }
    for (int t = 0; t < kMultiTabCount; ++t) refreshTab(t);
    count_ = 0;
    for (int i = 0; i < kMultiSlotCount; ++i)
        if (view_.isTicked(i)) ++count_;
    showCount();
    view_.setStatusText(app_.message(msg::MultiIdle));
    view_.setProgress(pace_.value);
}

void MultiDownload::RestoreStationNumbers() {
    for (int i = 0; i < kMultiSlotCount; ++i)
        app_.stations()[static_cast<std::size_t>(i)].StationNo = ownStationNo_[static_cast<std::size_t>(i)];
}

int MultiDownload::progressInterval() const {
    return timer2_->interval();
}

void MultiDownload::refreshTab(int tab) {
    bool any = false;
    // The bound on kMultiSlotCount covers a last tab holding fewer than kMultiSlotsPerTab slots.
    for (int i = tab * kMultiSlotsPerTab; i < (tab + 1) * kMultiSlotsPerTab && i < kMultiSlotCount; ++i)
        any = any || view_.isTicked(i);
    view_.setTabTicked(tab, any);
}

void MultiDownload::showCount() {
    view_.setSelectionLabels(kMultiSelectedCaption, QString::number(count_));
}

void MultiDownload::refreshCount(int clickedSlot) {
    int n = 0;
    for (int i = 0; i < kMultiSlotCount; ++i)
        if (view_.isTicked(i)) ++n;
    // Example with a maximum of 10: an eleventh tick shows the message, removes the tick just
    // clicked and shows the count as 10.
    if (n > kMultiMaxSelected) {
        app_.showMessage(msg::TooManyStations);
        view_.setTicked(clickedSlot, false);
        refreshTab(clickedSlot / kMultiSlotsPerTab);
        n = kMultiMaxSelected;
    }
    count_ = n;
    showCount();
}

void MultiDownload::CheckClicked(int slot) {
    // The boxes are disabled during a run.
    if (running_ || !validSlot(slot)) return;
    refreshTab(slot / kMultiSlotsPerTab);
    refreshCount(slot);
}

bool MultiDownload::AddressKeyPasses(QChar key) const {
    if (running_) return false;
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == kBackspace;
}

int MultiDownload::AddressLeft(int slot, const QString& text) {
    // Out-of-range slots give 0 and change nothing. During a run, the record's number is returned
    // unchanged.
    if (!validSlot(slot)) return 0;
    StationRecord& record = app_.stations()[static_cast<std::size_t>(slot)];
    if (running_) return record.StationNo;
    bool numeric = false;
    const double number = text.trimmed().toDouble(&numeric);
    numeric = numeric && std::isfinite(number);
    int address = 1;
    if (!numeric) {
        app_.showMessage(msg::NotANumber);
    } else {
        // Floored, so "7.9" gives 7. "0", "-3" or a non-number give 1 after a message, and "300"
        // gives 255. The result goes into the field, the address list and the record together.
        const double v = std::floor(number);
        if (v < 1) {
            app_.showMessage(msg::AddressOutOfRange);
        } else if (v > 255) {
            app_.showMessage(msg::AddressOutOfRange);
            address = 255;
        } else {
            address = static_cast<int>(v);
        }
    }
    view_.setAddressText(slot, QString::number(address));
    addresses_[static_cast<std::size_t>(slot)] = static_cast<int16_t>(address);
    record.StationNo = static_cast<int16_t>(address);
    return address;
}

void MultiDownload::StartClicked(editor::EditorSurface* editor) {
    // The run happens synchronously inside this call; on return the form is reset for the next
    // run.
    if (running_) return;
    bool any = false;
    for (int i = 0; i < kMultiSlotCount && !any; ++i) any = view_.isTicked(i);
    if (!any) return;

    view_.setStatusText(kMultiRunningText);
    running_ = true;
    view_.setTicksEnabled(false);
    view_.setStartEnabled(false);

    // Each slot's record carries the slot's address for the time of the run.
    for (int i = 0; i < kMultiSlotCount; ++i)
        app_.stations()[static_cast<std::size_t>(i)].StationNo = addresses_[static_cast<std::size_t>(i)];
    lastRun_ = RunDriver(editor);
    RestoreStationNumbers();

    view_.setStatusText(app_.message(msg::MultiIdle));
    running_ = false;
    view_.setStartEnabled(true);
    // Every tick is cleared after a run, whether it was confirmed, stopped or finished.
    for (int i = 0; i < kMultiSlotCount; ++i) view_.setTicked(i, false);
    view_.setTicksEnabled(true);
    for (int t = 0; t < kMultiTabCount; ++t) refreshTab(t);
    count_ = 0;
    showCount();
    pace_.value = 0;
    view_.setProgress(0);
}

bool MultiDownload::CancelClicked() {
    // True means the form may close. During a run only BreakRequested is raised for waitFor to
    // see, and false keeps the form open.
    if (!running_) {
        RestoreStationNumbers();
        return true;
    }
    app_.comm.BreakRequested = true;
    return false;
}

void MultiDownload::advanceWork() {
    // Counts a step only when progress goes by work; otherwise the timer drives it.
    if (!byWork_) return;
    pace_.work(++workDone_, workTotal_);
    view_.setProgress(pace_.value);
}

void MultiDownload::progressTick() {
    // The timer's callback, driven by the interval RunDriver sets.
    pace_.tick(progressTag_);
    view_.setProgress(pace_.value);
}

void MultiDownload::setWaitCursor(bool on) {
    // The window is told only about changes, so repeated calls do not stack cursor changes.
    if (on == waitCursor_) return;
    waitCursor_ = on;
    app_.window().setWaitCursor(on);
}

// ---------------------------------------------------------------- the run

bool MultiDownload::waitFor(bool CommState::*request) {
    // The member pointer picks the request flag. Raising it and serving at once hands the work to
    // the dispatcher, which clears the flag when the transfer ends, and events are pumped until
    // then. Returns false only when the user confirms the stop.
    CommState& c = app_.comm;
    c.*request = true;
    app_.serveAtOnce();
    while (c.*request) {
        if (c.BreakRequested) {
            // Held back while the question is open, so that no transfer starts
            // after the user has said stop.
            c.*request = false;
            CommMessages report(app_.messages);
            if (ConfirmBreak(c, report)) return false;
            // Stop declined: the request is raised again and the transfer goes on.
            c.*request = true;
        }
        app_.clock().processEvents();
    }
    return true;
}

void MultiDownload::setOutcome(MultiRunResult& run, int slot, StationOutcome outcome) {
    // A slot without a result gets one with its record's current address; a slot with one has its
    // outcome overwritten.
    StationResult* result = run.find(slot);
    if (!result) {
        const int16_t address = app_.stations()[static_cast<std::size_t>(slot)].StationNo;
        result = &run.stations.emplace_back(StationResult{slot, address, outcome});
    }
    result->outcome = outcome;
    if (const auto colour = MultiMarkColour(outcome)) view_.setMarkColour(slot, *colour);
}

bool MultiDownload::confirmRun(editor::EditorSurface* editor) {
    if (app_.showMessage(msg::MultiConfirm, Buttons::YesNo) != kAnswerYes) return false;
    // FixAfterDownload is raised before the commit; RunDriver clears it whatever the outcome. A
    // "no" or a failed commit sends nothing.
    app_.comm.FixAfterDownload = true;
    // The editor is validated once, against the edited station.
    if (!CommitForDownload(app_, editor)) return false;

    // Only the marks travel; every record keeps its own values.
    StationTable& table = app_.stations().table();
    const StationRecord& source = app_.current();
    // The edited station's parameter limit sets how many marks every record receives.
    for (int p = 0; p < source.paramLimit(); ++p) {
        const int16_t mark = source.Params[static_cast<std::size_t>(p)].ChangeMark;
        for (int k = 0; k < kMultiSlotCount; ++k)
            table[static_cast<std::size_t>(k)].Params[static_cast<std::size_t>(p)].ChangeMark = mark;
    }
    return true;
}

// Example: slots 0, 2 and 5 ticked with addresses 3, 4 and 3 serve slots 0 and 2 only, because
// slot 5 shares slot 0's address.
std::array<bool, kMultiSlotCount> MultiDownload::servedSlots() const {
    const StationTable& table = app_.stations().table();
    std::array<bool, kMultiSlotCount> served{};
    for (int k = 0; k < kMultiSlotCount; ++k) served[static_cast<std::size_t>(k)] = view_.isTicked(k);
    for (int k = 0; k < kMultiSlotCount; ++k) {
        if (!served[static_cast<std::size_t>(k)]) continue;
        // One download per address.
        const int16_t address = table[static_cast<std::size_t>(k)].StationNo;
        for (int j = k + 1; j < kMultiSlotCount; ++j)
            if (table[static_cast<std::size_t>(j)].StationNo == address)
                served[static_cast<std::size_t>(j)] = false;
    }
    return served;
}

void MultiDownload::serveStations(const std::array<bool, kMultiSlotCount>& served,
                                  editor::EditorSurface* editor, MultiRunResult& run) {
    CommState& c = app_.comm;
    StationTable& table = app_.stations().table();
    const int16_t editedAddress = app_.current().StationNo;
    for (int k = 0; k < kMultiSlotCount && !run.stopped; ++k) {
        if (!view_.isTicked(k)) continue;
        // Each ticked slot becomes the current station before its request or shared outcome.
        app_.stations().CurrentStation = static_cast<int16_t>(k);
        StationRecord& record = table[static_cast<std::size_t>(k)];
        if (!served[static_cast<std::size_t>(k)]) {
            // A later slot of an address already served shares that slot's outcome.
            for (const StationResult& r : run.stations) {
                if (r.address == record.StationNo) {
                    setOutcome(run, k, r.outcome);
                    break;
                }
            }
            continue;
        }

        view_.showTab(k / kMultiSlotsPerTab);
        view_.setSelectionLabels(kMultiServingCaption, QString::number(k + 1));

        // The definitions are reloaded before each station's download.
        ReloadStationDefinitions(app_.stations(), app_.messages, app_.definitions);
        if (!waitFor(&CommState::StationDownloadRequest)) {
            setOutcome(run, k, StationOutcome::Stopped);
            run.stopped = true;
            break;
        }
        // A failed transfer marks that record's data state as false.
        if (!c.LastTransferOk) record.DataState = kFalse16;
        advanceWork();
        switch (c.LastResult.outcome) {
        case Outcome::Stopped:
            setOutcome(run, k, StationOutcome::Stopped);
            run.stopped = true;
            break;
        case Outcome::Done:
            setOutcome(run, k, StationOutcome::Done);
            // The editor is repopulated only for the slot whose address equals the edited
            // station's address.
            if (editor && record.StationNo == editedAddress) {
                editor::PopulateEditor(app_.editorContext(), *editor);
                editor::RefreshRows(app_.editorContext(), *editor);
            }
            break;
        case Outcome::Failed:
            setOutcome(run, k, StationOutcome::Failed);
            break;
        }
    }
}

void MultiDownload::checkStores(MultiRunResult& run) {
    // Works on a copy, so outcomes changed to NotStored during the loop do not change which
    // stations get checked.
    const std::vector<StationResult> served = run.stations;
    for (const StationResult& station : served) {
        if (run.stopped) return;
        if (station.outcome != StationOutcome::Done) continue;
        // A slot that shared an address was never written itself: the first slot of its address was.
        const auto first = std::find_if(served.begin(), served.end(),
                                        [&](const StationResult& r) { return r.address == station.address; });
        // find_if always finds at least the station itself.
        if (first->slot != station.slot) continue;

        app_.stations().CurrentStation = static_cast<int16_t>(station.slot);
        run.stopped = !waitFor(&CommState::StoreCheckRequest);
        advanceWork();
        // A confirmed store, or a stop, leaves the outcome at Done.
        if (run.stopped || app_.comm.StoreConfirmed) continue;
        // The later slots of its address show its outcome.
        for (const StationResult& r : served)
            if (r.address == station.address) setOutcome(run, r.slot, StationOutcome::NotStored);
    }
}

MultiRunResult MultiDownload::RunDriver(editor::EditorSurface* editor) {
    MultiRunResult run;
    view_.setStartEnabled(false);
    // The edited station is saved and set back as current at the end.
    const int16_t edited = app_.stations().CurrentStation;

    if (confirmRun(editor)) {
        run.started = true;
        setWaitCursor(true);
        const auto served = servedSlots();
        int n = 0;
        // n counts distinct addresses; each has one download step and one store-check step, so 3
        // addresses give workTotal_ 6.
        for (bool s : served) n += s ? 1 : 0;
        const LinkTiming timing = app_.line.Timing;
        progressTag_ = PaceTag(MultiProgressStep(n, timing));
        byWork_ = timing.ProgressByWork;
        workDone_ = 0;
        workTotal_ = 2 * n;
        // The tick interval is set only when progress goes by time.
        timer2_->setInterval(byWork_ ? 0 : timing.ProgressTickMs);

        serveStations(served, editor, run);
        if (!run.stopped) app_.clock().Wait(timing.MultiFinalWaitSeconds);
        checkStores(run);
        if (!run.stopped) {
            // Stations that failed have no store to check: the work is done all the same.
            if (byWork_) {
                // Set one short and then advanced, so the bar reaches the total even when failed
                // stations skipped their store checks.
                workDone_ = workTotal_ - 1;
                advanceWork();
            }
            setWaitCursor(false);
            app_.showMessage(msg::MultiFinished);
        } else {
            // The slots the run never reached.
            for (int k = 0; k < kMultiSlotCount; ++k)
                if (view_.isTicked(k) && !run.find(k)) setOutcome(run, k, StationOutcome::Stopped);
            // Results were appended in the order outcomes arrived; sorting puts them in slot
            // order.
            std::sort(run.stations.begin(), run.stations.end(),
                      [](const StationResult& a, const StationResult& b) { return a.slot < b.slot; });
        }
        timer2_->setInterval(0);
    }

    view_.setStartEnabled(true);
    app_.stations().CurrentStation = edited;
    app_.comm.FixAfterDownload = false;
    // A stop asked for after the last station has nothing left to stop; left
    // raised it would stop the next transfer.
    app_.comm.BreakRequested = false;
    setWaitCursor(false);
    return run;
}

} // namespace wnk
