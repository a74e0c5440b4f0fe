#pragma once

// The parameter editor as the logic sees it: control arrays addressed by array
// and index, each element with its tag, text or selection, own visibility,
// enabled state, colours, tool tip, maximum length and tab position. The Qt form
// implements it over real widgets; HeadlessSurface (built from the same layout
// table) serves the command line and the tests. Logic is written once, here.

#include "editor/EditorLayout.h"

#include <QString>

#include <optional>

namespace wnk::editor {

struct ControlRef {
    ControlArray array = ControlArray::Text1;
    int index = 0;
    friend bool operator==(const ControlRef&, const ControlRef&) = default;
};

// formTag() of the parameter editor; the main window and every module know the
// editor by it.
inline const QString kEditorFormTag = QStringLiteral("Form1");

class EditorSurface {
public:
    virtual ~EditorSurface() = default;

    // kEditorFormTag for the parameter editor.
    virtual QString formTag() const = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
    // Disables the whole form while it is being filled.
    virtual void setFormEnabled(bool enabled) = 0;
    virtual bool isPageVisible(int page) const = 0;
    virtual void setPageVisible(int page, bool visible) = 0;

    // Elements of an array (highest index + 1); an index below that may still be missing.
    virtual int count(ControlArray array) const = 0;
    virtual bool exists(ControlRef c) const = 0;

    virtual QString tag(ControlRef c) const = 0;
    // Text of a text field, caption of a label or button.
    virtual QString text(ControlRef c) const = 0;
    virtual void setText(ControlRef c, const QString& text) = 0;

    // Lists: the selected item (-1 none) and the number of items.
    virtual int listIndex(ControlRef c) const = 0;
    // False when the list cannot take the index (it then keeps its selection).
    virtual bool setListIndex(ControlRef c, int index) = 0;
    virtual int listCount(ControlRef c) const = 0;
    virtual void addListItem(ControlRef c, const QString& item) = 0;

    // Option buttons: selected or not. Selecting one of a pair clears the other.
    virtual bool isChecked(ControlRef c) const = 0;
    virtual void setChecked(ControlRef c, bool checked) = 0;

    // The control's own visibility flag, not whether its page is on screen.
    virtual bool isVisible(ControlRef c) const = 0;
    virtual void setVisible(ControlRef c, bool visible) = 0;
    virtual bool isEnabled(ControlRef c) const = 0;
    virtual void setEnabled(ControlRef c, bool enabled) = 0;

    virtual Rgb backColour(ControlRef c) const = 0;
    virtual void setBackColour(ControlRef c, Rgb colour) = 0;
    virtual QString toolTip(ControlRef c) const = 0;
    virtual void setToolTip(ControlRef c, const QString& toolTip) = 0;
    virtual int maxLength(ControlRef c) const = 0;
    virtual int tabPosition(ControlRef c) const = 0;

    // The control that has the focus, if any; giving the focus shows its page.
    virtual std::optional<ControlRef> activeControl() const = 0;
    virtual void setFocus(ControlRef c) = 0;

    // True while the form is the application's active window (the active child of
    // the main window). The edit checks run only then, so that a focus change
    // caused by another window or a message box does not check a field twice.
    virtual bool isActiveWindow() const { return true; }
};

} // namespace wnk::editor
