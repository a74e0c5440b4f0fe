/*
 * Draws the progress window as one line on the error stream, redrawn in place with a carriage
 * return and an erase-to-end code. load resets label and pace once per load/unload cycle, and
 * setPace starts a clock timer whose ticks advance the pace. setWork, setLabel and tick draw only
 * after show, and draw writes nothing when the view is disabled. finish erases the line only when
 * something was drawn, and unload and the destructor both call it.
 */
#include "cli/CliProgress.h"

#include "comm/Clock.h"

#include <algorithm>

namespace wnk::cli {

namespace {
const QString kDefaultLabel = QStringLiteral("Wait a minute");
}

QString ProgressLine(const QString& label, int value, int width) {
    const int v = std::clamp(value, 0, ProgressBarPace::kMaximum);
    // Integer division rounds the bar down: at width 30, a value one third of kMaximum fills 10
    // marks, and values outside 0..kMaximum are clamped first.
    const int filled = v * width / ProgressBarPace::kMaximum;
    return QStringLiteral("%1 [%2%3] %4%")
        .arg(label, QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char('-')))
        .arg(v * 100 / ProgressBarPace::kMaximum, 3);
}

CliProgress::CliProgress(Clock& clock, QTextStream& out, bool enabled)
    : clock_(clock), out_(out), enabled_(enabled) {}

CliProgress::~CliProgress() {
    finish();
}

void CliProgress::load() {
    if (loaded_) return;
    loaded_ = true;
    label_ = kDefaultLabel;
    pace_ = ProgressBarPace{};
    stepTag_.clear();
}

void CliProgress::setPace(int intervalMs, const QString& stepTag) {
    stepTag_ = stepTag;
    if (!enabled_) return;
    if (!timer_) timer_ = clock_.createTimer([this] { tick(); });
    timer_->setInterval(intervalMs);
}

void CliProgress::setWork(int done, int total) {
    const int before = pace_.value;
    pace_.work(done, total);
    if (shown_ && pace_.value != before) draw(label_, pace_.value);
}

void CliProgress::setLabel(const QString& text) {
    label_ = text;
    if (shown_) draw(label_, pace_.value);
}

void CliProgress::show() {
    shown_ = true;
    draw(label_, pace_.value);
}

void CliProgress::unload() {
    if (timer_) timer_->setInterval(0);
    finish();
    loaded_ = false;
    shown_ = false;
}

void CliProgress::tick() {
    if (!shown_) return;
    pace_.tick(stepTag_);
    draw(label_, pace_.value);
}

void CliProgress::draw(const QString& label, int value) {
    if (!enabled_) return;
    out_ << '\r' << ProgressLine(label, value) << "\x1b[K" << Qt::flush;
    drawn_ = true;
}

void CliProgress::finish() {
    if (!drawn_) return;
    // The bar's line is cleared so that the next message starts on a clean line.
    out_ << "\r\x1b[K" << Qt::flush;
    drawn_ = false;
}

} // namespace wnk::cli
