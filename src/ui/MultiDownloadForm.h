#pragma once

// frmMultiDwn2, "Multi Down Load": 255 slots on nine tabs, each with a tick box,
// the station address and a result mark. The slot model and the run are the
// core's (MultiDownload); the form shows their state and forwards its events.

#include "transfer/MultiDownload.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace wnk {
class AppContext;
namespace editor {
class EditorSurface;
}
} // namespace wnk

namespace wnk::ui {

class frmMultiDwn2 : public QDialog, public MultiDownloadView {
    Q_OBJECT
public:
    // editor: the editor form that was active in the main window, whose marked
    // parameters a run sends (null when there was none). Runs the load step.
    frmMultiDwn2(AppContext& app, editor::EditorSurface* editor, QWidget* parent = nullptr);
    ~frmMultiDwn2() override;

    // Shows the form modally and returns when it has closed; the main window is
    // enabled again by then.
    void showModal();

    MultiDownload& model() { return model_; }
    // The editor form whose marks a run sends.
    editor::EditorSurface* editorForm() const { return editor_; }

    QTabBar* SSTab1() const { return tabBar_; }
    QCheckBox* Check1(int slot) const { return checks_[static_cast<std::size_t>(slot)]; }
    QLineEdit* Text1(int slot) const { return texts_[static_cast<std::size_t>(slot)]; }
    QFrame* Shape1(int slot) const { return shapes_[static_cast<std::size_t>(slot)]; }
    QLabel* Label2(int index) const;
    QLabel* Label5() const { return label5_; }
    QLabel* LabelDL() const { return labelDL_; }
    QLabel* Label1() const { return label1_; }
    QProgressBar* ProgressBar1() const { return progress_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command3() const { return command3_; }

    // ImageList1: picture 0 for a tab without ticks, picture 1 for a tab with one.
    static QPixmap TabPicture(int picture);
    // The picture a tab shows now (0 or 1).
    int tabPicture(int tab) const { return tabPictures_[static_cast<std::size_t>(tab)]; }

    // MultiDownloadView
    bool isTicked(int slot) const override;
    void setTicked(int slot, bool ticked) override;
    void setTicksEnabled(bool enabled) override;
    void setAddressText(int slot, const QString& text) override;
    editor::Rgb markColour(int slot) const override;
    void setMarkColour(int slot, editor::Rgb colour) override;
    void setTabTicked(int tab, bool anyTicked) override;
    void showTab(int tab) override;
    void setSelectionLabels(const QString& caption, const QString& value) override;
    void setStatusText(const QString& text) override;
    void setStartEnabled(bool enabled) override;
    void setProgress(int value) override;

public Q_SLOTS:
    // Command3 and the close box: a stop request during a run, else the form closes.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildPage(int tab);
    int slotOf(const QObject* widget) const;

    AppContext& app_;
    editor::EditorSurface* editor_;
    MultiDownload model_;

    QTabBar* tabBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QCheckBox*, kMultiSlotCount> checks_{};
    std::array<QLineEdit*, kMultiSlotCount> texts_{};
    std::array<QFrame*, kMultiSlotCount> shapes_{};
    std::array<editor::Rgb, kMultiSlotCount> colours_{};
    std::array<int, kMultiTabCount> tabPictures_{};
    std::array<QLabel*, 7> label2_{};
    QLabel* label5_ = nullptr;
    QLabel* labelDL_ = nullptr;
    QLabel* label1_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command3_ = nullptr;
};

// The Multi command's work, with the main window already disabled: the form over
// the main window, modal, until it closes. In own-protocol mode the command does
// nothing, as no dispatcher there serves a station download.
void ShowMultiDownload(AppContext& app, QWidget* mainWindow, editor::EditorSurface* editor);

} // namespace wnk::ui
