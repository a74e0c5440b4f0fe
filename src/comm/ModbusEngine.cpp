/*
 * Runs MODBUS RTU jobs for one station over the ModbusLink: each job fills a request, calls
 * ModbusExchange, reads LastResult and ReceiveBuffer, and closes the port it opened. Reading and
 * writing the image both go through readBlocks, which fetches the station's image span in word
 * blocks and hands each byte with its address to a callback. writeImage first merges controller
 * bytes into unchanged cells, then writes the whole span back in byte blocks. Progress is counted
 * in blocks, and a stop check after each block ends a job early. Storing sends the command, waits
 * or not as the timing says, then polls the status.
 */
#include "comm/ModbusEngine.h"

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/SerialPort.h"
#include "model/StationTable.h"

#include <algorithm>

namespace wnk {

namespace {
uint8_t Address(const StationRecord& station) {
    // Only the low byte of StationNo goes on the wire; station 257 is addressed as 1.
    return static_cast<uint8_t>(station.StationNo & 0xFF);
}
int Blocks(int bytes, int blockBytes) {
    // Rounds up: 70 bytes in blocks of 32 make 3 blocks.
    return (bytes + blockBytes - 1) / blockBytes;
}
} // namespace

ModbusEngine::ModbusEngine(SerialPort& port, Clock& clock, const CommSettings& settings)
    : ProtocolEngine(port, clock, settings), link_(port, clock, settings.Timing) {}

// The link's pacer times every exchange, so the new timing and character time must reach it.
void ModbusEngine::paceLink(const LinkTiming& timing, qint64 charUs) {
    link_.pacer().setTiming(timing);
    link_.pacer().setCharTimeUs(charUs);
}

Outcome ModbusEngine::readBlocks(const StationRecord& station, const StopCheck& stop,
                                 const std::function<void(int, uint8_t)>& take, int workDone, int workTotal) {
    // end is one past the last byte of the image span.
    const int end = station.ImageStart + ImageSpan(station);
    int a = station.ImageStart;
    while (a < end) {
        // An odd span ends with a word whose second byte lies beyond it: fetched, not kept.
        const int n = (a + 2 * modbus::kReadBlockWords <= end) ? modbus::kReadBlockWords : (end - a + 1) / 2;
        link_.setRequest(ModbusBlockRead(Address(station), a, n));
        link_.ModbusExchange();
        if (link_.LastResult != kResultGood) return Outcome::Failed;
        // The byte count is the controller's word; never take more than arrived or
        // than the image holds.
        const int count = static_cast<uint8_t>(link_.ReceiveBuffer[modbus::kByteCountOffset]);
        // The bytes after the header, less the two CRC bytes.
        const int arrived = link_.ReceivedLength - modbus::kReadDataOffset - 2;
        const int taken = std::min({count, arrived, end - a});
        // A block that moves nothing would be asked for again and again.
        if (taken <= 0) return Outcome::Failed;
        for (int i = 0; i < taken; ++i, ++a)
            take(a, static_cast<uint8_t>(link_.ReceiveBuffer[modbus::kReadDataOffset + i]));
        // workDone starts at the caller's offset, so a read pass inside a larger job reports its
        // share.
        reportWork(++workDone, workTotal);
        // A stop takes effect only after a whole block has been handed on.
        if (stop()) return Outcome::Stopped;
    }
    return Outcome::Done;
}

CommResult ModbusEngine::readImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) {
    const int start = station.ImageStart;
    CommResult result{Outcome::Failed, {}};
    // The progress total, matching the loop's count when every answer carries a full block.
    const int blocks = Blocks(ImageSpan(station), 2 * modbus::kReadBlockWords);
    // When the port cannot be opened the outcome stays Failed, with openPort's reason.
    if (openPort(result.reason))
        result.outcome = readBlocks(
            station, stop,
            [&](int a, uint8_t byte) { image[static_cast<std::size_t>(a - start)].CellValue = byte; }, 0,
            blocks);
    // Closed on every path: done, stopped, failed, or not opened at all.
    closePort(result.reason);
    return result;
}

