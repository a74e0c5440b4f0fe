#pragma once

#include "app/StartupSequence.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

namespace wnk {
class AppContext;
}

namespace wnk::ui {

// frmSplash0 (controller family) and frmSplash (protocol): the two start-up
// choices. Each answers through the start-up flags of Settings.
class SplashDialog : public QDialog {
public:
    enum class Kind { Family, Protocol };
    // installDir: where the older loader's folder lies (family dialog).
    SplashDialog(AppContext& app, Kind kind, const QString& installDir = QString());

    Kind kind() const { return kind_; }
    QPushButton* button(int index) const { return index == 0 ? first_ : second_; }

    // The close box: "May we terminate?"
    void askTerminate();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void choose(int index);

    AppContext& app_;
    Kind kind_;
    QString installDir_;
    QPushButton* first_;
    QPushButton* second_;
};

// The start-up dialogs on screen, for the start-up sequence.
class SplashDialogs : public StartupDialogs {
public:
    SplashDialogs(AppContext& app, const QString& installDir);
    ~SplashDialogs() override;
    void showFamilyDialog() override;
    void closeFamilyDialog() override;
    void showProtocolDialog() override;
    void closeProtocolDialog() override;

    SplashDialog* family() const { return family_.get(); }
    SplashDialog* protocol() const { return protocol_.get(); }

private:
    AppContext& app_;
    QString installDir_;
    std::unique_ptr<SplashDialog> family_;
    std::unique_ptr<SplashDialog> protocol_;
};

} // namespace wnk::ui
