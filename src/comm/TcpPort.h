#pragma once

#include "comm/LineSettings.h"
#include "comm/SerialPort.h"

#include <QTcpSocket>

#include <optional>

namespace wnk {

// A serial line reached through a serial device server in raw TCP mode: the
// server puts the bytes on its serial line as they come, so the frames are
// the same as on a local port. The line settings are the server's own; they
// are kept here only for the timing. Like QtSerialPort it needs no event loop.
class TcpPort : public SerialPort {
public:
    TcpPort();
    ~TcpPort() override;

    struct Address {
        QString host;
        quint16 port = 0;
    };
    // "tcp://HOST:PORT" (HOST may be "[v6]"); empty for any other name.
    static std::optional<Address> parseName(const QString& name);
    static bool isTcpName(const QString& name);

    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setSettings(const QString& settings) override;
    QString settings() const override { return settings_.text(); }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    QByteArray readAll() override;
    QString errorString() const override { return error_; }

    // How long open() waits for the server to accept.
    static constexpr int kConnectMs = 3000;

private:
    // Takes in what has arrived; closes the port when the connection has dropped.
    void takeIn();
    void fail(const QString& what);

    QTcpSocket socket_;
    QString name_;
    LineSettings settings_;
    QString error_;
    bool open_ = false;
};

} // namespace wnk
