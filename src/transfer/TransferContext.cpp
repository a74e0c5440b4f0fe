/*
 * In fast timing, serves a raised request at once, then processes clock events until the flag
 * drops.
 */
#include "transfer/TransferContext.h"

#include "comm/Clock.h"

namespace wnk {

void TransferContext::serveAtOnce() {
    if (line.Timing.ServeAtOnce && serveRequests) serveRequests();
}

void TransferContext::waitWhile(const bool& flag) {
    if (flag) serveAtOnce();
    while (flag) clock_.processEvents();
}

} // namespace wnk
