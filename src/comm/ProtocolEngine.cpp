/*
 * Groundwork shared by the protocol engines: bounds checks on a station's image, building the
 * write image from marked parameters, opening and closing the port with the settings in force, and
 * the status polling after a store. MakeProtocolEngine chooses ModbusEngine or OwnEngine by
 * ModbusMode. An engine calls openPort before its exchanges and closePort after them.
 * pollUntilDone drives a poll function the engine supplies and reports progress through the
 * WorkReport given to setWorkReport. The base sendStoreCommand and checkStore return Failed for
 * engines that do not serve stations.
 */
#include "comm/ProtocolEngine.h"

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/LineSettings.h"
#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "comm/SerialPort.h"
#include "model/StationTable.h"

#include <algorithm>

namespace wnk {

int ImageSpan(const StationRecord& station) {
    // Worked in 64 bits so that a large or reversed range cannot overflow: start 100 and end 90
    // give -10, which is clamped to 0.
    const qint64 span = qint64(station.ImageEnd) - qint64(station.ImageStart);
    return static_cast<int>(std::clamp<qint64>(span, 0, kImageSize));
}

namespace {
bool Holds(const StationRecord& station, int span, int address, int count) {
    // Example: ImageStart 0x100, span 6, address 0x104. A count of 2 gives 4 + 2 = 6, so it is
    // held; a count of 3 is not. An address below the start gives a negative offset and is never
    // held.
    const qint64 offset = qint64(address) - qint64(station.ImageStart);
    return offset >= 0 && offset + count <= span;
}
} // namespace

bool ImageHolds(const StationRecord& station, int address, int count) {
    return Holds(station, ImageSpan(station), address, count);
}

bool ImageHolds(const StationRecord& station, bool modbusMode, int address, int count) {
    const int span = ImageSpan(station);
    // The own protocol's span is rounded down to even: a span of 7 becomes 6, so a value at offset
    // 6 is refused.
    return Holds(station, modbusMode ? span : span - span % 2, address, count);
}

// A parameter is written only when it is marked, its address lies in [ImageStart, ImageEnd], and
// all its bytes fit the carried span. A size of 1 takes the low byte. Any other size takes the low
// 16 bits, high byte first: 0x1234 at offset 4 gives cell 4 = 0x12 and cell 5 = 0x34. ReadValue
// takes Value only for the parameters written. Every ChangeMark is cleared, so a mark that could
// not be carried is dropped.
void BuildWriteImage(StationRecord& station, ImageCells& image, bool modbusMode) {
    const int n = station.paramLimit();
    for (int p = 0; p < n; ++p) {
        ParamRecord& param = station.Params[static_cast<std::size_t>(p)];
        const bool wanted = param.Address >= station.ImageStart && param.Address <= station.ImageEnd &&
                            param.ChangeMark == kTrue16;
        const int size = StorageBytes(param.DataType);
        // A value whose bytes the transfer never carries (at ImageEnd, beyond the
        // buffer) is not claimed as written.
        if (wanted && ImageHolds(station, modbusMode, param.Address, size)) {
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

ProtocolEngine::ProtocolEngine(SerialPort& port, Clock& clock, const CommSettings& settings)
    : port_(port), clock_(clock), settings_(settings) {}

const LinkTiming& ProtocolEngine::timing() const {
    return settings_.Timing;
}

ProtocolEngine::~ProtocolEngine() = default;

CommResult ProtocolEngine::sendStoreCommand(const StationRecord&) {
    return {Outcome::Failed, {}};
}

StoreResult ProtocolEngine::checkStore(const StationRecord&) {
    return {StoreOutcome::Failed, {}};
}

bool ProtocolEngine::openPort(QString& reason) {
    // Closed first so that the name and settings below take effect at the open itself.
    if (port_.isOpen()) port_.close();
    const CommSettings& s = settings_;
    if (port_.portName() != s.PortName) port_.setPortName(s.PortName);
    const QString line = LinkSettingsText(s.BaudRate, s.ParityLetter);
    reason.clear();
    // Settings are pushed only when their text differs; the same text is not applied again.
    if (port_.settings() != line && !port_.setSettings(line)) {
        reason = QStringLiteral("%1: the settings %2 cannot be applied.").arg(s.PortName, line);
        return false;
    }
    // The link is paced with the time of one character under these settings. Text that does not
    // parse leaves the pacing as it was.
    if (const auto parsed = ParseLineSettings(line)) paceLink(settings_.Timing, parsed->transmitUs(1));
    // opened_ lets closePort tell a port that closed by itself from one that never opened.
    opened_ = port_.open();
    if (opened_) return true;
    reason = port_.errorString();
    return false;
}

void ProtocolEngine::closePort(QString& reason) {
    // A port that closed on its own has lost its device or connection: its words say which.
    if (opened_ && !port_.isOpen() && reason.isEmpty()) reason = port_.errorString();
    opened_ = false;
    if (port_.isOpen()) port_.close();
}

StoreResult ProtocolEngine::pollUntilDone(double answerSeconds, const std::function<PollRead()>& poll) {
    const LinkTiming& t = timing();
    const bool untilLimit = t.PollStoreAtOnce;
    // The store limit for answers of answerSeconds, converted to microseconds to match the clock.
    const auto limitUs = static_cast<qint64>(LinkTiming::storeLimitSeconds(answerSeconds) * 1e6);
    const qint64 start = clock_.nowUs();
    bool unanswered = false;
    for (int n = 0;; ++n) {
        const qint64 elapsed = clock_.nowUs() - start;
        // Fast mode always makes the first read, then stops once the limit has passed. Classic
        // mode stops after StorePolls reads. There is no pause before the first read.
        if (untilLimit ? (n > 0 && elapsed >= limitUs) : n >= t.StorePolls) break;
        if (n > 0 && t.StorePollPauseSeconds > 0) clock_.Wait(t.StorePollPauseSeconds);
        if (untilLimit) {
            // Progress runs in milliseconds and is capped at limit - 1, so the bar never reads
            // full before a done read. With a 2 s limit and 2.5 s elapsed, it reports 1999 of
            // 2000.
            reportWork(static_cast<int>(std::min(elapsed, limitUs - 1) / 1000),
                       static_cast<int>(limitUs / 1000));
        } else {
            reportWork(n, t.StorePolls);
        }
        const PollRead read = poll();
        // The line is gone: polling on could only pass the time.
        if (!port_.isOpen()) return {StoreOutcome::Failed, {}};
        if (read == PollRead::Done) {
            reportWork(1, 1);
            return {StoreOutcome::Done, {}};
        }
        // Classic mode fails on the first unanswered read. Fast mode reads on, and only the last
        // read decides whether the loop ends unanswered.
        if (read == PollRead::Failed || (read == PollRead::Unanswered && !untilLimit))
            return {StoreOutcome::Failed, {}};
        unanswered = read == PollRead::Unanswered;
    }
    // A controller that never answered again did not store as far as anyone can tell.
    if (unanswered) return {StoreOutcome::Failed, {}};
    // The controller kept answering busy until polling ran out.
    return {StoreOutcome::NotConfirmed, {}};
}

std::unique_ptr<ProtocolEngine> MakeProtocolEngine(SerialPort& port, Clock& clock,
                                                   const CommSettings& settings) {
    if (settings.ModbusMode) return std::make_unique<ModbusEngine>(port, clock, settings);
    return std::make_unique<OwnEngine>(port, clock, settings);
}

} // namespace wnk
