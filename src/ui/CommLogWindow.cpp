/*
 * Shows the communication log in a dock. The entries already kept are listed when the window is
 * built, and each new one arrives through a listener the log calls. Pause and Clear act on the log
 * itself, and Clear also empties the view. Save writes the log's own text atomically, and the
 * listener is removed on destruction.
 */
#include "ui/CommLogWindow.h"

#include "files/AtomicFile.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace wnk::ui {

namespace {
// The fields before the bytes: a block's bytes run off the right edge.
QString viewLine(const CommLogEntry& e) {
    // Notes and entries without text use the log's own line. Otherwise the head is built from time
    // and kind alone, then comes the text, then the bytes as upper-case hex split by spaces: bytes
    // 0x01 0x03 end the line as 01 03.
    if (e.kind == CommLogEntry::Kind::Note || e.text.isEmpty()) return CommLogLine(e);
    const QString head = CommLogLine({e.us, e.kind, {}, {}});
    return QStringLiteral("%1%2  | %3").arg(head, e.text, QString::fromLatin1(e.bytes.toHex(' ').toUpper()));
}
} // namespace

CommLogWindow::CommLogWindow(CommLog& log, QWidget* parent)
    : QDockWidget(QStringLiteral("Communication log"), parent), log_(log) {
    setObjectName(QStringLiteral("dockCommLog"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QHBoxLayout;
    pause_ = new QToolButton(body);
    pause_->setObjectName(QStringLiteral("cmdLogPause"));
    pause_->setText(QStringLiteral("&Pause"));
    pause_->setCheckable(true);
    auto* clearButton = new QToolButton(body);
    clearButton->setObjectName(QStringLiteral("cmdLogClear"));
    clearButton->setText(QStringLiteral("C&lear"));
    auto* save = new QToolButton(body);
    save->setObjectName(QStringLiteral("cmdLogSave"));
    save->setText(QStringLiteral("&Save..."));
    buttons->addWidget(pause_);
    buttons->addWidget(clearButton);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addLayout(buttons);

    text_ = new QPlainTextEdit(body);
    text_->setObjectName(QStringLiteral("txtCommLog"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The view keeps no more than the log does.
    text_->setMaximumBlockCount(log_.capacity());
    layout->addWidget(text_);
    setWidget(body);

    // Kept entries are listed before the listener is set, so none is shown twice.
    for (const CommLogEntry& e : log_.entries()) text_->appendPlainText(viewLine(e));
    log_.setListener([this](const CommLogEntry& e) { text_->appendPlainText(viewLine(e)); });
    connect(pause_, &QToolButton::toggled, this, &CommLogWindow::setPaused);
    connect(clearButton, &QToolButton::clicked, this, &CommLogWindow::clear);
    connect(save, &QToolButton::clicked, this, &CommLogWindow::saveAs);
}

CommLogWindow::~CommLogWindow() {
    // Removed so the log never calls into a destroyed window.
    log_.setListener({});
}

QString CommLogWindow::shownText() const {
    return text_->toPlainText();
}

void CommLogWindow::setPaused(bool paused) {
    log_.setPaused(paused);
    // Sets the button only when it differs, so a call from code keeps the button in step without
    // toggling it again.
    if (pause_->isChecked() != paused) pause_->setChecked(paused);
}

void CommLogWindow::clear() {
    log_.clear();
    text_->clear();
}

bool CommLogWindow::saveAs() {
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save communication log"), QString(),
                                     QStringLiteral("Log files (*.log);;Text files (*.txt)"));
    // An empty name means the dialog was cancelled: false, with no warning.
    if (path.isEmpty()) return false;
    if (saveTo(path)) return true;
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Cannot write %1.").arg(path));
    return false;
}

bool CommLogWindow::saveTo(const QString& path) {
    // Writes the log's own text as UTF-8, not the lines shown, whose bytes are laid out
    // differently.
    return WriteFileAtomically(path, log_.text().toUtf8());
}

} // namespace wnk::ui
