#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

// frmVerSel, "Setkeeper": shown over the main window until a controller is
// identified. While it is up, the main window offers nothing that needs one.
// The main window connects to its signals.
class ConnectionDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionDialog(AppContext& app, QWidget* mainWindow);

    QPushButton* okButton() const { return ok_; }
    QPushButton* endButton() const { return end_; }
    QLabel* label() const { return label_; }

    // OK: identify the controller and load the definitions.
    void confirm();
    // END: ask message 33, then end the program.
    void end();

Q_SIGNALS:
    // Shown or activated: the main window is to be in its not-connected state.
    void waiting();
    // The controller was identified: the editor is to come up.
    void editorWanted();
    // The menus that need a controller can be offered.
    void connected();
    // END was confirmed: the program is to end.
    void endWanted();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void place();

    AppContext& app_;
    QLabel* label_;
    QPushButton* ok_;
    QPushButton* end_;
    bool confirming_ = false;
};

} // namespace wnk::ui
