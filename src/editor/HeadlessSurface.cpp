/*
 * Holds every control of the editor layout in memory, one vector per control array indexed by
 * element index, so rule code and tests can drive the editor without widgets. The constructor
 * sizes each array from the layout's per-array lists and marks only the controls the layout lists
 * as existing. Every accessor goes through find, which answers null for an out-of-range index or
 * an unfilled slot, so reads of a missing control return empty defaults and writes to it are
 * dropped. Focus and the current page move together: setFocus switches the page to the focused
 * control's page.
 */
#include "editor/HeadlessSurface.h"

namespace wnk::editor {

// Pages may be listed in any order and with gaps; the vector grows to the highest page index, and
// pages the layout never names stay visible because the resize fills with true. Example: pages 0
// and 3 give four entries, with 1 and 2 visible.
HeadlessSurface::HeadlessSurface(const EditorLayout& layout, const QString& formTag) : formTag_(formTag) {
    for (const PageLayout& p : layout.pages) {
        if (p.index >= static_cast<int>(pageVisible_.size()))
            pageVisible_.resize(static_cast<std::size_t>(p.index) + 1, true);
        pageVisible_[static_cast<std::size_t>(p.index)] = !p.hiddenAtStart;
    }
    // Each array gets as many slots as layout.byArray lists for it; the loop below writes into
    // these slots by index, so every control's index must lie below its array's byArray size, and
    // slots it never fills keep exists false.
    for (int a = 0; a < kControlArrayCount; ++a)
        arrays_[static_cast<std::size_t>(a)].resize(layout.byArray[static_cast<std::size_t>(a)].size());
    for (const ControlLayout& c : layout.controls) {
        Control& s = arrays_[static_cast<std::size_t>(c.array)][static_cast<std::size_t>(c.index)];
        s.exists = true;
        s.page = c.page;
        s.tag = c.tag;
        s.text = c.text;
        s.items = c.items;
        s.visible = c.visibleAtStart;
        s.back = c.background;
        s.toolTip = c.toolTip;
        s.maxLength = c.maxLength;
        s.tabPosition = c.tabPosition;
    }
}

// Shared by both overloads: a negative index, an index past the array and a slot the layout left
// empty all give nullptr.
const HeadlessSurface::Control* HeadlessSurface::find(ControlRef c) const {
    const auto& array = arrays_[static_cast<std::size_t>(c.array)];
    if (c.index < 0 || c.index >= static_cast<int>(array.size())) return nullptr;
    const Control& control = array[static_cast<std::size_t>(c.index)];
    return control.exists ? &control : nullptr;
}

HeadlessSurface::Control* HeadlessSurface::find(ControlRef c) {
    // The non-const form reuses the const lookup; casting away const is allowed here because the
    // call is made on a non-const object.
    return const_cast<Control*>(static_cast<const HeadlessSurface*>(this)->find(c));
}

// A page index outside the vector counts as hidden, and setPageVisible below ignores it.
bool HeadlessSurface::isPageVisible(int page) const {
    return page >= 0 && page < static_cast<int>(pageVisible_.size()) &&
           pageVisible_[static_cast<std::size_t>(page)];
}

void HeadlessSurface::setPageVisible(int page, bool visible) {
    if (page >= 0 && page < static_cast<int>(pageVisible_.size()))
        pageVisible_[static_cast<std::size_t>(page)] = visible;
}

// The slot count includes unfilled slots, so a caller walking 0..count-1 must still test exists
// for each index.
int HeadlessSurface::count(ControlArray array) const {
    return static_cast<int>(arrays_[static_cast<std::size_t>(array)].size());
}

bool HeadlessSurface::exists(ControlRef c) const {
    return find(c) != nullptr;
}

QString HeadlessSurface::tag(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->tag : QString();
}

void HeadlessSurface::setTag(ControlRef c, const QString& tag) {
    if (Control* s = find(c)) s->tag = tag;
}

// A list answers with the text of its selected item, so a Combo1 with no selection or a stale
// index reads as empty; the stored text of a list element is never returned.
QString HeadlessSurface::text(ControlRef c) const {
    const Control* s = find(c);
    if (!s) return {};
    if (c.array == ControlArray::Combo1)
        return s->listIndex >= 0 && s->listIndex < s->items.size() ? s->items[s->listIndex] : QString();
    return s->text;
}

void HeadlessSurface::setText(ControlRef c, const QString& text) {
    // The maximum length limits typing only: a text set by the program is kept whole.
    if (Control* s = find(c)) s->text = text;
}

int HeadlessSurface::listIndex(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->listIndex : -1;
}

// Only Combo1 elements take a selection; -1 clears it, and an index at or past the item count is
// refused with the old selection kept. Example: with three items, -1, 0, 1 and 2 are taken and 3
// is refused.
bool HeadlessSurface::setListIndex(ControlRef c, int index) {
    Control* s = find(c);
    if (!s || c.array != ControlArray::Combo1 || index < -1 || index >= s->items.size()) return false;
    s->listIndex = index;
    return true;
}

int HeadlessSurface::listCount(ControlRef c) const {
    const Control* s = find(c);
    return s ? static_cast<int>(s->items.size()) : 0;
}

void HeadlessSurface::addListItem(ControlRef c, const QString& item) {
    if (Control* s = find(c)) s->items.push_back(item);
}

QStringList HeadlessSurface::listItems(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->items : QStringList();
}

bool HeadlessSurface::isChecked(ControlRef c) const {
    const Control* s = find(c);
    return s && s->checked;
}

void HeadlessSurface::setChecked(ControlRef c, bool checked) {
    Control* s = find(c);
    if (!s) return;
    s->checked = checked;
    // The two buttons of a pair share their frame: selecting one clears the other.
    if (!checked) return;
    // The partner is the element with the same index in the opposite button array; when it does
    // not exist only this button changes.
    if (c.array == ControlArray::OnButton) {
        if (Control* other = find({ControlArray::OffButton, c.index})) other->checked = false;
    } else if (c.array == ControlArray::OffButton) {
        if (Control* other = find({ControlArray::OnButton, c.index})) other->checked = false;
    }
}

bool HeadlessSurface::isVisible(ControlRef c) const {
    const Control* s = find(c);
    return s && s->visible;
}

void HeadlessSurface::setVisible(ControlRef c, bool visible) {
    if (Control* s = find(c)) s->visible = visible;
}

bool HeadlessSurface::isEnabled(ControlRef c) const {
    const Control* s = find(c);
    return s && s->enabled;
}

void HeadlessSurface::setEnabled(ControlRef c, bool enabled) {
    if (Control* s = find(c)) s->enabled = enabled;
}

Rgb HeadlessSurface::backColour(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->back : Rgb{};
}

void HeadlessSurface::setBackColour(ControlRef c, Rgb colour) {
    if (Control* s = find(c)) s->back = colour;
}

QString HeadlessSurface::toolTip(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->toolTip : QString();
}

void HeadlessSurface::setToolTip(ControlRef c, const QString& toolTip) {
    if (Control* s = find(c)) s->toolTip = toolTip;
}

int HeadlessSurface::maxLength(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->maxLength : 0;
}

// A missing control reports kNoTabPosition, the same value an unplaced control holds by default.
int HeadlessSurface::tabPosition(ControlRef c) const {
    const Control* s = find(c);
    return s ? s->tabPosition : kNoTabPosition;
}

// Focus on a missing control is ignored; a control whose page is negative takes the focus but
// leaves the current page as it was.
void HeadlessSurface::setFocus(ControlRef c) {
    const Control* s = find(c);
    if (!s) return;
    focus_ = c;
    if (s->page >= 0) currentPage_ = s->page;
}

} // namespace wnk::editor
