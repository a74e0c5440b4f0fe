#pragma once

// The comparison of two parameter sets as a child window of the main window, and
// the dialog that chooses the sets (the editor's, a file's, the controller's).

#include "sets/SetCompare.h"
#include "sets/SetSnapshot.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace wnk::ui {

// Where a parameter set comes from, as the user chose it.
struct SetChoice {
    SetOrigin origin = SetOrigin::Editor;
    QString path; // a file's
};

// Chooses one source (Export) or two, left and right (Compare): the editor, a
// .wnk file or the controller.
class SetChoiceDialog : public QDialog {
    Q_OBJECT
public:
    SetChoiceDialog(int sides, const QString& folder, QWidget* parent = nullptr);

    int sides() const { return sides_; }
    SetChoice choice(int side) const;
    void setChoice(int side, const SetChoice& choice);

    QComboBox* origin(int side) const { return origins_[static_cast<std::size_t>(side)]; }
    QLineEdit* path(int side) const { return paths_[static_cast<std::size_t>(side)]; }
    QPushButton* okButton() const { return ok_; }

private:
    void update();

    int sides_;
    QString folder_;
    std::array<QComboBox*, 2> origins_{};
    std::array<QLineEdit*, 2> paths_{};
    std::array<QPushButton*, 2> browse_{};
    QPushButton* ok_ = nullptr;
};

// frmCompare: what differs between two sets, by code: code, name, page, left and
// right text, with a "differences only" switch, a count, sorting by any column
// and a search box. A double-click goes to the row's parameter in the editor;
// "Take left" and "Take right" copy the selected rows' values (or, with none
// selected, every difference shown) into the editor. The list prints and saves
// as text or CSV.
class CompareWindow : public QWidget {
    Q_OBJECT
public:
    // The name asked for a save: the filter, empty when cancelled.
    using SaveName = std::function<QString(const QString& filter)>;
    // Takes the values of these codes from the set into the editor.
    using Take = std::function<bool(const SetSnapshot& from, const QStringList& codes)>;
    // The editor's set as it is now (after a take), when one side is the editor.
    using EditorSet = std::function<std::optional<SetSnapshot>()>;

    explicit CompareWindow(QWidget* parent = nullptr);

    void setGoToEditor(std::function<void(const QString& code)> goTo) { goTo_ = std::move(goTo); }
    void setTake(Take take) { take_ = std::move(take); }
    void setEditorSet(EditorSet editorSet) { editorSet_ = std::move(editorSet); }
    void setSaveName(SaveName saveName) { saveName_ = std::move(saveName); }
    void setPrintDialog(std::function<bool(QPrinter&)> dialog) { printDialog_ = std::move(dialog); }
    // Tells the user that a save failed.
    void setSaveFailed(std::function<void()> saveFailed) { saveFailed_ = std::move(saveFailed); }

    // Compares the two sets and lists the result.
    void setSets(SetSnapshot left, SetSnapshot right);
    const Comparison& comparison() const { return comparison_; }

    // The codes of the rows shown, top to bottom.
    QStringList shownCodes() const;
    // Takes one side's values of the selected rows (none selected: every difference shown).
    void takeSide(bool left);
    // The list (the differences only while the switch is on) as CSV when the name
    // ends in ".csv", else as text; false when it could not be written.
    bool saveTo(const QString& path) const;
    // What Save and Print put out: the list as text.
    QString listText() const;

    QSize sizeHint() const override;

    QLabel* header = nullptr;
    QCheckBox* differencesOnly = nullptr;
    QLineEdit* search = nullptr;
    QLabel* count = nullptr;
    QLabel* taken = nullptr; // what the last take put into the editor
    QTableWidget* table = nullptr;
    QPushButton* takeLeft = nullptr;
    QPushButton* takeRight = nullptr;
    QPushButton* save = nullptr;
    QPushButton* print = nullptr;

private:
    void fill();
    void applyFilter();
    void saveClicked();
    void printClicked();

    SetSnapshot left_, right_;
    Comparison comparison_;
    std::function<void(const QString&)> goTo_;
    Take take_;
    EditorSet editorSet_;
    SaveName saveName_;
    std::function<bool(QPrinter&)> printDialog_;
    std::function<void()> saveFailed_;
};

} // namespace wnk::ui
