#include "comm/Progress.h"

#include <algorithm>
#include <cmath>

namespace wnk {

void ProgressBarPace::tick(const QString& stepTag) {
    bool ok = false;
    const double step = stepTag.toDouble(&ok);
    const int s = ok ? static_cast<int>(std::lround(step)) : 0;
    value = (value + s > kMaximum) ? kMaximum : std::max(value, value + s);
}

QString PaceTag(double step) {
    return QString::number(step, 'g', 15);
}

} // namespace wnk
