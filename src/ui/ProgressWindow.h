#pragma once

#include "comm/Progress.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace wnk {
class AppContext;
class Timer;
} // namespace wnk

namespace wnk::ui {

// frmMess, "Communication": tells the user to wait while a transfer runs. The bar
// is a time-based indication at the pace the dispatcher sets, or in fast
// transfers the work done; Break only raises
// BreakRequested, the transfer decides when to act on it.
class ProgressWindow : public ProgressView {
public:
    explicit ProgressWindow(AppContext& app);
    ~ProgressWindow() override;

    void load() override;
    void setPace(int intervalMs, const QString& stepTag) override;
    void setWork(int done, int total) override;
    void setBreakVisible(bool visible) override;
    void setLabel(const QString& text) override;
    void show() override;
    void unload() override;

    // The window while it is loaded, for tests and for the frame's window order.
    QWidget* window() const;
    // The main window, in front of which the window manager keeps this one.
    void setOwner(QWidget* owner) { owner_ = owner; }

private:
    class Form;
    void tick();

    AppContext& app_;
    QPointer<Form> form_;
    QPointer<QWidget> owner_;
    std::unique_ptr<Timer> timer2_;
    ProgressBarPace pace_;
    QString stepTag_;
};

} // namespace wnk::ui
