#pragma once

#include "model/StationTable.h"

#include <string_view>

namespace wnk {

// Index of the first parameter whose Code equals code exactly (case-sensitive),
// or LastIndex + 1 when there is none.
int FindParamByCode(const StationRecord& station, std::string_view code);
// Index of the first parameter whose right-trimmed Name equals the right-trimmed
// name, or LastIndex + 1.
int FindParamByName(const StationRecord& station, std::string_view name);

// True when index names a parameter of the table (0..LastIndex, inside Params).
inline bool IsParamIndex(const StationRecord& station, int index) {
    return index >= 0 && index < station.paramLimit();
}

} // namespace wnk
