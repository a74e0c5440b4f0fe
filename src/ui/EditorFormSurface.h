#pragma once

// The editor surface over the form's real widgets. Private to the form.

#include "ui/EditorForm.h"

#include <QColor>
#include <QWidget>

namespace wnk::ui {

// ChangMark: a filled rectangle over its row's code label. Clicks pass through to
// the label, and the code stays readable in white on the fill.
class ChangeMarkShape : public QWidget {
public:
    ChangeMarkShape(QWidget* parent, QLabel* label);
    void setFill(const QColor& colour);
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    QColor fill_;
};

class WNK00Form1::Surface : public editor::EditorSurface {
public:
    explicit Surface(WNK00Form1& form);

    QString formTag() const override;
    QString caption() const override;
    void setCaption(const QString& caption) override;
    void setFormEnabled(bool enabled) override;
    bool isPageVisible(int page) const override;
    void setPageVisible(int page, bool visible) override;

    int count(editor::ControlArray array) const override;
    bool exists(editor::ControlRef c) const override;
    QString tag(editor::ControlRef c) const override;
    QString text(editor::ControlRef c) const override;
    void setText(editor::ControlRef c, const QString& text) override;

    int listIndex(editor::ControlRef c) const override;
    bool setListIndex(editor::ControlRef c, int index) override;
    int listCount(editor::ControlRef c) const override;
    void addListItem(editor::ControlRef c, const QString& item) override;

    bool isChecked(editor::ControlRef c) const override;
    void setChecked(editor::ControlRef c, bool checked) override;

    bool isVisible(editor::ControlRef c) const override;
    void setVisible(editor::ControlRef c, bool visible) override;
    bool isEnabled(editor::ControlRef c) const override;
    void setEnabled(editor::ControlRef c, bool enabled) override;

    editor::Rgb backColour(editor::ControlRef c) const override;
    void setBackColour(editor::ControlRef c, editor::Rgb colour) override;
    QString toolTip(editor::ControlRef c) const override;
    void setToolTip(editor::ControlRef c, const QString& toolTip) override;
    int maxLength(editor::ControlRef c) const override;
    int tabPosition(editor::ControlRef c) const override;

    std::optional<editor::ControlRef> activeControl() const override;
    void setFocus(editor::ControlRef c) override;
    bool isActiveWindow() const override;

    // Paints a background without asking whether it changed (the build's first colouring).
    void paintBackground(editor::ControlRef c, editor::Rgb colour);

private:
    QWidget* at(editor::ControlRef c) const { return form_.widget(c); }
    std::optional<editor::Rgb>& colourSlot(editor::ControlRef c);
    const std::optional<editor::Rgb>* colourSlot(editor::ControlRef c) const;

    WNK00Form1& form_;
    // Backgrounds as set, so that reading one gives back exactly what was written.
    std::array<std::vector<std::optional<editor::Rgb>>, editor::kControlArrayCount> colours_;
    QPointer<QWidget> focusBeforeDisable_;
};

} // namespace wnk::ui
