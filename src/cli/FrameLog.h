#pragma once

// --verbose: a port that passes everything through to the real one and writes
// every frame it sends and every batch of bytes it takes in, in hexadecimal, with
// the time since the run started.

#include "comm/SerialPort.h"

#include <QTextStream>

namespace wnk {
class Clock;
}

namespace wnk::cli {

// "  12.345678 > 01 03 00 00 00 01 84 0A"
QString FrameLogLine(qint64 us, bool sent, const QByteArray& bytes);

class FrameLogPort : public SerialPort {
public:
    FrameLogPort(SerialPort& inner, Clock& clock, QTextStream& out);

    void setPortName(const QString& name) override { inner_.setPortName(name); }
    QString portName() const override { return inner_.portName(); }
    bool setSettings(const QString& settings) override { return inner_.setSettings(settings); }
    QString settings() const override { return inner_.settings(); }
    bool open() override;
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override { return inner_.bytesWaiting(); }
    QByteArray readAll() override;
    QString errorString() const override { return inner_.errorString(); }

private:
    SerialPort& inner_;
    Clock& clock_;
    QTextStream& out_;
    qint64 startUs_;
};

} // namespace wnk::cli
