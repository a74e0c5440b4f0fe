#include "comm/OwnLink.h"

#include "comm/Clock.h"
#include "comm/SerialPort.h"

#include <algorithm>

namespace wnk {

void OwnLink::setRequest(uint8_t command, int address, uint8_t dataHigh, uint8_t dataLow) {
    OwnSendBuffer = {
        0,        command, static_cast<uint8_t>((address >> 8) & 0xFF), static_cast<uint8_t>(address & 0xFF),
        dataHigh, dataLow};
}

void OwnLink::OwnExchange() {
    int sum = 0;
    for (int i = 1; i < 6; ++i) sum += OwnSendBuffer[static_cast<std::size_t>(i)];
    OwnSendBuffer[0] = static_cast<uint8_t>(sum & 0xFF);
    const QByteArray request(reinterpret_cast<const char*>(OwnSendBuffer.data()), 6);

    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // A late answer to an earlier request must not be taken for this one's.
        port_.discardInput();
        port_.write(request);
        clock_.Wait(kAnswerSeconds);
        const int waiting = port_.bytesWaiting();
        OwnReceiveBuffer = port_.readAll();
        const int received = std::min<int>(waiting, static_cast<int>(OwnReceiveBuffer.size()));
        if (received == 0) {
            LastResult = kResultNoResponse;
        } else if (received >= 4 && ((byteAt(1) + byteAt(2) + byteAt(3)) & 0xFF) == byteAt(0)) {
            LastResult = kResultGood;
            return;
        } else {
            LastResult = kResultBadCrc;
        }
        AwaitQuietLine(port_, clock_, kRetryPauseSeconds, kAnswerSeconds);
    }
}

} // namespace wnk
