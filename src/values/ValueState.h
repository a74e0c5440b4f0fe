#pragma once

#include <cstdint>

namespace wnk {

// The flag that tells the parser an SV set value is being committed.
struct ValueState {
    // 1 while the editor commits an SV code ("FNSV", "SV=1".."SV16"), else 0.
    uint8_t EditingSvValue = 0;
};

} // namespace wnk
