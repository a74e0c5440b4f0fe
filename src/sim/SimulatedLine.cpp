/*
 * Simulates controllers on one serial line and an in-process port that talks to them.
 * SimulatedPort::write times the request from the line settings and passes it to
 * SimulatedLine::handle, which picks the controller by the station byte (MODBUS) or takes the
 * first one (own protocol) and adds turnaround and lateness. The answer's bytes are queued with
 * arrival times that bytesWaiting and readAll release as the clock passes them. Each SimController
 * keeps 64 KiB of parameter memory, answers against it, then alters the answer by its faults, and
 * runs a store that reads busy for a number of polls and a span of time.
 */
#include "sim/SimulatedLine.h"

#include "comm/Clock.h"
#include "model/StationTable.h"
#include "values/Lookup.h"

#include <algorithm>

namespace wnk::sim {

namespace {

constexpr int kMemorySize = 0x10000;

// A register or word count the request may carry: 1 up to the limit. Anything
// else is an illegal data value (exception 03), whatever the address.
bool goodCount(int count) {
    return count >= 1 && count <= modbus::kMaxReadWords;
}

uint8_t at(const QByteArray& b, qsizetype i) {
    return static_cast<uint8_t>(b.at(i));
}
int word(const QByteArray& b, qsizetype i) {
    return (at(b, i) << 8) | at(b, i + 1);
}

void appendWord(QByteArray& b, int w) {
    b.append(static_cast<char>((w >> 8) & 0xFF));
    b.append(static_cast<char>(w & 0xFF));
}

// Writes are the single-register store command or a memory block whose subfunction byte at 6 is a
// block write; with ignoreWrites set, these go unanswered.
bool isModbusWrite(const QByteArray& r) {
    if (r.size() < 2) return false;
    if (at(r, 1) == modbus::kWriteSingle) return true;
    return at(r, 1) == modbus::kMemoryBlock && r.size() >= 8 && at(r, 6) == modbus::kBlockWrite;
}

} // namespace

// ---------------------------------------------------------------------------
// SimController

SimController::SimController(int stationNo_) : stationNo(stationNo_), memory_(kMemorySize, 0) {}

// Addresses outside 0..0xFFFF read 0 and writes there are ignored, so a two-byte value at 0xFFFF
// reads its missing low byte as 0.
uint8_t SimController::byteAt(int address) const {
    return address >= 0 && address < kMemorySize ? memory_[static_cast<std::size_t>(address)] : 0;
}

void SimController::setByte(int address, uint8_t value) {
    if (address >= 0 && address < kMemorySize) memory_[static_cast<std::size_t>(address)] = value;
}

// Goes through byteAt, so a range running past 0xFFFF is padded with zeros; a negative count gives
// an empty array.
QByteArray SimController::bytes(int address, int count) const {
    QByteArray out;
    out.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) out.append(static_cast<char>(byteAt(address + i)));
    return out;
}

int32_t SimController::paramValue(const ParamRecord& p) const {
    if (StorageBytes(p.DataType) == 1) return byteAt(p.Address);
    const int v = byteAt(p.Address) * 256 + byteAt(p.Address + 1);
    // Words are read high byte first and taken as signed unless the type is kHexWord: bytes 0xFF
    // 0xFE give 65534 for kHexWord and -2 otherwise.
    return (p.DataType == kHexWord || v <= 32767) ? v : v - 65536;
}

void SimController::setParamValue(const ParamRecord& p, int32_t value) {
    // Only the low 8 or 16 bits are kept: -2 as a word becomes 0xFF 0xFE, and 300 as a byte
    // becomes 0x2C.
    const auto v = static_cast<uint32_t>(value);
    if (StorageBytes(p.DataType) == 1) {
        setByte(p.Address, static_cast<uint8_t>(v & 0xFF));
    } else {
        setByte(p.Address, static_cast<uint8_t>((v >> 8) & 0xFF));
        setByte(p.Address + 1, static_cast<uint8_t>(v & 0xFF));
    }
}

