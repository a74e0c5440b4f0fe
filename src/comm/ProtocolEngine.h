#pragma once

#include "comm/CommResult.h"
#include "comm/CommState.h"
#include "wire/LinkTiming.h"

#include <QString>

#include <functional>
#include <memory>

namespace wnk {

class Clock;
class SerialPort;
struct CommSettings;
struct StationRecord;

// Bytes of the image that the engines transfer: ImageEnd - ImageStart, never
// below 0 and never more than the image buffer holds.
int ImageSpan(const StationRecord& station);
// True when count bytes from address all lie inside the transferred image.
bool ImageHolds(const StationRecord& station, int address, int count);
// The same in the protocol given: the own protocol moves whole words, so the
// last byte of an odd span is never carried.
bool ImageHolds(const StationRecord& station, bool modbusMode, int address, int count);

// Puts the marked values of the station into the image, marks their cells
// Changed and clears every ChangeMark.
void BuildWriteImage(StationRecord& station, ImageCells& image, bool modbusMode);

// Asked between two exchanges of a long operation; true stops it.
using StopCheck = std::function<bool()>;

// Told as a long operation goes on: units of work done of the total (blocks or
// words, then store polls). done reaches total only when the work is complete.
using WorkReport = std::function<void(int done, int total)>;

// Dispatcher ticks an operation is expected to take, for the progress bar's pace.
struct ProgressTicks {
    int upload = 0;
    int download = 0;
    int fix = 0;
};

// One protocol's operations on a station. Every operation opens the port with
// the settings in force, closes it again and returns how it ended; an engine
// never asks or tells the user anything.
class ProtocolEngine {
public:
    ProtocolEngine(SerialPort& port, Clock& clock, const CommSettings& settings);
    virtual ~ProtocolEngine();
    ProtocolEngine(const ProtocolEngine&) = delete;
    ProtocolEngine& operator=(const ProtocolEngine&) = delete;

    struct TypeCode {
        CommResult result;
        QString code; // what goes into MapVersion, also after a failure
    };
    virtual TypeCode readTypeCode(const StationRecord& station) = 0;
    // The station's image span into image, from its start.
    virtual CommResult readImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) = 0;
    // Writes the span back: the cells marked Changed as they are, the
    // controller's own bytes everywhere else (read first). Clears the marks.
    virtual CommResult writeImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) = 0;
    // The store command, the wait, then the status reads until one reads done.
    virtual StoreResult store(const StationRecord& station) = 0;

    // The multi-station run's parts, offered where servesStations() says so
    // (MODBUS): the store command alone, and the status reads alone.
    virtual bool servesStations() const { return false; }
    virtual CommResult sendStoreCommand(const StationRecord& station);
    virtual StoreResult checkStore(const StationRecord& station);

    virtual ProgressTicks progressTicks() const = 0;

    // The timing in force: the settings', read at every open.
    const LinkTiming& timing() const;
    const CommSettings& settings() const { return settings_; }
    void setWorkReport(WorkReport report) { work_ = std::move(report); }

protected:
    // Applies the port name, line settings and timing in force and opens the
    // port. False when that fails; reason then holds the port's own words.
    bool openPort(QString& reason);
    // Hands the timing and the character time of the settings to the link.
    virtual void paceLink(const LinkTiming& timing, qint64 charUs) = 0;
    void reportWork(int done, int total) const {
        if (work_) work_(done, total);
    }
    // The store's status reads, from the first on, until one reads done:
    // poll() makes one read and says what it found. Classic: up to StorePolls
    // reads. Fast: reads until the store limit for answers of answerSeconds; a
    // read left unanswered then counts as busy.
    enum class PollRead { Done, Busy, Unanswered, Failed };
    StoreResult pollUntilDone(double answerSeconds, const std::function<PollRead()>& poll);
    // Closes the port; when it had closed on its own during the operation (a
    // device unplugged, a connection dropped), reason takes the port's words.
    void closePort(QString& reason);
    SerialPort& port_;
    Clock& clock_;
    const CommSettings& settings_;

private:
    WorkReport work_;
    bool opened_ = false;
};

// The engine of the protocol chosen (ModbusMode).
std::unique_ptr<ProtocolEngine> MakeProtocolEngine(SerialPort& port, Clock& clock,
                                                   const CommSettings& settings);

} // namespace wnk
