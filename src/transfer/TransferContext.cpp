#include "transfer/TransferContext.h"

#include "comm/Clock.h"

namespace wnk {

void TransferContext::waitWhile(const bool& flag) {
    while (flag) clock_.processEvents();
}

} // namespace wnk
