/*
 * Parses a list such as "3,1-2,3" into 3, 1, 2. Each comma element is a number or a from-to range,
 * repeats are dropped in first-seen order, and any bad element empties the whole result.
 */
#include "model/StationList.h"

#include <QStringList>

namespace wnk {

QList<int> ParseStationList(const QString& text) {
    QList<int> out;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QStringList range = part.split(QLatin1Char('-'));
        if (range.size() > 2) return {};
        bool ok1 = false;
        bool ok2 = true;
        const int from = range[0].trimmed().toInt(&ok1);
        const int to = range.size() == 2 ? range[1].trimmed().toInt(&ok2) : from;
        // An empty element or range end fails toInt, so "1,,2" and "1-" both give an empty list.
        if (!ok1 || !ok2 || from < 1 || to > 255 || from > to) return {};
        for (int n = from; n <= to; ++n)
            if (!out.contains(n)) out.append(n);
    }
    return out;
}

} // namespace wnk
