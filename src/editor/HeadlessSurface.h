#pragma once

// The parameter editor without widgets: every control of the layout table with
// its state held in memory. The command line works on it, and so do the tests of
// every rule that reads or writes the editor.

#include "editor/EditorLayout.h"
#include "editor/EditorSurface.h"

#include <QStringList>

#include <array>
#include <vector>

namespace wnk::editor {

class HeadlessSurface : public EditorSurface {
public:
    // Every control of the layout as designed (lists hold their designed items;
    // the form's load step appends the rest). kEditorFormTag is the editor.
    explicit HeadlessSurface(const EditorLayout& layout = TheEditorLayout(),
                             const QString& formTag = kEditorFormTag);

    QString formTag() const override { return formTag_; }
    QString caption() const override { return caption_; }
    void setCaption(const QString& caption) override { caption_ = caption; }
    void setFormEnabled(bool enabled) override { formEnabled_ = enabled; }
    bool isPageVisible(int page) const override;
    void setPageVisible(int page, bool visible) override;

    int count(ControlArray array) const override;
    bool exists(ControlRef c) const override;

    QString tag(ControlRef c) const override;
    QString text(ControlRef c) const override;
    void setText(ControlRef c, const QString& text) override;

    int listIndex(ControlRef c) const override;
    bool setListIndex(ControlRef c, int index) override;
    int listCount(ControlRef c) const override;
    void addListItem(ControlRef c, const QString& item) override;

    bool isChecked(ControlRef c) const override;
    void setChecked(ControlRef c, bool checked) override;

    bool isVisible(ControlRef c) const override;
    void setVisible(ControlRef c, bool visible) override;
    bool isEnabled(ControlRef c) const override;
    void setEnabled(ControlRef c, bool enabled) override;

    Rgb backColour(ControlRef c) const override;
    void setBackColour(ControlRef c, Rgb colour) override;
    QString toolTip(ControlRef c) const override;
    void setToolTip(ControlRef c, const QString& toolTip) override;
    int maxLength(ControlRef c) const override;
    int tabPosition(ControlRef c) const override;

    std::optional<ControlRef> activeControl() const override { return focus_; }
    void setFocus(ControlRef c) override;

    bool isActiveWindow() const override { return activeWindow_; }

    // Headless only: what a window would show or be told.
    void setActiveWindow(bool active) { activeWindow_ = active; }
    bool isFormEnabled() const { return formEnabled_; }
    int currentPage() const { return currentPage_; }
    QStringList listItems(ControlRef c) const;
    // Changes a control's tag; fixtures use it to bind a control to another code.
    void setTag(ControlRef c, const QString& tag);

private:
    struct Control {
        bool exists = false;
        int page = kOutsidePages;
        QString tag;
        QString text;
        QStringList items;
        int listIndex = -1;
        bool checked = false;
        bool visible = true;
        bool enabled = true;
        Rgb back;
        QString toolTip;
        int maxLength = 0;
        int tabPosition = kNoTabPosition;
    };

    const Control* find(ControlRef c) const;
    Control* find(ControlRef c);

    QString formTag_;
    QString caption_;
    bool formEnabled_ = true;
    bool activeWindow_ = true;
    std::vector<bool> pageVisible_;
    int currentPage_ = 0;
    std::optional<ControlRef> focus_;
    std::array<std::vector<Control>, kControlArrayCount> arrays_;
};

} // namespace wnk::editor
