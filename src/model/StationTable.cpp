/*
 * Resets station records to defaults and numbers them 1..255; Stations builds its heap table
 * already cleared.
 */
#include "model/StationTable.h"

namespace wnk {

void ClearStationTable(StationTable& table) {
    for (auto& station : table) station = StationRecord{};
    for (int i = 0; i < kStationCount - 1; ++i) table[i].StationNo = static_cast<int16_t>(i + 1);
}

Stations::Stations() : table_(std::make_unique<StationTable>()) {
    ClearStationTable(*table_);
}

} // namespace wnk