void SimController::seedFromDefinitions(const StationRecord& station, const QByteArray& typeCode20,
                                        const QByteArray& serial9) {
    std::fill(memory_.begin(), memory_.end(), uint8_t{0});
    // A controller on the line carries its own address as its station number.
    const int stationParam = FindParamByCode(station, "STNO");
    for (int p = 0; p < station.paramLimit(); ++p) {
        const ParamRecord& r = station.Params[static_cast<std::size_t>(p)];
        setParamValue(r, p == stationParam ? stationNo : r.DefaultValue);
    }
    // Fills exactly length bytes at the named parameter's address, padding a shorter text with
    // spaces and cutting a longer one; an unknown name writes nothing.
    const auto place = [&](std::string_view name, const QByteArray& text, int length) {
        const int p = FindParamByName(station, name);
        if (!IsParamIndex(station, p)) return;
        const int address = station.Params[static_cast<std::size_t>(p)].Address;
        for (int i = 0; i < length; ++i)
            setByte(address + i, i < text.size() ? static_cast<uint8_t>(text.at(i)) : uint8_t(' '));
    };
    place("PILC_CODE+0", typeCode20, 20);
    place("SERIAL_NO", serial9, 9);
    const int test = FindParamByName(station, "TEST_CMD");
    testCmdAddress =
        IsParamIndex(station, test) ? station.Params[static_cast<std::size_t>(test)].Address : -1;
    busyPollsLeft_ = 0;
    storing_ = false;
}

uint8_t SimController::identChar(int i) const {
    const QByteArray id = identification.toLatin1();
    return i < id.size() ? static_cast<uint8_t>(id.at(i)) : uint8_t(' ');
}

// Negative delays count as zero. The turn index advances on every call, so lateUs 100000 with
// lateInTurnUs {500000, 200000} makes the answers 600000, 300000, 600000 us late.
qint64 SimController::takeLateUs() {
    qint64 late = std::max<qint64>(faults.lateUs, 0);
    if (!faults.lateInTurnUs.empty())
        late += std::max<qint64>(faults.lateInTurnUs[lateTurn_++ % faults.lateInTurnUs.size()], 0);
    return late;
}

// A new store command restarts both the poll count and the deadline, even while a store is
// running; the deadline counts from the time of the request that carried the command.
void SimController::startStore() {
    ++storeCommands;
    storing_ = true;
    busyPollsLeft_ = storeBusyPolls;
    storeBusyUntilUs_ = nowUs_ + std::max<qint64>(storeBusyUs, 0);
}

// Busy polls are used up first, then the deadline: with storeBusyPolls 2 and storeBusyUs 0, the
// first two polls read busy and the third ends the store and reads ready.
bool SimController::pollStore() {
    if (!storing_) return false;
    if (faults.storeNeverCompletes) return true;
    if (busyPollsLeft_ > 0) {
        --busyPollsLeft_;
        return true;
    }
    if (nowUs_ < storeBusyUntilUs_) return true;
    storing_ = false;
    return false;
}

QByteArray SimController::answer(Protocol protocol, const QByteArray& request, qint64 nowUs) {
    ++requests;
    nowUs_ = nowUs;
    // This check comes before failNextAnswers, so a request silenced by a busy store neither takes
    // effect nor uses up one of those failures.
    if (silentWhileStoring && storing_ && (faults.storeNeverCompletes || nowUs_ < storeBusyUntilUs_))
        return {};
    if (faults.failNextAnswers > 0) {
        --faults.failNextAnswers;
        return {};
    }
    if (faults.silent) return {};

    QByteArray a = protocol == Protocol::Modbus ? answerModbus(request) : answerOwn(request);
    if (a.isEmpty()) return a;

    // MODBUS answers lose their CRC, gain a zero byte and get a fresh CRC, so they are one byte
    // long yet check good; own answers just get the zero byte appended.
    if (faults.wrongLength) {
        if (protocol == Protocol::Modbus) {
            a.chop(2);
            a.append('\0');
            a = WithCrc(a);
        } else {
            a.append('\0');
        }
    }
    // MODBUS answers have every bit of their last CRC byte flipped; own answers have their first
    // byte raised by one, with 0xFF wrapping to 0x00.
    if (faults.badCrc) {
        if (protocol == Protocol::Modbus)
            a[a.size() - 1] = static_cast<char>(at(a, a.size() - 1) ^ 0xFF);
        else
            a[0] = static_cast<char>(at(a, 0) + 1);
    }
    return a;
}

