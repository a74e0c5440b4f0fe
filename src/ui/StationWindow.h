#pragma once

#include <QWidget>

class QComboBox;
class QPushButton;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

// frmSTNO2, "Station No. selection": picks the station the program works on.
// The main window connects to its signals.
class StationWindow : public QWidget {
    Q_OBJECT
public:
    explicit StationWindow(AppContext& app, QWidget* parent = nullptr);

    QComboBox* combo() const { return combo_; }
    QPushButton* okButton() const { return ok_; }

Q_SIGNALS:
    // A station was taken: its values are to be shown.
    void stationTaken();
    // Taken by OK while no definitions are loaded: the controller is to be identified.
    void connectionWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readStation(bool fromOk);

    AppContext& app_;
    QComboBox* combo_;
    QPushButton* ok_;
};

} // namespace wnk::ui
