#pragma once

#include "comm/LinePacer.h"
#include "wire/ModbusFrames.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace wnk {

class Clock;
class SerialPort;

// Outcomes of one exchange, shared by both protocols.
enum LinkResult : uint8_t {
    kResultGood = 0,
    kResultNoResponse = 1,
    kResultBadCrc = 2,     // CRC (MODBUS) or checksum (own protocol) mismatch
    kResultException = 3,  // MODBUS: the five-byte exception answer of the station and function asked
    kResultWrongLength = 4 // MODBUS: good CRC, but another length, station or function
};

// One MODBUS RTU request and its validated response at a time. The caller fills
// SendBuffer, SendLength and ExpectedLength and has the port open; the exchange
// adds the CRC, retries and leaves the outcome in LastResult.
class ModbusLink {
public:
    ModbusLink(SerialPort& port, Clock& clock, const LinkTiming& timing = LinkTiming::Classic())
        : pacer_(port, clock, timing) {}

    static constexpr int kSendBufferSize = 126;
    static constexpr int kAttempts = 3;
    static constexpr int kSettleCap = 255;

    std::array<uint8_t, kSendBufferSize> SendBuffer{};
    uint8_t SendLength = 0;     // CRC included
    uint8_t ExpectedLength = 0; // of a good response, CRC included
    QByteArray ReceiveBuffer;
    // Full count of the bytes judged; an int so that a flood of 256 or more
    // bytes can never wrap round to a plausible length.
    int ReceivedLength = 0;
    uint8_t LastResult = kResultGood;

    // Over SendBuffer[0 .. SendLength-3] (true) or ReceiveBuffer[0 .. ReceivedLength-3] (false).
    uint16_t Crc16(bool overRequest) const;
    void ModbusExchange();

    // Fills the request bytes before the CRC and sets SendLength to their count + 2.
    void setRequest(std::initializer_list<uint8_t> bytes, uint8_t expectedLength);
    void setRequest(const ModbusRequest& request);

    LinePacer& pacer() { return pacer_; }

private:
    uint8_t judge();

    bool whole(const QByteArray& bytes) const;

    LinePacer pacer_;
};

} // namespace wnk
