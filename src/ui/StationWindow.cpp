/*
 * Lets the user pick a station number from 1 to 255 in an editable combo box. readStation passes
 * the text to SelectStation, either from OK or from Enter in the combo's edit field. A key filter
 * on that field lets only digits through. Success emits stationTaken, and emits connectionWanted
 * only when OK was used while no definitions are loaded.
 */
#include "ui/StationWindow.h"

#include "app/AppContext.h"
#include "app/LinkSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wnk::ui {

StationWindow::StationWindow(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("frmSTNO2"));
    setWindowTitle(QStringLiteral("Station No. selection"));

    auto* label = new QLabel(QStringLiteral("Station No."), this);
    label->setObjectName(QStringLiteral("Label2"));
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("Combo1"));
    combo_->setEditable(true);
    // Typed numbers are read but never added to the list, which stays exactly 1 to 255.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setMaxVisibleItems(16);
    for (int n = 1; n <= 255; ++n) combo_->addItem(QString::number(n));
    // The combo shows stations one-based, so CurrentStation 0 shows as "1".
    combo_->setEditText(QString::number(app_.stations().CurrentStation + 1));
    // Filtering the line edit catches Enter and typed keys before the combo handles them.
    combo_->lineEdit()->installEventFilter(this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("Command1"));
    connect(ok_, &QPushButton::clicked, this, [this] { readStation(true); });

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setHorizontalSpacing(12);
    layout->addWidget(label, 0, 0);
    layout->addWidget(combo_, 0, 1);
    layout->addWidget(ok_, 1, 1, Qt::AlignRight);
    combo_->setMinimumWidth(110);
}

// A rejected entry resets the text to "1" and emits nothing.
void StationWindow::readStation(bool fromOk) {
    if (!SelectStation(app_, combo_->currentText(), fromOk)) {
        combo_->setEditText(QStringLiteral("1"));
        return;
    }
    emit stationTaken();
    // Enter passes fromOk false, so it never asks for a connection.
    if (fromOk && !app_.settings.DefinitionsLoaded) emit connectionWanted();
}

bool StationWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == combo_->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            readStation(false);
            return true;
        }
        // Typed characters: digits and backspace only. Keys that type nothing
        // (arrows, Tab, Delete) keep their usual meaning.
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Tab ||
            key->key() == Qt::Key_Backtab)
            return false;
        if (text.isEmpty()) return false;
        // Returning true swallows the key: "7" passes, while "a" or a key that types several
        // characters is dropped.
        return !(text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace wnk::ui
