#pragma once

#include <QByteArray>
#include <QString>

namespace wnk {

// The serial port as the communication code uses it, and nothing more.
// Implementations: a real port (QSerialPort: devices, USB adapters, pseudo-terminals)
// and an in-process line to simulated controllers.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // "COM1".."COM5", a name the system reports ("ttyUSB0") or a device path.
    virtual void setPortName(const QString& name) = 0;
    virtual QString portName() const = 0;
    // A settings text such as "9600,N,8,1"; false when it cannot be applied.
    virtual bool setSettings(const QString& settings) = 0;
    virtual QString settings() const = 0;

    // False when the port cannot be opened; errorString() then says why.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues the bytes for sending and returns at once.
    virtual void write(const QByteArray& bytes) = 0;
    // Received bytes waiting in the input buffer.
    virtual int bytesWaiting() = 0;
    // Everything waiting, removed from the input buffer.
    virtual QByteArray readAll() = 0;
    // Everything waiting, thrown away unread (a late or stray answer); returned for logs.
    virtual QByteArray discardInput() { return readAll(); }
    virtual QString errorString() const = 0;
};

} // namespace wnk
