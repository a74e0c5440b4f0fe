#include "comm/ModbusLink.h"

#include <algorithm>

namespace wnk {

uint16_t ModbusLink::Crc16(bool overRequest) const {
    if (overRequest) return ComputeCrc16(SendBuffer.data(), std::max(0, int(SendLength) - 2));
    const qsizetype n = std::clamp<qsizetype>(ReceivedLength - 2, 0, ReceiveBuffer.size());
    return ComputeCrc16(reinterpret_cast<const uint8_t*>(ReceiveBuffer.constData()), n);
}

void ModbusLink::setRequest(std::initializer_list<uint8_t> bytes, uint8_t expectedLength) {
    std::copy(bytes.begin(), bytes.end(), SendBuffer.begin());
    SendLength = static_cast<uint8_t>(bytes.size() + 2);
    ExpectedLength = expectedLength;
}

void ModbusLink::setRequest(const ModbusRequest& request) {
    ExpectedLength = static_cast<uint8_t>(request.answerLength);
    // Too long for the buffer: the exchange refuses the empty request.
    if (request.bytes.size() + 2 > kSendBufferSize) {
        SendLength = 0;
        return;
    }
    std::copy(request.bytes.begin(), request.bytes.end(), SendBuffer.begin());
    SendLength = static_cast<uint8_t>(request.bytes.size() + 2);
}

uint8_t ModbusLink::judge() {
    if (ReceivedLength == 0) return kResultNoResponse;
    // One byte cannot carry a CRC.
    if (ReceivedLength < 2) return kResultBadCrc;
    const uint16_t crc = Crc16(false);
    const auto at = [this](int i) { return static_cast<uint8_t>(ReceiveBuffer[i]); };
    if ((crc & 0xFF) != at(ReceivedLength - 2) || (crc >> 8) != at(ReceivedLength - 1)) return kResultBadCrc;
    // On a shared line a stray or late frame of another station or request can
    // pass the CRC: only the station and the function asked for make it this answer.
    const uint8_t function = SendBuffer[1];
    if (at(0) != SendBuffer[0]) return kResultWrongLength;
    if (at(1) == (function | modbus::kExceptionFlag))
        return ReceivedLength == modbus::kExceptionLength ? kResultException : kResultWrongLength;
    if (at(1) != function) return kResultWrongLength;
    if (ReceivedLength == ExpectedLength) return kResultGood;
    return kResultWrongLength;
}

void ModbusLink::ModbusExchange() {
    if (SendLength < 2 || SendLength > kSendBufferSize) {
        // A caller's mistake; nothing sensible can go on the line.
        ReceiveBuffer.clear();
        ReceivedLength = 0;
        LastResult = kResultNoResponse;
        return;
    }
    const uint16_t crc = Crc16(true);
    SendBuffer[SendLength - 2] = static_cast<uint8_t>(crc & 0xFF);
    SendBuffer[SendLength - 1] = static_cast<uint8_t>(crc >> 8);
    const QByteArray request(reinterpret_cast<const char*>(SendBuffer.data()), SendLength);

    // The whole answer time-out: a controller that has not begun by then has not answered.
    const double answerSeconds = pacer_.timing().modbusAnswerSeconds(SendLength);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        pacer_.send(request);
        ReceiveBuffer =
            pacer_.receive(answerSeconds, true, kSettleCap, [this](const QByteArray& b) { return whole(b); });
        ReceivedLength = static_cast<int>(ReceiveBuffer.size());
        LastResult = judge();
        if (LastResult == kResultGood || !pacer_.lineOpen()) return;
        pacer_.awaitQuiet(answerSeconds);
    }
}

// The answer asked for, or the station's exception answer to it, complete.
bool ModbusLink::whole(const QByteArray& bytes) const {
    const auto n = bytes.size();
    if (n == ExpectedLength) return CrcIsGood(bytes);
    return n == modbus::kExceptionLength &&
           static_cast<uint8_t>(bytes[1]) == (SendBuffer[1] | modbus::kExceptionFlag) && CrcIsGood(bytes);
}

} // namespace wnk
