#pragma once

// The multi-station download: the marked parameters of the edited set go to up
// to 31 controllers on one MODBUS line, each from its own station record, and
// each controller stores them. The slot model and the run live here; the form
// (frmMultiDwn2) only shows the state given through MultiDownloadView and
// forwards its events.

#include "comm/CommState.h"
#include "comm/Progress.h"
#include "editor/EditorLayout.h"
#include "wire/LinkTiming.h"

#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace wnk {

class TransferContext;
class Timer;

namespace editor {
class EditorSurface;
}

constexpr int kMultiSlotCount = 255;
constexpr int kMultiSlotsPerTab = 30;
constexpr int kMultiTabCount = (kMultiSlotCount + kMultiSlotsPerTab - 1) / kMultiSlotsPerTab;
constexpr int kMultiMaxSelected = 31;
constexpr int kMultiProgressMaximum = ProgressBarPace::kMaximum;

// Result marks.
inline constexpr editor::Rgb kMultiFailedColour{255, 0, 0};
inline constexpr editor::Rgb kMultiDoneColour{192, 255, 192};
// Written, but its store was not seen finished: busy at the fix's limit, or silent.
inline constexpr editor::Rgb kMultiNotStoredColour{255, 255, 0};
// A slot that no run has reached yet.
inline constexpr editor::Rgb kMultiUntouchedColour{255, 255, 255};

// What became of one ticked slot in a run. A slot whose address an earlier slot
// of the run already served shares that slot's outcome.
enum class StationOutcome {
    Done,      // written, and its store seen finished
    NotStored, // written, but the store was not seen finished (busy at the fix's limit, or silent)
    Failed,    // the line failed or the controller did not answer
    Stopped,   // the user stopped the run here, or before it got here
};

struct StationResult {
    int slot = 0;
    int16_t address = 0;
    StationOutcome outcome = StationOutcome::Stopped;
};

// A run: nothing when the user refused it before the first station; otherwise
// one result a ticked slot, in slot order.
struct MultiRunResult {
    bool started = false;
    bool stopped = false;
    std::vector<StationResult> stations;

    const StationResult* find(int slot) const;
    StationResult* find(int slot);
};

// "done", "not stored", "failed" or "stopped".
QString MultiOutcomeText(StationOutcome outcome);

// The mark a slot shows for an outcome; a stopped slot keeps the mark it had.
std::optional<editor::Rgb> MultiMarkColour(StationOutcome outcome);

inline const QString kMultiSelectedCaption = QStringLiteral("Selected:");
inline const QString kMultiServingCaption = QStringLiteral("Station No:");
inline const QString kMultiRunningText = QStringLiteral("Wait a minute");

// What the slot model and the run ask of the form.
class MultiDownloadView {
public:
    virtual ~MultiDownloadView() = default;

    // Check1(i). Setting a tick from here raises no click.
    virtual bool isTicked(int slot) const = 0;
    virtual void setTicked(int slot, bool ticked) = 0;
    virtual void setTicksEnabled(bool enabled) = 0;
    // Text1(i).
    virtual void setAddressText(int slot, const QString& text) = 0;
    // Shape1(i).
    virtual editor::Rgb markColour(int slot) const = 0;
    virtual void setMarkColour(int slot, editor::Rgb colour) = 0;
    // SSTab1: the tab's picture (the second one while a slot of the tab is ticked)
    // and the tab on show.
    virtual void setTabTicked(int tab, bool anyTicked) = 0;
    virtual void showTab(int tab) = 0;
    // Label5 and LabelDL.
    virtual void setSelectionLabels(const QString& caption, const QString& value) = 0;
    // Label1.
    virtual void setStatusText(const QString& text) = 0;
    // Command1.
    virtual void setStartEnabled(bool enabled) = 0;
    // ProgressBar1, 0..1000.
    virtual void setProgress(int value) = 0;
};

// The form without widgets: the state a window would show.
class HeadlessMultiView : public MultiDownloadView {
public:
    HeadlessMultiView();

    bool isTicked(int slot) const override;
    void setTicked(int slot, bool ticked) override;
    void setTicksEnabled(bool enabled) override { ticksEnabled = enabled; }
    void setAddressText(int slot, const QString& text) override;
    editor::Rgb markColour(int slot) const override;
    void setMarkColour(int slot, editor::Rgb colour) override;
    void setTabTicked(int tab, bool anyTicked) override;
    void showTab(int tab) override { shownTab = tab; }
    void setSelectionLabels(const QString& caption, const QString& value) override;
    void setStatusText(const QString& text) override { statusText = text; }
    void setStartEnabled(bool enabled) override { startEnabled = enabled; }
    void setProgress(int value) override { progress = value; }

