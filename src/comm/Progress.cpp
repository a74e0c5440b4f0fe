/*
 * Keeps a progress bar value that only grows and stops at kMaximum, advanced either by a step
 * carried as text (tick, with PaceTag writing that text) or by a done-of-total share (work).
 */
#include "comm/Progress.h"

#include <algorithm>
#include <cmath>

namespace wnk {

void ProgressBarPace::tick(const QString& stepTag) {
    bool ok = false;
    const double step = stepTag.toDouble(&ok);
    // A tag that does not parse adds nothing.
    const int s = ok ? static_cast<int>(std::lround(step)) : 0;
    // A negative step is ignored through std::max, and a step that would pass the top sets the
    // value to kMaximum.
    value = (value + s > kMaximum) ? kMaximum : std::max(value, value + s);
}

void ProgressBarPace::work(int done, int total) {
    if (total <= 0) return;
    // done is clamped to 0..total first, so 12 of 10 counts as 10 of 10; the 64-bit product cannot
    // overflow.
    const qint64 v = qint64(std::clamp(done, 0, total)) * kMaximum / total;
    value = std::max(value, static_cast<int>(v));
}

QString PaceTag(double step) {
    return QString::number(step, 'g', 15);
}

} // namespace wnk
