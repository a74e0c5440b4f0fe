/*
 * Implements the editor core's surface over the form's real Qt widgets. Each call maps a
 * ControlRef through the form's widget table to one widget, casts it to the Qt class that its
 * control array was built with, and reads or writes that widget. Writes from the core go through
 * setText, setListIndex and setChecked: they tell the form through valuesShown and block the
 * widget's signals, so the form does not forward them as user edits. Moves the form makes on its
 * own, such as disabling or turning a page, raise the form's busy_ counter, and acceptsEvents is
 * false while it is above zero. Backgrounds are kept per control in colours_, so reading one gives
 * back exactly the value that was written.
 */
#include "ui/EditorFormSurface.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

namespace wnk::ui {

using editor::ControlArray;
using editor::ControlRef;
using editor::Rgb;

namespace {

// Builds an opaque colour from the three channels; toRgb reads the same three channels back, so a
// round trip keeps the value.
QColor toColour(Rgb c) {
    return QColor(c.r, c.g, c.b);
}
Rgb toRgb(const QColor& c) {
    return Rgb{c.red(), c.green(), c.blue()};
}

// The four arrays whose widgets text() and setText() cast to QLineEdit; their background is
// painted from the Base role.
bool isTextField(ControlArray a) {
    return a == ControlArray::Text1 || a == ControlArray::TimeH || a == ControlArray::TimeM ||
           a == ControlArray::Pilc;
}

// The palette role that shows a control's background.
QPalette::ColorRole BackgroundRoleOf(ControlArray a) {
    // Matches paintBackground, so that backColour reads an unset background from the same role
    // that paintBackground would write.
    if (isTextField(a)) return QPalette::Base;
    if (a == ControlArray::Combo1) return QPalette::Button;
    return QPalette::Window;
}

} // namespace

// Mouse events pass through to the label underneath. The widget is opaque because paintEvent fills
// its whole rectangle, so Qt need not paint the parent below it first.
ChangeMarkShape::ChangeMarkShape(QWidget* parent, QLabel* label) : QWidget(parent), label_(label) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChangeMarkShape::setFill(const QColor& colour) {
    // Repaints only on a real change, because the core may write the same colour to every row in a
    // pass.
    if (fill_ == colour) return;
    fill_ = colour;
    update();
}

// Fills the rectangle, then draws the label's text in white with the label's font and alignment.
// The mark covers the label and shows the same code; without a label only the fill is drawn.
void ChangeMarkShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (!label_) return;
    p.setPen(Qt::white);
    p.setFont(label_->font());
    p.drawText(rect(), int(label_->alignment()), label_->text());
}

// Gives each array one colour slot per widget so that colourSlot can index by control index. The
// form's widget table must already be filled when this runs, or the slot vectors stay empty.
WNK00Form1::Surface::Surface(WNK00Form1& form) : form_(form) {
    for (std::size_t a = 0; a < colours_.size(); ++a) colours_[a].resize(form_.widgets_[a].size());
}

QString WNK00Form1::Surface::formTag() const {
    return form_.property("Tag").toString();
}

QString WNK00Form1::Surface::caption() const {
    return form_.windowTitle();
}

void WNK00Form1::Surface::setCaption(const QString& caption) {
    form_.setWindowTitle(caption);
}

// Does nothing when the form is already in the wanted state. Otherwise busy_ stays raised across
// both branches, so the focus loss caused by disabling and the focus gain caused by restoring are
// not forwarded as edits.
void WNK00Form1::Surface::setFormEnabled(bool enabled) {
    if (form_.isEnabled() == enabled) return;
    // Disabling takes the focus away from the control that has it; the user gets
    // it back afterwards. Neither move is an edit of the user's.
    ++form_.busy_;
    if (!enabled) {
        focusBeforeDisable_ = form_.focusWidget();
        form_.setEnabled(false);
    } else {
        form_.setEnabled(true);
        // The earlier focus widget is held through a QPointer, so it is skipped if it was
        // destroyed, hidden or disabled in the meantime.
        if (focusBeforeDisable_ && focusBeforeDisable_->isVisible() && focusBeforeDisable_->isEnabled())
            focusBeforeDisable_->setFocus(Qt::OtherFocusReason);
        focusBeforeDisable_ = nullptr;
    }
    --form_.busy_;
}

bool WNK00Form1::Surface::isPageVisible(int page) const {
    // A page index outside the tab strip reads as not visible instead of failing.
    return page >= 0 && page < form_.tabs_->count() && form_.tabs_->isTabVisible(page);
}

