#include "ui/ProgressWindow.h"

#include "app/AppContext.h"
#include "comm/Clock.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace wnk::ui {

// A window of its own, not a child of the main window: the main window is
// disabled while a transfer runs, and Break must stay usable. It has no close
// box: Break (or Escape) is the one way to stop, and the window goes when the
// transfer ends.
class ProgressWindow::Form : public QWidget {
public:
    explicit Form(ProgressWindow& owner)
        : QWidget(nullptr,
                  Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          owner_(owner) {
        setObjectName(QStringLiteral("frmMess"));
        setWindowTitle(QStringLiteral("Communication"));
        setAttribute(Qt::WA_DeleteOnClose);

        auto* shape = new QFrame(this);
        shape->setObjectName(QStringLiteral("Shape1"));
        shape->setFrameShape(QFrame::StyledPanel);
        auto* inner = new QVBoxLayout(shape);
        label = new QLabel(QStringLiteral("Wait a minute"), shape);
        label->setObjectName(QStringLiteral("Label1"));
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        f.setBold(true);
        label->setFont(f);
        bar = new QProgressBar(shape);
        bar->setObjectName(QStringLiteral("ProgressBar1"));
        bar->setRange(0, ProgressBarPace::kMaximum);
        bar->setValue(0);
        bar->setTextVisible(false);
        inner->addWidget(label);
        inner->addWidget(bar);

        breakButton = new QPushButton(QStringLiteral("Break"), this);
        breakButton->setObjectName(QStringLiteral("Command3"));
        QObject::connect(breakButton, &QPushButton::clicked,
                         [this] { owner_.app_.comm.BreakRequested = true; });

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(shape);
        layout->addWidget(breakButton, 0, Qt::AlignHCenter);
        setMinimumWidth(340);
    }

    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* breakButton = nullptr;
    bool unloading = false;

    // Break, when the operation offers it (a fix does not).
    void requestBreak() {
        if (breakButton->isVisible()) breakButton->click();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            requestBreak();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override {
        // A close from the window manager while the transfer runs asks to stop
        // it; the window itself stays until the transfer has ended.
        if (!unloading) {
            event->ignore();
            requestBreak();
            return;
        }
        owner_.app_.window().setMainWindowTopmost(false);
        event->accept();
    }

private:
    ProgressWindow& owner_;
};

ProgressWindow::ProgressWindow(AppContext& app) : app_(app) {}

QWidget* ProgressWindow::window() const {
    return form_.data();
}

ProgressWindow::~ProgressWindow() {
    timer2_.reset();
    delete form_.data();
}

void ProgressWindow::load() {
    if (form_) return;
    form_ = new Form(*this);
    pace_ = ProgressBarPace{};
    stepTag_.clear();
    timer2_ = app_.clock().createTimer([this] { tick(); });
}

void ProgressWindow::setPace(int intervalMs, const QString& stepTag) {
    load();
    stepTag_ = stepTag;
    timer2_->setInterval(intervalMs);
}

void ProgressWindow::setWork(int done, int total) {
    load();
    pace_.work(done, total);
    form_->bar->setValue(pace_.value);
}

void ProgressWindow::setBreakVisible(bool visible) {
    load();
    form_->breakButton->setVisible(visible);
}

void ProgressWindow::setLabel(const QString& text) {
    load();
    form_->label->setText(text);
}

void ProgressWindow::show() {
    load();
    // Both stay on top during a download; only as the main window's own (not
    // its child) does the window manager keep this one in front of it.
    if (owner_ && owner_->windowHandle()) {
        form_->winId();
        form_->windowHandle()->setTransientParent(owner_->windowHandle());
    }
    form_->show();
    form_->raise();
}

void ProgressWindow::unload() {
    timer2_.reset();
    // A Break that the ended operation did not ask about any more (it failed
    // first) must not stop the next one.
    app_.comm.BreakRequested = false;
    if (!form_) return;
    Form* form = form_;
    form_ = nullptr;
    form->unloading = true;
    form->close(); // deletes itself
}

void ProgressWindow::tick() {
    if (!form_) return;
    pace_.tick(stepTag_);
    form_->bar->setValue(pace_.value);
}

} // namespace wnk::ui
