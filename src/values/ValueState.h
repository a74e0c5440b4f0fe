#pragma once

#include <cstdint>

namespace wnk {

// Results of the last limit check, read by the caller right after the call, and
// the flag that tells the parser an SV set value is being committed.
struct ValueState {
    // 0 within limits, 1 limited at the low side, 2 at the high side.
    uint8_t LimitFlag = 0;
    // The value the last limit check delivered.
    int32_t LimitedValue = 0;
    // 1 while the editor commits an SV code ("FNSV", "SV=1".."SV16"), else 0.
    uint8_t EditingSvValue = 0;
};

} // namespace wnk
