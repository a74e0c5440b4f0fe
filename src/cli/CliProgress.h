#pragma once

// The progress window on a terminal: one line on standard error that the
// window's paced bar redraws. Nothing is drawn when standard error is no
// terminal (a log file should not fill with bars).

#include "comm/Progress.h"

#include <QString>
#include <QTextStream>

#include <memory>

namespace wnk {
class Clock;
class Timer;
} // namespace wnk

namespace wnk::cli {

// The bar as text: "label [#####-----]  50%".
QString ProgressLine(const QString& label, int value, int width = 30);

class CliProgress : public ProgressView {
public:
    CliProgress(Clock& clock, QTextStream& out, bool enabled);
    ~CliProgress() override;

    void load() override;
    void setPace(int intervalMs, const QString& stepTag) override;
    void setWork(int done, int total) override;
    void setBreakVisible(bool) override {}
    void setLabel(const QString& text) override;
    void show() override;
    void unload() override;

    // For the multi-station run, which paces its own bar.
    void draw(const QString& label, int value);
    void finish();

private:
    void tick();

    Clock& clock_;
    QTextStream& out_;
    bool enabled_;
    bool loaded_ = false;
    bool shown_ = false;
    bool drawn_ = false;
    QString label_;
    QString stepTag_;
    ProgressBarPace pace_;
    std::unique_ptr<Timer> timer_;
};

} // namespace wnk::cli
