#pragma once

#include "comm/SerialPort.h"

namespace wnk {

// The window program's port: the built-in simulated line under its own name,
// any other name a real port. The Comm menu can then switch between the two at
// any time, as it switches between real ports.
class RoutedPort : public SerialPort {
public:
    RoutedPort(SerialPort& simulated, QString simulatedName, SerialPort& real);

    void setPortName(const QString& name) override;
    QString portName() const override { return name_; }
    bool setSettings(const QString& settings) override;
    QString settings() const override { return settings_; }
    bool open() override;
    void close() override { target().close(); }
    bool isOpen() const override { return target().isOpen(); }
    void write(const QByteArray& bytes) override { target().write(bytes); }
    int bytesWaiting() override { return target().bytesWaiting(); }
    QByteArray readAll() override { return target().readAll(); }
    QString errorString() const override { return target().errorString(); }

    bool onSimulatedLine() const { return name_ == simulatedName_; }

private:
    SerialPort& target() const { return onSimulatedLine() ? simulated_ : real_; }

    SerialPort& simulated_;
    QString simulatedName_;
    SerialPort& real_;
    QString name_;
    QString settings_ = QStringLiteral("9600,N,8,1");
};

} // namespace wnk