QByteArray SimController::answerModbus(const QByteArray& r) {
    // Noise, or a frame damaged on the way: a real controller stays quiet.
    if (r.size() < 4 || !CrcIsGood(r)) return {};
    if (faults.ignoreWrites && isModbusWrite(r)) return {};
    if (faults.exceptionReply) return ModbusException(r, modbus::kDeviceFailure);

    const uint8_t fn = at(r, 1);
    QByteArray a;
    a.append(r.at(0));
    a.append(static_cast<char>(fn));

    switch (fn) {
    case modbus::kMemoryBlock: {
        // Block frame layout: address at 2-3, two fixed selector bytes at 4-5, the subfunction at
        // both 6 and 7, a zero at 8 and the count at 9; a frame too short for this or failing any
        // check gets exception 03.
        if (r.size() < modbus::kBlockHeaderLength + 2 || at(r, 4) != modbus::kSelector0 ||
            at(r, 5) != modbus::kSelector1 || at(r, 6) != at(r, 7) || at(r, 8) != 0)
            return ModbusException(r, modbus::kIllegalValue);
        const int address = word(r, 2);
        const int n = at(r, 9);
        if (at(r, 6) == modbus::kBlockRead) {
            if (r.size() != ModbusRequestLength(r) || !goodCount(n))
                return ModbusException(r, modbus::kIllegalValue);
            // A read of n words takes 2n bytes: address 0xFFF0 with n 8 ends exactly at 0x10000
            // and is served, while n 9 gets exception 02.
            if (address + 2 * n > kMemorySize) return ModbusException(r, modbus::kIllegalAddress);
            a.append(static_cast<char>(2 * n));
            a.append(bytes(address, 2 * n));
            return WithCrc(a);
        }
        if (at(r, 6) == modbus::kBlockWrite) {
            if (n == 0 || r.size() != ModbusRequestLength(r))
                return ModbusException(r, modbus::kIllegalValue);
            if (address + n > kMemorySize) return ModbusException(r, modbus::kIllegalAddress);
            for (int i = 0; i < n; ++i) setByte(address + i, at(r, 10 + i));
            ++memoryWrites;
            return WithCrc(r.left(6)); // the request's first six bytes
        }
        return ModbusException(r, modbus::kIllegalValue);
    }
    case modbus::kWriteSingle: {
        // Only the store register with the store value is accepted: another register gets
        // exception 02, another value exception 03.
        if (r.size() != ModbusRequestLength(r)) return ModbusException(r, modbus::kIllegalValue);
        if (word(r, 2) != modbus::kStoreRegister) return ModbusException(r, modbus::kIllegalAddress);
        if (word(r, 4) != modbus::kStoreValue) return ModbusException(r, modbus::kIllegalValue);
        startStore();
        return r; // the echo, CRC and all
    }
    case modbus::kReadHolding: {
        if (r.size() != ModbusRequestLength(r) || !goodCount(word(r, 4)))
            return ModbusException(r, modbus::kIllegalValue);
        // The count is checked before the register, so a count of 0 gets 03 and a count of 2 gets
        // 02; a read of the store register counts as one poll, giving 1 while busy and 0
        // otherwise.
        if (word(r, 2) != modbus::kStoreRegister || word(r, 4) != 1)
            return ModbusException(r, modbus::kIllegalAddress);
        a.append(static_cast<char>(2));
        appendWord(a, pollStore() ? 0x0001 : 0x0000);
        return WithCrc(a);
    }
    case modbus::kReadInput: {
        const int first = word(r, 2);
        const int count = word(r, 4);
        if (r.size() != ModbusRequestLength(r) || !goodCount(count))
            return ModbusException(r, modbus::kIllegalValue);
        // The identification registers form a window; each register returns one character in the
        // low byte of its word, so reading 2 from kTypeRegister gives the first two characters.
        if (first < modbus::kTypeRegister ||
            first + count > modbus::kTypeRegister + modbus::kTypeRegisterCount)
            return ModbusException(r, modbus::kIllegalAddress);
        if (identification.isEmpty()) return {};
        a.append(static_cast<char>(2 * count));
        for (int i = 0; i < count; ++i) appendWord(a, identChar(first - modbus::kTypeRegister + i));
        return WithCrc(a);
    }
    default:
        return ModbusException(r, modbus::kIllegalFunction);
    }
}

