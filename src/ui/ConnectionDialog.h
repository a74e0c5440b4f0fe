#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

class MainWindow;

// frmVerSel, "Setkeeper": shown over the main window until a controller is
// identified. While it is up, the main window offers nothing that needs one.
class ConnectionDialog : public QDialog {
public:
    ConnectionDialog(AppContext& app, MainWindow& main);

    QPushButton* okButton() const { return ok_; }
    QPushButton* endButton() const { return end_; }
    QLabel* label() const { return label_; }

    // OK: identify the controller and load the definitions.
    void confirm();
    // END: ask message 33, then end the program.
    void end();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void place();

    AppContext& app_;
    MainWindow& main_;
    QLabel* label_;
    QPushButton* ok_;
    QPushButton* end_;
    bool confirming_ = false;
};

} // namespace wnk::ui
