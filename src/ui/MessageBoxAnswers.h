#pragma once

#include "files/UserAnswers.h"

#include <QPointer>
#include <QWidget>

namespace wnk::ui {

inline const QString kDefaultBoxTitle = QStringLiteral("WNK Setkeeper");

// The window a new box or dialog belongs to: the modal dialog in front, else the
// active window, else the fallback (the main window). A hidden window owns
// nothing. A box shown without an owner is placed by the window manager like any
// other window and can open behind the program's windows.
QWidget* DialogOwner(QWidget* fallback);

// True while one of the program's windows is kept above all others (the main
// window and the progress window during a download). A box or dialog shown then
// must be kept on top as well, or it opens behind them.
bool ProgramWindowOnTop();

// Gives a box or dialog about to be shown the topmost state that keeps it in
// front of its owner.
void KeepInFront(QWidget* dialog);

// The window program's answers: a message box per prompt, in front of the window
// it belongs to.
class MessageBoxAnswers : public UserAnswers {
public:
    int ask(const Prompt& prompt) override;

    // The owner of boxes shown while no window of the program is active.
    void setMainWindow(QWidget* main) { main_ = main; }

private:
    QPointer<QWidget> main_;
};

} // namespace wnk::ui
