#pragma once

#include "comm/ModbusLink.h"
#include "wire/OwnFrames.h"

#include <QByteArray>

#include <array>
#include <cstdint>

namespace wnk {

class Clock;
class SerialPort;

// One request of the maker's own word protocol (wire/OwnFrames.h) and its
// checked answer at a time.
class OwnLink {
public:
    OwnLink(SerialPort& port, Clock& clock, const LinkTiming& timing = LinkTiming::Classic())
        : pacer_(port, clock, timing) {}

    static constexpr int kAttempts = 3;

    std::array<uint8_t, own::kRequestLength> OwnSendBuffer{}; // checksum included
    QByteArray OwnReceiveBuffer;
    uint8_t LastResult = kResultGood;

    void setRequest(uint8_t command, int address, uint8_t dataHigh = 0, uint8_t dataLow = 0);
    void OwnExchange();
    // Data bytes of the last answer (offsets 2 and 3).
    uint8_t dataHigh() const { return byteAt(2); }
    uint8_t dataLow() const { return byteAt(3); }

    LinePacer& pacer() { return pacer_; }

private:
    uint8_t byteAt(int i) const {
        return i < OwnReceiveBuffer.size() ? static_cast<uint8_t>(OwnReceiveBuffer[i]) : uint8_t(0);
    }

    LinePacer pacer_;
};

} // namespace wnk
