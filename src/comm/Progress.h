#pragma once

#include <QString>

namespace wnk {

// The progress window as the dispatchers drive it. load() creates the window
// with its defaults ("Wait a minute", bar at 0, Break shown) unless it exists;
// unload() closes it.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void load() = 0;
    // Timer interval in ms and the step per tick as decimal text (the timer's tag).
    virtual void setPace(int intervalMs, const QString& stepTag) = 0;
    // Instead of a pace: the bar shows done of total units of work, full only
    // when all is done, never going back while loaded.
    virtual void setWork(int done, int total) = 0;
    virtual void setBreakVisible(bool visible) = 0;
    virtual void setLabel(const QString& text) = 0;
    virtual void show() = 0;
    virtual void unload() = 0;
};

// For the command line and tests that do not look at progress.
class NoProgress : public ProgressView {
public:
    void load() override {}
    void setPace(int, const QString&) override {}
    void setWork(int, int) override {}
    void setBreakVisible(bool) override {}
    void setLabel(const QString&) override {}
    void show() override {}
    void unload() override {}
};

// The bar's pace: 0..1000, growing by the tag rounded at every tick, never back.
struct ProgressBarPace {
    static constexpr int kMaximum = 1000;
    int value = 0;
    void tick(const QString& stepTag);
    // The bar at done of total, never back.
    void work(int done, int total);
};

// A step as the tag text the callers store (15 significant digits).
QString PaceTag(double step);

} // namespace wnk
