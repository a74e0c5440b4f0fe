/*
 * Shows a non-modal box over the main window that asks the user to confirm the communication
 * conditions, then runs the connection check through the application context. Its signals tell the
 * main window what to do: waiting on each showing or activation, editorWanted and connected from
 * the outcome of OK, and endWanted after the quit question. Escape and a window close both go
 * through the same END question.
 */
#include "ui/ConnectionDialog.h"

#include "app/AppContext.h"
#include "app/StartupSequence.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace wnk::ui {

ConnectionDialog::ConnectionDialog(AppContext& app, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), app_(app) {
    setObjectName(QStringLiteral("frmVerSel"));
    setWindowTitle(QStringLiteral("Setkeeper"));
    setModal(false);

    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape2"));
    shape->setFrameShape(QFrame::Box);
    shape->setFrameShadow(QFrame::Sunken);
    // The text depends on the ModbusMode setting.
    label_ = new QLabel(app_.settings.ModbusMode ? QStringLiteral("Confirm communication conditions")
                                                 : app_.message(msg::OwnConnection),
                        shape);
    label_->setObjectName(QStringLiteral("Label1"));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    QFont f = label_->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label_->setFont(f);
    auto* inner = new QVBoxLayout(shape);
    inner->setContentsMargins(18, 18, 18, 18);
    inner->addWidget(label_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Command1"));
    ok_->setDefault(true);
    // The filter lets F12 on OK set ForceLoad; see eventFilter.
    ok_->installEventFilter(this);
    end_ = new QPushButton(QStringLiteral("END"), this);
    end_->setObjectName(QStringLiteral("Command2"));
    connect(ok_, &QPushButton::clicked, this, &ConnectionDialog::confirm);
    connect(end_, &QPushButton::clicked, this, &ConnectionDialog::end);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(end_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(shape, 1);
    layout->addLayout(buttons);
    setMinimumWidth(380);
}

void ConnectionDialog::place() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect area = s->geometry();
    // The larger of the frame size and the size hint, so the placement allows at least the size
    // the layout asks for.
    const QSize size = frameGeometry().size().expandedTo(sizeHint());
    // Centred across, with 3/10 of the free height above: on a 1080-pixel screen, a 300-pixel
    // dialog gets its top (1080 - 300) * 3 / 10 = 234 pixels down.
    move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) * 3 / 10);
}

void ConnectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    place();
    emit waiting();
}

bool ConnectionDialog::event(QEvent* event) {
    // Each return to the front emits waiting again, not only the first showing.
    if (event->type() == QEvent::WindowActivate) emit waiting();
    return QDialog::event(event);
}

bool ConnectionDialog::eventFilter(QObject* watched, QEvent* event) {
    // F12 held on OK loads the map even when the controller stays silent.
    if (watched == ok_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
            // ForceLoad is true only while F12 is held. Auto-repeats are skipped, and the key is
            // consumed so the button never sees it.
            app_.settings.ForceLoad = event->type() == QEvent::KeyPress;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ConnectionDialog::confirm() {
    if (confirming_) return;
    // confirming_ keeps a second run from starting while ConfirmConnection is still running.
    confirming_ = true;
    setEnabled(false); // no second OK while the controller is asked
    const ConnectionOutcome outcome = ConfirmConnection(app_);
    setEnabled(true);
    confirming_ = false;
    // The dialog hides before editorWanted is emitted. connected follows its own flag, so menus
    // can be enabled without the editor opening.
    if (outcome.openEditor) {
        hide();
        emit editorWanted();
    }
    if (outcome.enableMenus) emit connected();
}

void ConnectionDialog::end() {
    // A No answer leaves the dialog up.
    if (app_.showMessage(msg::Quit, Buttons::YesNo) == kAnswerNo) return;
    emit endWanted();
}

void ConnectionDialog::closeEvent(QCloseEvent* event) {
    // The dialog has no close box; a close from elsewhere (Alt+F4) is END.
    event->ignore();
    end();
}

void ConnectionDialog::reject() {
    // Escape comes here, so it asks the END question instead of closing the dialog.
    end();
}

} // namespace wnk::ui
