#include "comm/OwnLink.h"

#include "comm/Clock.h"
#include "comm/SerialPort.h"

#include <algorithm>

namespace wnk {

void OwnLink::setRequest(uint8_t command, int address, uint8_t dataHigh, uint8_t dataLow) {
    const QByteArray r = OwnRequest(command, address, (dataHigh << 8) | dataLow);
    std::copy(r.begin(), r.end(), OwnSendBuffer.begin());
}

void OwnLink::OwnExchange() {
    const QByteArray request(reinterpret_cast<const char*>(OwnSendBuffer.data()), own::kRequestLength);

    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // A late answer to an earlier request must not be taken for this one's.
        port_.discardInput();
        port_.write(request);
        clock_.Wait(timing_.OwnAnswerSeconds);
        const int waiting = port_.bytesWaiting();
        OwnReceiveBuffer = port_.readAll();
        const int received = std::min<int>(waiting, static_cast<int>(OwnReceiveBuffer.size()));
        if (received == 0) {
            LastResult = kResultNoResponse;
        } else if (OwnAnswerIsGood(OwnReceiveBuffer.left(received))) {
            LastResult = kResultGood;
            return;
        } else {
            LastResult = kResultBadCrc;
        }
        AwaitQuietLine(port_, clock_, timing_, timing_.OwnAnswerSeconds);
    }
}

} // namespace wnk
