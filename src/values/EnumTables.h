#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace wnk {

constexpr int kEnumTableCount = 32;

// The texts of enumeration table displayKind (entry k for raw value k); empty for
// a display kind without a table (32 and above).
const QStringList& EnumTable(int displayKind);

// The text for a raw value: " " for a display kind without a table; a value that
// has no entry in its table is shown as its decimal number, so that the engineer
// still sees what the controller holds.
QString EnumText(int displayKind, int32_t value);

} // namespace wnk
