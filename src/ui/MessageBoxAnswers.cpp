/*
 * Shows a modal QMessageBox for a Prompt and turns the clicked button into the program's answer
 * codes. DialogOwner picks the box's parent window. KeepInFront makes the box stay on top when any
 * visible program window stays on top, so the box is not hidden behind it.
 */
#include "ui/MessageBoxAnswers.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>

namespace wnk::ui {

namespace {

// Exclamation maps to Qt's Warning icon; any unlisted value shows no icon.
QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QWidget* DialogOwner(QWidget* fallback) {
    // Between two boxes the window system may not have handed the activation on
    // yet: then no window is active, and the fallback owns the box.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow(), fallback})
        if (w && w->isVisible()) return w->window();
    return nullptr;
}

bool ProgramWindowOnTop() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        // Only ordinary windows and dialogs count; tool windows and popups with the flag do not.
        const Qt::WindowType type = w->windowType();
        return (type == Qt::Window || type == Qt::Dialog) && w->isVisible() &&
               w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

void KeepInFront(QWidget* dialog) {
    // Set before the box is shown, so the flag is in place when it appears.
    if (ProgramWindowOnTop()) dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

int MessageBoxAnswers::ask(const Prompt& prompt) {
    QMessageBox box(boxIcon(prompt.icon), prompt.title.isEmpty() ? kDefaultBoxTitle : prompt.title,
                    prompt.text, QMessageBox::NoButton, DialogOwner(main_));
    if (!prompt.detail.isEmpty()) box.setInformativeText(prompt.detail);
    KeepInFront(&box);
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (prompt.buttons) {
    case Buttons::Ok:
        buttons = {QMessageBox::Ok};
        escape = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        buttons = {QMessageBox::Ok, QMessageBox::Cancel};
        escape = QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        buttons = {QMessageBox::Yes, QMessageBox::No};
        escape = QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        escape = QMessageBox::Cancel;
        break;
    }
    for (auto b : buttons) box.addButton(b);
    // The first button is the default: Ok or Yes.
    box.setDefaultButton(buttons.first());
    box.setEscapeButton(box.button(escape));
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
        return kAnswerOk;
    case QMessageBox::Cancel:
        return kAnswerCancel;
    case QMessageBox::Yes:
        return kAnswerYes;
    case QMessageBox::No:
        return kAnswerNo;
    default:
        break;
    }
    // When the clicked button maps to none of the four, the answer falls back to Ok for an Ok box,
    // No for Yes/No, and Cancel otherwise.
    return prompt.buttons == Buttons::Ok ? kAnswerOk
                                         : (prompt.buttons == Buttons::YesNo ? kAnswerNo : kAnswerCancel);
}

} // namespace wnk::ui
