#pragma once

#include "comm/LineSettings.h"
#include "comm/SerialPort.h"

#include <QSerialPort>
#include <QStringList>

namespace wnk {

// The serial port on a real device (a COM port, a USB adapter, a pseudo-terminal).
// Works without an event loop running elsewhere: every count and read first
// takes in what the device has received.
class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;

    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setSettings(const QString& settings) override;
    QString settings() const override { return settings_.text(); }
    bool open() override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    QByteArray readAll() override;
    QString errorString() const override { return error_; }

    // The device a port name stands for: "COM1".."COM5" are the first five
    // serial devices of the system; other names and paths are used as given.
    static QString deviceFor(const QString& name);

private:
    bool applySettings(const LineSettings& s);
    // Takes in whatever the device holds; closes the port when it has gone away.
    void takeIn();
    // Closes the port on an error after which the device is no longer usable.
    void failOnError();
    void fail(const QString& what);

    QSerialPort port_;
    QString name_ = QStringLiteral("COM1");
    LineSettings settings_;
    QString error_;
};

// Names for the Comm menu: COM1..COM5, then the ports the system reports.
QStringList AvailablePortNames();

} // namespace wnk