void WNK00Form1::Surface::setPageVisible(int page, bool visible) {
    // Out-of-range pages are ignored, and the tab is touched only when its visibility really
    // changes.
    if (page < 0 || page >= form_.tabs_->count() || form_.tabs_->isTabVisible(page) == visible) return;
    form_.tabs_->setTabVisible(page, visible);
}

int WNK00Form1::Surface::count(ControlArray array) const {
    // The number of widget slots the form built for the array; a slot may still hold no widget, so
    // exists() is the test for one control.
    return static_cast<int>(form_.widgets_[static_cast<std::size_t>(array)].size());
}

bool WNK00Form1::Surface::exists(ControlRef c) const {
    return at(c) != nullptr;
}

QString WNK00Form1::Surface::tag(ControlRef c) const {
    // Tags are fixed by the layout; reading them is the hottest call of a whole-form pass.
    const editor::ControlLayout* l = at(c) ? form_.layout_.control(c.array, c.index) : nullptr;
    // An empty tag means the control has no widget or no layout entry.
    return l ? l->tag : QString();
}

QString WNK00Form1::Surface::text(ControlRef c) const {
    // The casts in the switch rely on the form having built each array with exactly the widget
    // class named there.
    QWidget* w = at(c);
    if (!w) return {};
    switch (c.array) {
    case ControlArray::Text1:
    case ControlArray::TimeH:
    case ControlArray::TimeM:
    case ControlArray::Pilc:
        return static_cast<QLineEdit*>(w)->text();
    case ControlArray::Combo1:
        return static_cast<QComboBox*>(w)->currentText();
    case ControlArray::OnButton:
    case ControlArray::OffButton:
        return static_cast<QRadioButton*>(w)->text();
    case ControlArray::Frame2:
        return static_cast<QGroupBox*>(w)->title();
    case ControlArray::SSTab1: // the tab strip has no caption of its own
    case ControlArray::Frame1:
    case ControlArray::ChangMark:
        return {};
    case ControlArray::Block1Para:
    case ControlArray::LaRampUnitH:
    case ControlArray::LaRampUnitL:
    case ControlArray::LaDlyUnit:
    case ControlArray::Label1:
    case ControlArray::PilcT:
        return static_cast<QLabel*>(w)->text();
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}

void WNK00Form1::Surface::setText(ControlRef c, const QString& text) {
    QWidget* w = at(c);
    if (!w) return;
    // Called before any comparison, so a write that leaves the value unchanged still counts as a
    // value shown.
    form_.valuesShown();
    switch (c.array) {
    case ControlArray::Text1:
    case ControlArray::TimeH:
    case ControlArray::TimeM:
    case ControlArray::Pilc: {
        auto* e = static_cast<QLineEdit*>(w);
        // Keeps textChanged and similar signals from reaching the form while the core writes.
        const QSignalBlocker quiet(e);
        // The maximum length limits typing and pasting only: a text set here is
        // kept whole (setText cuts at the widget's limit), and a field showing a
        // longer text takes no more characters than it holds.
        const int designed = maxLength(c);
        // Example: designed length 8 and a 12-character text give a limit of 12, so setText keeps
        // all 12 characters. A later 5-character text gives max(8, 5) = 8. The field's 12 is above
        // 8, so nothing is raised; the text is set, and then the limit drops back to 8.
        const int limit = designed > 0 ? std::max(designed, static_cast<int>(text.size())) : e->maxLength();
        // The limit is raised before setText, so the widget's old limit cannot cut the new text.
        // It is lowered only after the text is in place.
        if (e->maxLength() < limit) e->setMaxLength(limit);
        if (e->text() != text) e->setText(text);
        if (e->maxLength() != limit) e->setMaxLength(limit);
        break;
    }
    case ControlArray::Combo1: {
        // A drop-down list takes a text only as the selection of an item that has it.
        const int found = static_cast<QComboBox*>(w)->findText(text, Qt::MatchExactly);
        // A text that no item has leaves the selection as it was and does not call valuesShown.
        if (found >= 0) setListIndex(c, found);
        break;
    }
    case ControlArray::OnButton:
    case ControlArray::OffButton:
        static_cast<QRadioButton*>(w)->setText(text);
        break;
    case ControlArray::Frame2:
        static_cast<QGroupBox*>(w)->setTitle(text);
        break;
    case ControlArray::Block1Para:
    case ControlArray::LaRampUnitH:
    case ControlArray::LaRampUnitL:
    case ControlArray::LaDlyUnit:
    case ControlArray::Label1:
    case ControlArray::PilcT: {
        auto* l = static_cast<QLabel*>(w);
        if (l->text() == text) break;
        l->setText(text);
        // The change mark over a code label repeats its caption.
        if (c.array == ControlArray::Block1Para)
            if (QWidget* mark = form_.widget(ControlArray::ChangMark, c.index)) mark->update();
        break;
    }
    case ControlArray::SSTab1:
    case ControlArray::Frame1:
    case ControlArray::ChangMark:
        break; // no caption of their own
    }
}

int WNK00Form1::Surface::listIndex(ControlRef c) const {
    // Reads -1 for a control that is not a combo box or has no widget.
    auto* box = qobject_cast<const QComboBox*>(at(c));
    return box ? box->currentIndex() : -1;
}

bool WNK00Form1::Surface::setListIndex(ControlRef c, int index) {
    auto* box = qobject_cast<QComboBox*>(at(c));
    // Accepts -1, which clears the selection, through count - 1. Any other index returns false
    // without calling valuesShown.
    if (!box || index < -1 || index >= box->count()) return false;
    form_.valuesShown();
    if (box->currentIndex() != index) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
    return true;
}

int WNK00Form1::Surface::listCount(ControlRef c) const {
    auto* box = qobject_cast<const QComboBox*>(at(c));
    return box ? box->count() : 0;
}

void WNK00Form1::Surface::addListItem(ControlRef c, const QString& item) {
    if (auto* box = qobject_cast<QComboBox*>(at(c))) {
        // Blocked because adding the first item to an empty combo box makes it the current item,
        // and that change would otherwise reach the form as a selection.
        const QSignalBlocker quiet(box);
        box->addItem(item);
    }
}

bool WNK00Form1::Surface::isChecked(ControlRef c) const {
    auto* b = qobject_cast<const QRadioButton*>(at(c));
    return b && b->isChecked();
}

void WNK00Form1::Surface::setChecked(ControlRef c, bool checked) {
    auto* b = qobject_cast<QRadioButton*>(at(c));
    if (!b) return;
    // As in setText, the value counts as shown even when the button already had it.
    form_.valuesShown();
    if (b->isChecked() == checked) return;
    const QSignalBlocker quiet(b);
    if (checked) {
        b->setChecked(true); // the pair is exclusive: its partner clears
        return;
    }
    // An exclusive button refuses to clear itself; a pair may show neither value.
    b->setAutoExclusive(false);
    b->setChecked(false);
    // Exclusivity is switched back on, so the user's clicks keep the two buttons of the pair
    // exclusive.
    b->setAutoExclusive(true);
}

bool WNK00Form1::Surface::isVisible(ControlRef c) const {
    const QWidget* w = at(c);
    // Uses isHidden, so a control hidden only because its page or the form is not shown still
    // reads as visible. Only an explicit hide counts.
    return w && !w->isHidden();
}

void WNK00Form1::Surface::setVisible(ControlRef c, bool visible) {
    QWidget* w = at(c);
    // Only touches the widget when its explicit hidden state differs from the wanted one.
    if (w && w->isHidden() == visible) w->setHidden(!visible);
}

bool WNK00Form1::Surface::isEnabled(ControlRef c) const {
    const QWidget* w = at(c);
    // WA_ForceDisabled is set only by disabling this widget itself. A control that is greyed only
    // because the whole form is disabled still reads as enabled.
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void WNK00Form1::Surface::setEnabled(ControlRef c, bool enabled) {
    QWidget* w = at(c);
    // The attribute equals the wanted value exactly when the control is in the opposite state, so
    // setEnabled runs only on a real change.
    if (w && w->testAttribute(Qt::WA_ForceDisabled) == enabled) w->setEnabled(enabled);
}

std::optional<Rgb>& WNK00Form1::Surface::colourSlot(ControlRef c) {
    // Unchecked indexing: every caller tests at(c) before using this overload.
    return colours_[static_cast<std::size_t>(c.array)][static_cast<std::size_t>(c.index)];
}

const std::optional<Rgb>* WNK00Form1::Surface::colourSlot(ControlRef c) const {
    // Null when the control has no widget, so backColour can report a missing control.
    if (!at(c)) return nullptr;
    return &colours_[static_cast<std::size_t>(c.array)][static_cast<std::size_t>(c.index)];
}

Rgb WNK00Form1::Surface::backColour(ControlRef c) const {
    // Order of answers: the colour last written; otherwise the mark's fill; otherwise the palette
    // role that BackgroundRoleOf names. A missing control gives a default Rgb.
    const auto* slot = colourSlot(c);
    if (!slot) return {};
    if (*slot) return **slot;
    const QWidget* w = at(c);
    if (auto* mark = dynamic_cast<const ChangeMarkShape*>(w)) return toRgb(mark->fill());
    return toRgb(w->palette().color(BackgroundRoleOf(c.array)));
}

void WNK00Form1::Surface::setBackColour(ControlRef c, Rgb colour) {
    // The comparison is false while the slot is still empty, so the first write always paints and
    // later writes of the same colour are skipped.
    if (!at(c) || colourSlot(c) == colour) return;
    paintBackground(c, colour);
}

void WNK00Form1::Surface::paintBackground(ControlRef c, Rgb colour) {
    QWidget* w = at(c);
    if (!w) return;
    // The slot is recorded before painting, so backColour returns exactly this value whatever the
    // palette holds afterwards.
    colourSlot(c) = colour;
    const QColor q = toColour(colour);
    if (auto* mark = dynamic_cast<ChangeMarkShape*>(w)) {
        mark->setFill(q);
        return;
    }
    QPalette pal = w->palette();
    if (c.array == ControlArray::Combo1) {
        // Both roles are written, and backColour reads the Button role back for a combo box.
        pal.setColor(QPalette::Button, q);
        pal.setColor(QPalette::Base, q);
    } else if (isTextField(c.array)) {
        pal.setColor(QPalette::Base, q);
    } else {
        pal.setColor(QPalette::Window, q);
        // A Window colour shows on labels and frames only when they fill their own background.
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
}

QString WNK00Form1::Surface::toolTip(ControlRef c) const {
    const QWidget* w = at(c);
    return w ? w->toolTip() : QString();
}

void WNK00Form1::Surface::setToolTip(ControlRef c, const QString& toolTip) {
    if (QWidget* w = at(c)) w->setToolTip(toolTip);
}

int WNK00Form1::Surface::maxLength(ControlRef c) const {
    // The designed length: the widget's own is raised while it shows a longer text.
    const editor::ControlLayout* l = at(c) ? form_.layout_.control(c.array, c.index) : nullptr;
    // Zero when the control has no widget or no layout entry; setText then keeps the widget's
    // current limit.
    return l ? l->maxLength : 0;
}

int WNK00Form1::Surface::tabPosition(ControlRef c) const {
    // Read from the layout alone, without checking that the control has a widget.
    const editor::ControlLayout* l = form_.layout_.control(c.array, c.index);
    return l ? l->tabPosition : editor::kNoTabPosition;
}

bool WNK00Form1::Surface::isActiveWindow() const {
    // In the frame: the active child of an active frame. Alone: the active window.
    if (form_.subWindow_) {
        const QMdiArea* area = form_.subWindow_->mdiArea();
        // The sub window must be the area's active one and the top-level frame must itself be
        // active. An active child of an inactive frame does not count.
        return area && area->activeSubWindow() == form_.subWindow_ && form_.window()->isActiveWindow();
    }
    return form_.isActiveWindow();
}

std::optional<ControlRef> WNK00Form1::Surface::activeControl() const {
    // Maps the widget with the focus to its control through controlOf.
    return form_.controlOf(form_.focusWidget());
}

void WNK00Form1::Surface::setFocus(ControlRef c) {
    QWidget* w = at(c);
    if (!w) return;
    const editor::ControlLayout* l = form_.layout_.control(c.array, c.index);
    // Controls outside the pages, or whose page is already current, take the focus directly.
    const int page = l ? l->page : editor::kOutsidePages;
    if (page >= 0 && form_.tabs_->currentIndex() != page) {
        // The control that has the focus loses it first, with its check, as it
        // would to a control on its own page. Then the page turns without the
        // tab strip handing the focus to a control of its choice.
        if (QWidget* had = form_.focusWidget()) had->clearFocus();
        ++form_.busy_;
        form_.tabs_->setCurrentIndex(page);
        --form_.busy_;
    }
    // The focus is set after the page turn, so the control is on the current page when it gets the
    // focus.
    w->setFocus(Qt::OtherFocusReason);
}

} // namespace wnk::ui