CommResult ModbusEngine::writeImage(const StationRecord& station, ImageCells& image, const StopCheck& stop) {
    const int start = station.ImageStart;
    const int end = start + ImageSpan(station);
    CommResult result{Outcome::Failed, {}};
    const int readBlocksCount = Blocks(end - start, 2 * modbus::kReadBlockWords);
    // One total for the read pass and the write pass, so the bar runs once across both.
    const int work = readBlocksCount + Blocks(end - start, modbus::kWriteBlockBytes);
    if (openPort(result.reason)) {
        // Merge: the controller's bytes everywhere the program put nothing.
        result.outcome = readBlocks(
            station, stop,
            [&](int a, uint8_t byte) {
                ImageCell& cell = image[static_cast<std::size_t>(a - start)];
                // A changed cell keeps the program's value and loses its flag, since that value is
                // about to be written; an unchanged cell takes the controller's byte, so the write
                // pass sends it back unaltered.
                if (cell.Changed != 0) {
                    cell.Changed = kFalse16;
                } else {
                    cell.CellValue = byte;
                }
            },
            0, work);
        // Write blocks count on from where the read pass ended.
        int done = readBlocksCount;
        int a = start;
        // Writing takes place only after a read pass that ended Done; setting Stopped below also
        // ends the loop here instead of through a break.
        while (result.done() && a < end) {
            // The last block may be short: 70 bytes in blocks of 32 go as 32, 32 and 6.
            const int n = std::min(modbus::kWriteBlockBytes, end - a);
            QByteArray data(n, '\0');
            for (int i = 0; i < n; ++i)
                data[i] = static_cast<char>(image[static_cast<std::size_t>(a - start + i)].CellValue);
            link_.setRequest(ModbusBlockWrite(Address(station), a, data));
            // a is advanced before the exchange, because a failure leaves through the break and
            // does not need it.
            a += n;
            link_.ModbusExchange();
            if (link_.LastResult != kResultGood) {
                result.outcome = Outcome::Failed;
                break;
            }
            reportWork(++done, work);
            if (stop()) {
                result.outcome = Outcome::Stopped;
            }
        }
    }
    closePort(result.reason);
    return result;
}

CommResult ModbusEngine::storeCommand(const StationRecord& station) {
    link_.setRequest(ModbusStoreCommand(Address(station)));
    CommResult result{Outcome::Failed, {}};
    if (!openPort(result.reason)) return result;
    link_.ModbusExchange();
    // Done only on a good answer; the port stays open whatever happened, for the caller to close.
    if (link_.LastResult == kResultGood) result.outcome = Outcome::Done;
    return result;
}

CommResult ModbusEngine::sendStoreCommand(const StationRecord& station) {
    CommResult result = storeCommand(station);
    closePort(result.reason);
    return result;
}

StoreResult ModbusEngine::store(const StationRecord& station) {
    CommResult command = storeCommand(station);
    closePort(command.reason);
    // A failed command ends the store before any waiting, with the command's reason.
    if (!command.done()) return {StoreOutcome::Failed, command.reason};
    // PollStoreAtOnce skips the StoreWaitSeconds pause before polling.
    if (!timing().PollStoreAtOnce) clock_.Wait(timing().StoreWaitSeconds);
    // pollStore reopens the port that was just closed.
    StoreResult result = pollStore(station);
    closePort(result.reason);
    return result;
}

StoreResult ModbusEngine::pollStore(const StationRecord& station) {
    link_.setRequest(ModbusStoreStatus(Address(station)));
    StoreResult result{StoreOutcome::Failed, {}};
    if (!openPort(result.reason)) return result;
    // The poll's answer time comes from the status request's length; a silent exchange counts as
    // Unanswered, any other fault (an exception answer too) as Failed, and a good answer's status
    // decides between Done and Busy.
    return pollUntilDone(timing().modbusAnswerSeconds(link_.SendLength), [this] {
        link_.ModbusExchange();
        if (link_.LastResult == kResultNoResponse) return PollRead::Unanswered;
        if (link_.LastResult != kResultGood) return PollRead::Failed;
        return ModbusStoreDone(link_.ReceiveBuffer) ? PollRead::Done : PollRead::Busy;
    });
}

StoreResult ModbusEngine::checkStore(const StationRecord& station) {
    StoreResult result = pollStore(station);
    closePort(result.reason);
    return result;
}

// The code is taken only from a good answer; otherwise it stays empty and the outcome Failed.
ProtocolEngine::TypeCode ModbusEngine::readTypeCode(const StationRecord& station) {
    link_.setRequest(ModbusTypeRead(Address(station)));
    TypeCode read{{Outcome::Failed, {}}, {}};
    if (openPort(read.result.reason)) {
        link_.ModbusExchange();
        if (link_.LastResult == kResultGood) {
            read.result.outcome = Outcome::Done;
            read.code = QString::fromLatin1(ModbusTypeCode(link_.ReceiveBuffer));
        }
    }
    closePort(read.result.reason);
    return read;
}

} // namespace wnk
