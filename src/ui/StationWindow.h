#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

class MainWindow;

// frmSTNO2, "Station No. selection": picks the station the program works on.
class StationWindow : public QWidget {
public:
    StationWindow(AppContext& app, MainWindow& main);

    QComboBox* combo() const { return combo_; }
    QPushButton* okButton() const { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readStation(bool fromOk);

    AppContext& app_;
    MainWindow& main_;
    QComboBox* combo_;
    QPushButton* ok_;
};

} // namespace wnk::ui
