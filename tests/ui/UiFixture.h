#pragma once

#include "TestSupport.h"
#include "comm/SerialPort.h"
#include "transfer/Transfer.h"
#include "ui/ConnectionDialog.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowParts.h"
#include "ui/ProgressWindow.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace wnk::test {

// Remembers what the main window handed to the port.
class FakePort : public SerialPort {
public:
    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setSettings(const QString& settings) override {
        settings_ = settings;
        ++settingsApplied;
        return true;
    }
    QString settings() const override { return settings_; }
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    void write(const QByteArray&) override {}
    int bytesWaiting() override { return 0; }
    QByteArray readAll() override { return {}; }
    QString errorString() const override { return {}; }
    int settingsApplied = 0;

private:
    QString name_;
    QString settings_;
};

// The other modules' parts, recording every call the main window makes.
class RecordingParts : public ui::MainWindowParts {
public:
    using MainWindowParts::MainWindowParts;
    QStringList calls;

    void commitActiveEdit(QWidget* form) override {
        if (ui::MainWindow::formTag(form) == QLatin1String("Form1")) calls << "commit";
    }
    void loadParameterFile(QWidget*) override { calls << "load"; }
    void saveParameterFile(QWidget*) override { calls << "saveFile"; }
    void saveReport(QWidget*) override { calls << "saveReport"; }
    void printReport(QWidget*, QPrinter&) override { calls << "printReport"; }
    void upload(QWidget*) override { calls << "upload"; }
    // The editor's download needs a line and is only recorded; without the
    // editor the real command runs (it only forgets the limit reports).
    int downloadCommand(QWidget* form) override {
        calls << QStringLiteral("download(%1)")
                     .arg(form ? ui::MainWindow::formTag(form) : QStringLiteral("none"));
        return form ? kDownloadCancelled : MainWindowParts::downloadCommand(form);
    }
    void fix(QWidget*) override { calls << "fix"; }
    // The real command: without a Yes it needs no line.
    bool closeEditor(QWidget* form) override {
        calls << "close";
        return MainWindowParts::closeEditor(form);
    }
    void runMultiStation(ui::MainWindow& main) override {
        calls << QStringLiteral("multi%1").arg(main.isTransferDisabled() ? "(disabled)" : "");
    }
};

// A main window on the virtual clock, its dispatcher a stub that answers the
// identification with the code in `reported` (blanks: a silent controller).
struct UiFixture {
    explicit UiFixture(bool modbus = true) : f(dataDir()) {
        f.app.settings.ModbusMode = modbus;
        f.app.settings.VersionText = QStringLiteral("Version 1.0.0");
        main = std::make_unique<ui::MainWindow>(
            f.app, port, parts, progress, [this] { tick(true); }, [this] { tick(false); });
    }
    ~UiFixture() { main.reset(); }

    void tick(bool modbus) {
        ++(modbus ? modbusTicks : ownTicks);
        if (!f.app.comm.TypeReadRequest) return;
        f.app.current().MapVersion.assign(reported.toStdString());
        f.app.comm.TypeReadRequest = false;
    }

    // Started, connected to a controller that reports R049, the editor shown.
    void connect() {
        main->start();
        main->connectionDialog()->okButton()->click();
        f.answers.clear();
    }

    QAction* action(const QString& name) const { return main->findChild<QAction*>(name); }
    QToolButton* button(const QString& key) const {
        return qobject_cast<QToolButton*>(main->toolBar()->widgetForAction(action(key)));
    }
    QString activeName() const {
        QWidget* form = main->activeForm();
        if (!form) return QStringLiteral("none");
        return ui::MainWindow::formTag(form).isEmpty() ? form->objectName() : ui::MainWindow::formTag(form);
    }

    Fixture f;
    FakePort port;
    RecordingParts parts{f.app};
    ui::ProgressWindow progress{f.app};
    QString reported = QStringLiteral("R049");
    int modbusTicks = 0;
    int ownTicks = 0;
    std::unique_ptr<ui::MainWindow> main;
};

} // namespace wnk::test
