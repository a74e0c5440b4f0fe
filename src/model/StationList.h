#pragma once

#include <QList>
#include <QString>

namespace wnk {

// "1,2,5-7": station numbers 1..255 in the order given, each once; empty on a
// malformed list (an empty element, a reversed range, a number out of range).
QList<int> ParseStationList(const QString& text);

} // namespace wnk
