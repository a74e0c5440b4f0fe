#pragma once

#include "comm/CommLog.h"

#include <QDockWidget>

class QPlainTextEdit;
class QToolButton;

namespace wnk::ui {

// View > Communication log: the lines of the communication log as they come,
// with Pause, Clear and Save. Shows the log; the log itself keeps the lines.
class CommLogWindow : public QDockWidget {
    Q_OBJECT
public:
    CommLogWindow(CommLog& log, QWidget* parent = nullptr);
    ~CommLogWindow() override;

    QString shownText() const;

public Q_SLOTS:
    void setPaused(bool paused);
    void clear();
    // Asks for a file name; false when none was given or it could not be written.
    bool saveAs();
    bool saveTo(const QString& path);

private:
    CommLog& log_;
    QPlainTextEdit* text_;
    QToolButton* pause_;
};

} // namespace wnk::ui