QByteArray SimController::answerOwn(const QByteArray& r) {
    if (r.size() != own::kRequestLength || at(r, 0) != OwnChecksum(r, 1, 5)) return {};
    const uint8_t command = at(r, 1);
    const int address = word(r, 2);
    const int data = word(r, 4);
    if (faults.ignoreWrites && command == own::kWrite) return {};

    if (command == own::kRead) {
        // The two type addresses give two characters each, the first address characters 0 and 1
        // and the second 2 and 3, packed high byte first.
        if (address == own::kTypeAddress1 || address == own::kTypeAddress2) {
            if (identification.isEmpty()) return {};
            const int i = address == own::kTypeAddress1 ? 0 : 2;
            return OwnAnswer(command, (identChar(i) << 8) | identChar(i + 1));
        }
        // A read of TEST_CMD during a store counts as a status poll: while busy it returns memory
        // unchanged, and once the store finishes the word is cleared to 0 before being read.
        if (address == testCmdAddress && storing_) {
            if (pollStore()) return OwnAnswer(command, (byteAt(address) << 8) | byteAt(address + 1));
            setByte(address, 0);
            setByte(address + 1, 0);
        }
        return OwnAnswer(command, (byteAt(address) << 8) | byteAt(address + 1));
    }
    if (command == own::kWrite) {
        // The identification words are read only: the write is answered but has no effect.
        if (address != own::kTypeAddress1 && address != own::kTypeAddress2) {
            setByte(address, static_cast<uint8_t>(data >> 8));
            setByte(address + 1, static_cast<uint8_t>(data & 0xFF));
            ++memoryWrites;
            // Only a write of exactly kStoreWord to TEST_CMD starts a store; that value stays in
            // memory until a read after the store has finished clears it.
            if (address == testCmdAddress && data == own::kStoreWord) startStore();
        }
        return OwnAnswer(command, data);
    }
    return {};
}

// ---------------------------------------------------------------------------
// SimulatedLine

SimulatedLine::SimulatedLine(Protocol protocol) : protocol_(protocol) {}

// A number already on the line returns the existing controller, so station numbers stay unique;
// controllers are held by unique_ptr, so returned references stay valid as more are added.
SimController& SimulatedLine::addStation(int stationNo) {
    if (SimController* existing = station(stationNo)) return *existing;
    stations_.push_back(std::make_unique<SimController>(stationNo));
    return *stations_.back();
}

SimController* SimulatedLine::station(int stationNo) {
    for (auto& s : stations_)
        if (s->stationNo == stationNo) return s.get();
    return nullptr;
}

QList<SimController*> SimulatedLine::stations() {
    QList<SimController*> out;
    for (auto& s : stations_) out.append(s.get());
    return out;
}

bool SimulatedLine::setLineSettings(const QString& settings) {
    const auto parsed = ParseLineSettings(settings);
    if (!parsed) return false;
    settings_ = *parsed;
    return true;
}

QString SimulatedLine::lineSettings() const {
    return settings_.text();
}

qint64 SimulatedLine::charTimeUs() const {
    return settings_.transmitUs(1);
}

qint64 SimulatedLine::transmitUs(qint64 chars) const {
    return settings_.transmitUs(chars);
}

