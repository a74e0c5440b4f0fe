#pragma once

#include "comm/QtSerialPort.h"
#include "comm/TcpPort.h"

namespace wnk {

// The port a real line is reached through, chosen by its name: "tcp://HOST:PORT"
// a serial device server, any other name a serial device.
class DevicePort : public SerialPort {
public:
    void setPortName(const QString& name) override;
    QString portName() const override { return target().portName(); }
    bool setSettings(const QString& settings) override;
    QString settings() const override { return settings_; }
    bool open() override;
    void close() override { target().close(); }
    bool isOpen() const override { return target().isOpen(); }
    void write(const QByteArray& bytes) override { target().write(bytes); }
    int bytesWaiting() override { return target().bytesWaiting(); }
    QByteArray readAll() override { return target().readAll(); }
    QString errorString() const override { return target().errorString(); }

    bool overTcp() const { return tcp_; }

private:
    SerialPort& target() { return tcp_ ? static_cast<SerialPort&>(network_) : serial_; }
    const SerialPort& target() const { return tcp_ ? static_cast<const SerialPort&>(network_) : serial_; }

    QtSerialPort serial_;
    TcpPort network_;
    bool tcp_ = false;
    QString settings_ = QStringLiteral("9600,N,8,1");
};

} // namespace wnk
