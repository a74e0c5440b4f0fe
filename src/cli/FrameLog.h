#pragma once

// --verbose: a port that passes everything through to the real one and writes
// every frame it sends and every batch of bytes it takes in, in hexadecimal, with
// the time since the run started. Input thrown away unread and the code of a
// MODBUS exception answer are noted on lines of their own.

#include "comm/SerialPort.h"

#include <QTextStream>

namespace wnk {
class Clock;
}

namespace wnk::cli {

// "  12.345678 > 01 03 00 00 00 01 84 0A"
QString FrameLogLine(qint64 us, bool sent, const QByteArray& bytes);
// "exception 02 (illegal data address)" for a MODBUS exception answer; empty for any other frame.
QString ExceptionNote(const QByteArray& frame);

class FrameLogPort : public SerialPort {
public:
    // modbus: the line speaks MODBUS, whose exception answers are named.
    FrameLogPort(SerialPort& inner, Clock& clock, QTextStream& out, bool modbus);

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
    QByteArray discardInput() override;
    QString errorString() const override { return inner_.errorString(); }

private:
    void note(const QString& text);

    SerialPort& inner_;
    Clock& clock_;
    QTextStream& out_;
    bool modbus_;
    qint64 startUs_;
};

} // namespace wnk::cli
