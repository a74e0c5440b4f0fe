#include "transfer/MultiDownload.h"

#include "app/AppContext.h"
#include "comm/Clock.h"
#include "comm/ProtocolEngine.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "files/DefinitionFile.h"

#include <cmath>
#include <vector>

namespace wnk {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr QChar kBackspace = QChar(8);

bool validSlot(int slot) {
    return slot >= 0 && slot < kMultiSlotCount;
}
} // namespace

// ---------------------------------------------------------------- headless view

HeadlessMultiView::HeadlessMultiView() {
    marks.fill(kMultiUntouchedColour);
}

bool HeadlessMultiView::isTicked(int slot) const {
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

double MultiProgressStep(int stations) {
    return 1000.0 / (40.0 * stations + 60.0);
}

bool MultiDownloadAvailable(const AppContext& app) {
    return app.settings.ModbusMode;
}

// ---------------------------------------------------------------- form state

MultiDownload::MultiDownload(AppContext& app, MultiDownloadView& view)
    : app_(app), view_(view), timer2_(app.clock().createTimer([this] { progressTick(); })) {
    for (int i = 0; i < kMultiSlotCount; ++i) {
        addresses_[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
        ownStationNo_[static_cast<std::size_t>(i)] = app_.stations()[static_cast<std::size_t>(i)].StationNo;
    }
}

MultiDownload::~MultiDownload() {
    setWaitCursor(false);
    RestoreStationNumbers();
}

void MultiDownload::Load() {
    for (int i = 0; i < kMultiSlotCount; ++i) {
        view_.setAddressText(i, QString::number(i + 1));
        addresses_[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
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
    RunDriver(editor);
    RestoreStationNumbers();

    view_.setStatusText(app_.message(msg::MultiIdle));
    running_ = false;
    view_.setStartEnabled(true);
    for (int i = 0; i < kMultiSlotCount; ++i) view_.setTicked(i, false);
    view_.setTicksEnabled(true);
    for (int t = 0; t < kMultiTabCount; ++t) refreshTab(t);
    count_ = 0;
    showCount();
    pace_.value = 0;
    view_.setProgress(0);
}

bool MultiDownload::CancelClicked() {
    if (!running_) {
        RestoreStationNumbers();
        return true;
    }
    app_.comm.BreakRequested = true;
    return false;
}

void MultiDownload::progressTick() {
    pace_.tick(progressTag_);
    view_.setProgress(pace_.value);
}

void MultiDownload::setWaitCursor(bool on) {
    if (on == waitCursor_) return;
    waitCursor_ = on;
    app_.window().setWaitCursor(on);
}

// ---------------------------------------------------------------- the run

bool MultiDownload::waitFor(bool CommState::*request) {
    CommState& c = app_.comm;
    c.*request = true;
    while (c.*request) {
        if (c.BreakRequested) {
            // Held back while the question is open, so that no transfer starts
            // after the user has said stop.
            c.*request = false;
            if (ConfirmBreak(app_, app_.message(msg::BreakQuestion))) return false;
            c.*request = true;
        }
        app_.clock().processEvents();
    }
    return true;
}

void MultiDownload::RunDriver(editor::EditorSurface* editor) {
    CommState& c = app_.comm;
    StationTable& table = app_.stations().table();
    view_.setStartEnabled(false);
    const int16_t edited = app_.stations().CurrentStation;
    const int e = app_.currentIndex();

    // Everything up to the end of the run; a refusal or a stop returns early.
    [&] {
        if (app_.showMessage(msg::MultiConfirm, Buttons::YesNo) != kAnswerYes) return;
        c.FixAfterDownload = true;

        // Validate the editor once, against the edited station.
        StationRecord& source = table[static_cast<std::size_t>(e)];
        const int params = source.paramLimit();
        for (int p = 0; p < params; ++p) source.Params[static_cast<std::size_t>(p)].ChangeMark = kFalse16;
        editor::ResetLimitReport(app_.editorContext());
        if (editor) editor::CommitEditor(app_.editorContext(), *editor, false);
        editor::ExcludeCommParams(app_.editorContext());
        if (app_.editor.LimitErrorsFound != 0) {
            const QString text = app_.editor.LimitErrorText + kCrLf + app_.message(msg::WriteLimitedValues);
            if (app_.showText(text, Buttons::YesNo) != kAnswerYes) {
                app_.showMessage(msg::StoppedByUser);
                return;
            }
        }

        // Only the marks travel; every record keeps its own values.
        for (int p = 0; p < params; ++p) {
            const int16_t mark = source.Params[static_cast<std::size_t>(p)].ChangeMark;
            for (int k = 0; k < kMultiSlotCount; ++k)
                table[static_cast<std::size_t>(k)].Params[static_cast<std::size_t>(p)].ChangeMark = mark;
        }

        setWaitCursor(true);
        std::array<bool, kMultiSlotCount> selected{};
        for (int k = 0; k < kMultiSlotCount; ++k) selected[static_cast<std::size_t>(k)] = view_.isTicked(k);
        int n = 0;
        for (int k = 0; k < kMultiSlotCount; ++k) {
            if (!selected[static_cast<std::size_t>(k)]) continue;
            ++n;
            // One download per address.
            const int16_t address = table[static_cast<std::size_t>(k)].StationNo;
            for (int j = k + 1; j < kMultiSlotCount; ++j)
                if (table[static_cast<std::size_t>(j)].StationNo == address)
                    selected[static_cast<std::size_t>(j)] = false;
        }

        progressTag_ = PaceTag(MultiProgressStep(n));
        timer2_->setInterval(kMultiProgressIntervalMs);

        bool stopped = false;
        std::vector<int> written; // slots whose station took the set and the store command
        for (int k = 0; k < kMultiSlotCount && !stopped; ++k) {
            app_.stations().CurrentStation = static_cast<int16_t>(k);
            StationRecord& record = table[static_cast<std::size_t>(k)];
            if (!selected[static_cast<std::size_t>(k)]) {
                if (!view_.isTicked(k)) continue;
                // A later slot of an address already served shows that slot's
                // outcome. Only ticked slots count: an unticked one with the same
                // address holds the colour of an older run.
                for (int j = k - 1; j >= 0; --j) {
                    if (view_.isTicked(j) &&
                        table[static_cast<std::size_t>(j)].StationNo == record.StationNo) {
                        view_.setMarkColour(k, view_.markColour(j));
                        break;
                    }
                }
                continue;
            }

            view_.showTab(k / kMultiSlotsPerTab);
            view_.setSelectionLabels(kMultiServingCaption, QString::number(k + 1));

            ReloadStationDefinitions(app_.stations(), app_.messages, app_.settings);
            if (!waitFor(&CommState::StationDownloadRequest)) {
                stopped = true;
                break;
            }
            if (!c.LastTransferOk) record.DataState = kFalse16;
            switch (c.StationDownloadResult) {
            case kTransferStopped:
                stopped = true;
                break;
            case kTransferDone:
                written.push_back(k);
                view_.setMarkColour(k, kMultiDoneColour);
                if (editor && record.StationNo == table[static_cast<std::size_t>(e)].StationNo) {
                    editor::PopulateEditor(app_.editorContext(), *editor);
                    editor::RefreshRows(app_.editorContext(), *editor);
                }
                break;
            default:
                view_.setMarkColour(k, kMultiFailedColour);
                break;
            }
        }

        if (!stopped) app_.clock().Wait(kMultiFinalWaitSeconds);
        // A station is done only once its store is seen finished, as after a fix;
        // one still busy at the fix's limit, or silent, has not stored the set.
        for (int k : written) {
            if (stopped) break;
            app_.stations().CurrentStation = static_cast<int16_t>(k);
            stopped = !waitFor(&CommState::StoreCheckRequest);
            if (stopped || c.StoreConfirmed) continue;
            const int16_t address = table[static_cast<std::size_t>(k)].StationNo;
            view_.setMarkColour(k, kMultiNotStoredColour);
            // The later slots of its address show its outcome.
            for (int j = k + 1; j < kMultiSlotCount; ++j)
                if (view_.isTicked(j) && !selected[static_cast<std::size_t>(j)] &&
                    table[static_cast<std::size_t>(j)].StationNo == address)
                    view_.setMarkColour(j, kMultiNotStoredColour);
        }
        if (!stopped) {
            setWaitCursor(false);
            app_.showMessage(msg::MultiFinished);
        }
        timer2_->setInterval(0);
    }();

    view_.setStartEnabled(true);
    app_.stations().CurrentStation = edited;
    c.FixAfterDownload = false;
    // A stop asked for after the last station has nothing left to stop; left
    // raised it would stop the next transfer.
    c.BreakRequested = false;
    setWaitCursor(false);
}

} // namespace wnk
