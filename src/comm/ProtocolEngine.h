#pragma once

#include "wire/LinkTiming.h"

#include <QString>

#include <memory>

namespace wnk {

class AppContext;
class ProgressView;
class SerialPort;
class Timer;
struct StationRecord;

// Said under the failure message of a download that did not complete.
inline const QString kPartlyWrittenNote =
    QStringLiteral("The controller may now hold part of the new values. They stay marked until a "
                   "download completes.");

// Download and station-download results.
constexpr int kTransferDone = 0;
constexpr int kTransferFailed = 1;
constexpr int kTransferStopped = 2;

// Bytes of the image that the engines transfer: ImageEnd - ImageStart, never
// below 0 and never more than the image buffer holds.
int ImageSpan(const StationRecord& station);
// True when count bytes from address all lie inside the transferred image.
bool ImageHolds(const StationRecord& station, int address, int count);
// The same for the current station in the protocol in use: the own protocol
// moves whole words, so the last byte of an odd span is never carried.
bool ImageHolds(const AppContext& app, int address, int count);

// Puts the marked values of the current station into the image, marks their
// cells Changed and clears every ChangeMark.
void BuildWriteImage(AppContext& app);

// When Break was pressed: asks the prompt with OK and Cancel, clears the
// request and answers true for OK. Otherwise false without asking.
bool ConfirmBreak(AppContext& app, const QString& prompt);

// A protocol's dispatcher on its timer (MODTimer or ADJTimer). The window
// program and the command line hold the one chosen at start-up.
class ProtocolEngine {
public:
    ProtocolEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                   const LinkTiming& timing = LinkTiming::Classic());
    virtual ~ProtocolEngine();
    ProtocolEngine(const ProtocolEngine&) = delete;
    ProtocolEngine& operator=(const ProtocolEngine&) = delete;

    // One tick: serves the first raised request, if any. A tick that falls due
    // while one runs (its waits process events) does nothing.
    void tick();
    // The dispatcher's timer; interval 0 until the start-up sets it (to timing().TickMs).
    Timer& timer() { return *timer_; }
    const LinkTiming& timing() const { return timing_; }
    SerialPort& port() { return port_; }

protected:
    virtual void dispatch() = 0;

    // Applies the port name and line settings in force and opens the port.
    bool openPort();
    void closePort();
    // Ends an upload or download: port closed, LastTransferOk set, and unless it
    // completed, message 2 or 42 when asked for (a download's with
    // kPartlyWrittenNote). Returns the result.
    int endTransfer(int result, bool showMessage);
    // Message 2; when the port could not be opened, followed by the port's own
    // reason (missing device, no permission, in use), which the user needs to act.
    void showCommFailure(const QString& detail = {});

    // The progress window for the time of one operation.
    class ProgressScope {
    public:
        ProgressScope(ProgressView& view, double step, bool fixing);
        ~ProgressScope();
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;

    private:
        ProgressView& view_;
    };

    // Between two store status reads (none in the classic pacing).
    void pauseBetweenPolls();

    AppContext& app_;
    SerialPort& port_;
    ProgressView& progress_;
    const LinkTiming timing_;

private:
    std::unique_ptr<Timer> timer_;
    bool inTick_ = false;
};

// The engine of the protocol chosen at start-up (ModbusMode).
std::unique_ptr<ProtocolEngine> MakeProtocolEngine(AppContext& app, SerialPort& port, ProgressView& progress,
                                                   const LinkTiming& timing = LinkTiming::Classic());

} // namespace wnk
