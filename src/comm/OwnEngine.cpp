/*
 * Carries out image read, image write, store and type read over the own word protocol, one
 * two-byte word per exchange through OwnLink. exchange() fills the request, runs OwnExchange and
 * reports whether LastResult is good; the answer's data bytes are then read from the link. Image
 * cells pair up as the high and low byte of a word at an even offset from ImageStart. Each job
 * opens the port, loops over words with progress and a stop check after each, and closes the port
 * on every path.
 */
#include "comm/OwnEngine.h"

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/SerialPort.h"
#include "model/StationTable.h"
#include "values/Lookup.h"

namespace wnk {

OwnEngine::OwnEngine(SerialPort& port, Clock& clock, const CommSettings& settings)
    : ProtocolEngine(port, clock, settings), link_(port, clock, settings.Timing) {}

void OwnEngine::paceLink(const LinkTiming& timing, qint64 charUs) {
    link_.pacer().setTiming(timing);
    link_.pacer().setCharTimeUs(charUs);
}

// Reads pass no data, so both data bytes default to zero.
bool OwnEngine::exchange(uint8_t command, int address, uint8_t dataHigh, uint8_t dataLow) {
    link_.setRequest(command, address, dataHigh, dataLow);
    link_.OwnExchange();
    return link_.LastResult == kResultGood;
}

CommResult OwnEngine::readImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) {
    const int start = station.ImageStart;
    const int end = start + ImageSpan(station);
    CommResult result{Outcome::Failed, {}};
    if (openPort(result.reason)) {
        result.outcome = Outcome::Done;
        // Only whole words are moved: with a span of 5, the words at start and start + 2 are read
        // and the fifth byte is left as it was.
        for (int a = start; a <= end - 2; a += 2) {
            if (!exchange(own::kRead, a)) {
                result.outcome = Outcome::Failed;
                break;
            }
            const auto k = static_cast<std::size_t>(a - start);
            image[k].CellValue = link_.dataHigh();
            image[k + 1].CellValue = link_.dataLow();
            // Progress counts words: a span of 6 reports 1, 2 and 3 of 3.
            reportWork((a - start) / 2 + 1, (end - start) / 2);
            if (stop()) {
                result.outcome = Outcome::Stopped;
                break;
            }
        }
    }
    closePort(result.reason);
    return result;
}

CommResult OwnEngine::writeImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) {
    const int start = station.ImageStart;
    const int end = start + ImageSpan(station);
    CommResult result{Outcome::Failed, {}};
    if (openPort(result.reason)) {
        result.outcome = Outcome::Done;
        for (int a = start; a <= end - 2; a += 2) {
            ImageCell& first = image[static_cast<std::size_t>(a - start)];
            ImageCell& second = image[static_cast<std::size_t>(a - start + 1)];
            const bool c1 = first.Changed != 0;
            const bool c2 = second.Changed != 0;
            // A word with neither half changed sends nothing but still counts toward progress.
            if (c1 || c2) {
                uint8_t hi = first.CellValue;
                uint8_t lo = second.CellValue;
                // When only one half is the program's, the word is read first so the other half
                // can be written back as the controller has it.
                if (c1 != c2) {
                    // Half a word is the program's: the other half stays the controller's.
                    if (!exchange(own::kRead, a)) {
                        result.outcome = Outcome::Failed;
                        break;
                    }
                    if (c1) {
                        lo = link_.dataLow();
                    } else {
                        hi = link_.dataHigh();
                    }
                }
                if (!exchange(own::kWrite, a, hi, lo)) {
                    result.outcome = Outcome::Failed;
                    break;
                }
            }
            // Flags are cleared after a write or a skip; a word whose exchange failed leaves
            // through a break first and keeps its flags.
            first.Changed = kFalse16;
            second.Changed = kFalse16;
            reportWork((a - start) / 2 + 1, (end - start) / 2);
            if (stop()) {
                result.outcome = Outcome::Stopped;
                break;
            }
        }
    }
    closePort(result.reason);
    return result;
}

StoreResult OwnEngine::store(const StationRecord& station) {
    // The command register is found by its name in the station's parameter table.
    const int p = FindParamByName(station, "TEST_CMD");
    // Without the command register there is nothing to store with.
    if (!IsParamIndex(station, p)) return {StoreOutcome::Failed, {}};
    const int address = station.Params[static_cast<std::size_t>(p)].Address;
    StoreResult result{StoreOutcome::Failed, {}};
    // The write is tried only when the port opened.
    const bool sent = openPort(result.reason) &&
                      exchange(own::kWrite, address, own::kStoreWord >> 8, own::kStoreWord & 0xFF);
    // Closed before the store wait so the port is not held during it.
    closePort(result.reason);
    if (!sent) return result;
    if (!timing().PollStoreAtOnce) clock_.Wait(timing().StoreWaitSeconds);
    if (!openPort(result.reason)) return result;
    // The command register is read back; a high byte of zero means the store has finished.
    result = pollUntilDone(timing().OwnAnswerSeconds, [this, address] {
        if (exchange(own::kRead, address)) return link_.dataHigh() == 0 ? PollRead::Done : PollRead::Busy;
        // Silence counts as Unanswered, a bad answer as Failed.
        return link_.LastResult == kResultNoResponse ? PollRead::Unanswered : PollRead::Failed;
    });
    closePort(result.reason);
    return result;
}

ProtocolEngine::TypeCode OwnEngine::readTypeCode(const StationRecord&) {
    TypeCode read{{Outcome::Failed, {}}, {}};
    bool ok = openPort(read.result.reason);
    // Two words give four characters; the loop stops at the first failed read.
    for (int address : {own::kTypeAddress1, own::kTypeAddress2}) {
        if (!ok) break;
        ok = exchange(own::kRead, address);
        if (ok) {
            read.code += QChar::fromLatin1(char(link_.dataHigh()));
            read.code += QChar::fromLatin1(char(link_.dataLow()));
        }
    }
    closePort(read.result.reason);
    if (ok) {
        read.result.outcome = Outcome::Done;
    } else {
        // On any failure the code is four blanks, even when the first word had been read.
        read.code = QStringLiteral("    ");
    }
    return read;
}

} // namespace wnk