    std::array<bool, kMultiSlotCount> ticked{};
    std::array<QString, kMultiSlotCount> addressText;
    std::array<editor::Rgb, kMultiSlotCount> marks;
    std::array<bool, kMultiTabCount> tabTicked{};
    bool ticksEnabled = true;
    int shownTab = 0;
    QString selectionCaption;
    QString selectionValue;
    QString statusText;
    bool startEnabled = true;
    int progress = 0;
};

// Step of the progress bar per progress tick for n stations: the time of n
// stations and the final wait fill the bar.
double MultiProgressStep(int stations, const LinkTiming& timing = LinkTiming::Classic());

// The Multi command is offered in MODBUS mode only: no dispatcher of the own
// protocol serves a station download, so a run could never get past its first slot.
bool MultiDownloadAvailable(const TransferContext& app);

// The form's state and its events, and the run itself. Slot i uses station
// record i; its StationNo is the address that Text1(i) sets.
class MultiDownload {
public:
    // The line's timing paces the run's progress bar and its final wait.
    MultiDownload(TransferContext& app, MultiDownloadView& view);
    ~MultiDownload();
    MultiDownload(const MultiDownload&) = delete;
    MultiDownload& operator=(const MultiDownload&) = delete;

    // The form's load step: every address box and record i set to i + 1, marks
    // untouched, "Selected:" 0 and message 31.
    void Load();
    // The station numbers of the records go back to what they were before the
    // form opened: an address typed for a slot is the form's alone, so a later
    // transfer of that station goes to its own address. Done when a run ends and
    // when the form closes (or is destroyed).
    void RestoreStationNumbers();

    bool running() const { return running_; }
    // What the last run did, station by station.
    const MultiRunResult& lastRun() const { return lastRun_; }
    int selectedCount() const { return count_; }

    // Check1(i) was clicked (its tick has changed): tab picture and count; a 32nd
    // tick is refused with message 26.
    void CheckClicked(int slot);
    // Text1 key filter: digits and Backspace pass while idle; nothing passes during a run.
    bool AddressKeyPasses(QChar key) const;
    // Text1(i) lost the focus: the address checked (messages 12 and 14), written
    // back into the box and into the record. Returns the address in force.
    int AddressLeft(int slot, const QString& text);
    // Command1: runs the download when a slot is ticked. editor is the editor
    // form that was active in the main window (null when there was none).
    void StartClicked(editor::EditorSurface* editor);
    // Command3: during a run it asks for a stop and answers false; when idle it
    // restores the station numbers and answers true (the form closes).
    bool CancelClicked();

    // Timer2: its tag (the step as decimal text) and interval.
    const QString& progressTag() const { return progressTag_; }
    int progressInterval() const;
    int progressValue() const { return pace_.value; }

private:
    // One run: confirmation, validation of the editor, then every selected slot.
    MultiRunResult RunDriver(editor::EditorSurface* editor);
    // The confirmation and the editor's commit against the edited station; false
    // when the user refused.
    bool confirmRun(editor::EditorSurface* editor);
    // The ticked slots, each address once (the first slot that has it).
    std::array<bool, kMultiSlotCount> servedSlots() const;
    // Downloads every served slot; the others share their address's outcome.
    void serveStations(const std::array<bool, kMultiSlotCount>& served, editor::EditorSurface* editor,
                       MultiRunResult& run);
    // A station is done only once its store is seen finished, as after a fix.
    void checkStores(MultiRunResult& run);
    // Records a slot's outcome and shows it on the slot's mark.
    void setOutcome(MultiRunResult& run, int slot, StationOutcome outcome);
    void refreshTab(int tab);
    void refreshCount(int clickedSlot);
    void showCount();
    void progressTick();
    void setWaitCursor(bool on);
    // Raises a request for the current station (its download or its store check)
    // and waits until it is served; false when the user confirmed a stop (the
    // request is then withdrawn).
    bool waitFor(bool CommState::*request);

    TransferContext& app_;
    MultiDownloadView& view_;
    // Fast transfers: the bar counts stations written and stores checked.
    void advanceWork();
    bool byWork_ = false;
    int workDone_ = 0;
    int workTotal_ = 0;
    // The slots' addresses as the boxes show them, and the records' own numbers.
    std::array<int16_t, kMultiSlotCount> addresses_{};
    std::array<int16_t, kMultiSlotCount> ownStationNo_{};
    std::unique_ptr<Timer> timer2_;
    ProgressBarPace pace_;
    QString progressTag_;
    bool running_ = false;
    bool waitCursor_ = false;
    int count_ = 0;
    MultiRunResult lastRun_;
};

} // namespace wnk
