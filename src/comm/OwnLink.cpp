/*
 * Builds one own-protocol request into OwnSendBuffer and exchanges it through the pacer up to
 * kAttempts times, leaving the answer in OwnReceiveBuffer and the outcome in LastResult for the
 * engine to read.
 */
#include "comm/OwnLink.h"

#include <algorithm>

namespace wnk {

void OwnLink::setRequest(uint8_t command, int address, uint8_t dataHigh, uint8_t dataLow) {
    // The two data bytes join into one word, high byte first: 0x12 and 0x34 make 0x1234.
    const QByteArray r = OwnRequest(command, address, (dataHigh << 8) | dataLow);
    std::copy(r.begin(), r.end(), OwnSendBuffer.begin());
}

void OwnLink::OwnExchange() {
    const QByteArray request(reinterpret_cast<const char*>(OwnSendBuffer.data()), own::kRequestLength);

    const double answerSeconds = pacer_.timing().OwnAnswerSeconds;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        pacer_.send(request);
        OwnReceiveBuffer = pacer_.receive(answerSeconds, false, own::kAnswerLength,
                                          [](const QByteArray& b) { return OwnAnswerIsGood(b); });
        // Anything received that is not a good answer, a short one included, is reported as
        // kResultBadCrc.
        if (OwnReceiveBuffer.isEmpty()) {
            LastResult = kResultNoResponse;
        } else if (OwnAnswerIsGood(OwnReceiveBuffer)) {
            LastResult = kResultGood;
            return;
        } else {
            LastResult = kResultBadCrc;
        }
        // A closed line is not retried; otherwise the line must go quiet first, so a late answer
        // is not taken for the next one.
        if (!pacer_.lineOpen()) return;
        pacer_.awaitQuiet(answerSeconds);
    }
}

} // namespace wnk
