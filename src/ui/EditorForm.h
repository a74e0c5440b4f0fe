#pragma once

// WNK00Form1: the parameter editor as a window. Every widget comes from the
// editor layout table; every decision is the editor core's. The form shows the
// state the core writes through its surface and forwards the user's events.

#include "editor/EditorLayout.h"
#include "editor/EditorSurface.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QRadioButton;
class QTabWidget;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

class ProgramChartView;

class WNK00Form1 : public QWidget {
    Q_OBJECT
public:
    // Runs the form's load step.
    explicit WNK00Form1(AppContext& app, QWidget* parent = nullptr);
    ~WNK00Form1() override;

    // Whether widget is the editor: its property "Tag" is editor::kEditorFormTag.
    static bool IsEditorForm(const QWidget* widget);

    editor::EditorSurface& surface();
    const editor::EditorSurface& surface() const;

    // The widget of one control array element; null when the layout has none.
    QWidget* widget(editor::ControlArray array, int index) const;
    QWidget* widget(editor::ControlRef c) const { return widget(c.array, c.index); }
    std::optional<editor::ControlRef> controlOf(const QObject* widget) const;
    QTabWidget* tabs() const { return tabs_; }
    // The program chart below the steps of the PrG page; null without that page.
    ProgramChartView* programChart() const { return chart_; }

    // The main window's Form1Tag_QueryUnload, called when the close box is used.
    void setQueryUnload(std::function<void(QWidget*)> hook) { queryUnload_ = std::move(hook); }

    // Activation: repopulates every control from the current station. Runs by
    // itself whenever the form's child window becomes the active one.
    void activateEditor();
    // Runs the check that the active control's focus loss would run.
    void commitActiveEdit();
    // Runs a command of the main window on the form (download, close). It
    // commits and moves the focus itself, so the form's own checks stay quiet
    // meanwhile, as during commitActiveEdit.
    void runCommand(const std::function<void(editor::EditorSurface&)>& command);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class Surface;
    friend class Surface;

    void build();
    void createControl(const editor::ControlLayout& c);
    QWidget* containerOf(const editor::ControlLayout& c) const;
    void placeRows();
    void placeChart();
    void placeFixed();
    void chainTabOrder();
    void installFilters();
    void watchSubWindow();
    void watchArea();
    void subWindowActivated();

    // Event forwarding.
    bool handleKeyPress(QObject* watched, class QKeyEvent* key);
    void focusLost(editor::ControlRef c, Qt::FocusReason reason);
    void focusGained(editor::ControlRef c, Qt::FocusReason reason);
    void optionClicked(editor::ControlRef c);
    void labelClicked(int row);
    bool acceptsEvents() const { return busy_ == 0 && isVisible(); }
    // The core wrote a value into a control: what follows the values follows.
    void valuesShown();

    AppContext& app_;
    std::unique_ptr<Surface> surface_;
    const editor::EditorLayout& layout_;

    QTabWidget* tabs_ = nullptr;
    ProgramChartView* chart_ = nullptr;
    std::vector<QWidget*> pages_;
    std::array<std::vector<QWidget*>, editor::kControlArrayCount> widgets_;
    QHash<const QObject*, editor::ControlRef> refs_;
    QSize size_;

    std::function<void(QWidget*)> queryUnload_;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QMdiArea> area_;
    bool active_ = false; // the active child of the frame since the last activation
    int busy_ = 0;        // a check, a population or a focus move of the form's own is running
    bool replacingKey_ = false;
    std::optional<editor::ControlRef> optionChecked_; // option button whose focus gain ran its check
};

} // namespace wnk::ui