// The request is logged even when no controller answers; an answer is logged only when one is
// given.
SimulatedLine::Answer SimulatedLine::handle(const QByteArray& request, qint64 nowUs) {
    if (onFrame) onFrame(true, request);
    SimController* target = nullptr;
    if (protocol_ == Protocol::Own) {
        // Own frames are not matched to a station here: the first station added answers them all.
        if (!stations_.empty()) target = stations_.front().get();
    } else if (!request.isEmpty() && request.at(0) != 0) {
        target = station(at(request, 0));
    }
    Answer out;
    if (!target) return out;
    out.bytes = target->answer(protocol_, request, nowUs);
    if (out.bytes.isEmpty()) return out;
    // takeLateUs is called only for answered frames, so unanswered requests do not advance its
    // turn.
    out.delayUs = turnaroundUs + target->takeLateUs();
    if (onFrame) onFrame(false, out.bytes);
    return out;
}

// ---------------------------------------------------------------------------
// SimulatedPort

SimulatedPort::SimulatedPort(SimulatedLine& line, Clock& clock) : line_(line), clock_(clock) {
    // The settings live on the line, so every port on it shares the last settings set, starting
    // with this port's 9600,N,8,1.
    line_.setLineSettings(settings_);
}

bool SimulatedPort::setSettings(const QString& settings) {
    if (!line_.setLineSettings(settings)) {
        error_ = QStringLiteral("Invalid port settings \"%1\"").arg(settings);
        return false;
    }
    settings_ = settings;
    return true;
}

bool SimulatedPort::open() {
    if (open_) {
        error_ = QStringLiteral("Port %1 is already open").arg(name_);
        return false;
    }
    if (failOpen) {
        error_ = QStringLiteral("Cannot open port %1: %2").arg(name_, failOpenError);
        return false;
    }
    open_ = true;
    pending_.clear();
    error_.clear();
    ++opens;
    return true;
}

void SimulatedPort::close() {
    open_ = false;
    pending_.clear();
}

void SimulatedPort::write(const QByteArray& bytes) {
    if (!open_ || bytes.isEmpty()) return;
    written.append(bytes);
    // The request goes out after whatever is still being sent.
    const qint64 start = std::max(clock_.nowUs(), lineBusyUntilUs_);
    // At 9600,N,8,1 a character takes 10 bits, so an 8-byte request occupies the line for 8334 us
    // after rounding up.
    const qint64 requestEnd = start + line_.transmitUs(bytes.size());
    lineBusyUntilUs_ = requestEnd;

    const SimulatedLine::Answer a = line_.handle(bytes, requestEnd);
    const qint64 first = requestEnd + a.delayUs;
    for (qsizetype i = 0; i < a.bytes.size(); ++i) {
        // Byte i arrives once i+1 characters have passed after the delay: with a 3000 us delay at
        // 9600,N,8,1, the first byte lands 4042 us after the request ends.
        const Pending p{first + line_.transmitUs(i + 1), static_cast<uint8_t>(a.bytes.at(i))};
        // Keep arrival order even when answers overlap.
        const auto pos = std::upper_bound(pending_.begin(), pending_.end(), p.atUs,
                                          [](qint64 t, const Pending& q) { return t < q.atUs; });
        // Inserting after every byte due at the same time or earlier keeps bytes with equal times
        // in write order, so pending_ stays sorted for bytesWaiting and readAll.
        pending_.insert(pos, p);
    }
}

int SimulatedPort::bytesWaiting() {
    if (!open_) return 0;
    const qint64 now = clock_.nowUs();
    int n = 0;
    for (const Pending& p : pending_) {
        if (p.atUs > now) break;
        ++n;
    }
    return n;
}

QByteArray SimulatedPort::readAll() {
    QByteArray out;
    if (!open_) return out;
    const qint64 now = clock_.nowUs();
    while (!pending_.empty() && pending_.front().atUs <= now) {
        out.append(static_cast<char>(pending_.front().byte));
        pending_.pop_front();
    }
    return out;
}

} // namespace wnk::sim
