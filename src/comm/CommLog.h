#pragma once

// The communication log: every frame sent and received with its time and its
// fields in words, input thrown away, time-outs and retries. A port wrapper
// records what passes through it; the command line prints the lines as they
// come, the window program shows them. Memory is bounded: the oldest entries go.

#include "comm/SerialPort.h"

#include <QList>

#include <functional>

namespace wnk {

class Clock;

struct CommLogEntry {
    enum class Kind { Sent, Received, Note };
    qint64 us = 0; // since the log started
    Kind kind = Kind::Note;
    QByteArray bytes; // a frame's bytes
    QString text;     // a frame's fields in words, or the note
};

// "   1.234567 > 01 03 00 0A  station 1, ..." or "   1.234567 # no answer".
QString CommLogLine(const CommLogEntry& entry);
// The time stamp and direction of a frame line without its fields.
QString CommLogFrameLine(qint64 us, bool sent, const QByteArray& bytes);

class CommLog {
public:
    explicit CommLog(int capacity = 20000) : capacity_(capacity) {}

    void add(CommLogEntry entry);
    // Told of every entry kept (not while paused).
    void setListener(std::function<void(const CommLogEntry&)> listener) { listener_ = std::move(listener); }

    // Paused, nothing is kept or told.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void clear() { entries_.clear(); }
    const QList<CommLogEntry>& entries() const { return entries_; }
    int capacity() const { return capacity_; }
    // Every entry as a line, for saving.
    QString text() const;

private:
    int capacity_;
    QList<CommLogEntry> entries_;
    bool paused_ = false;
    std::function<void(const CommLogEntry&)> listener_;
};

// Passes everything through to the port it wraps and logs it. Answers are
// logged whole: bytes taken in piece by piece make one entry once they form a
// frame, or when the exchange moves on.
class CommLogPort : public SerialPort {
public:
    // modbus: the line speaks MODBUS (else the own protocol), for the fields.
    CommLogPort(SerialPort& inner, Clock& clock, CommLog& log, bool modbus);

    void setModbus(bool modbus) { modbus_ = modbus; }
    void setPortName(const QString& name) override { inner_.setPortName(name); }
    QString portName() const override { return inner_.portName(); }
    bool setSettings(const QString& settings) override { return inner_.setSettings(settings); }
    QString settings() const override { return inner_.settings(); }
    bool open() override;
    void close() override;
    bool isOpen() const override { return inner_.isOpen(); }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override { return inner_.bytesWaiting(); }
    QByteArray readAll() override;
    QByteArray discardInput() override;
    QString errorString() const override { return inner_.errorString(); }

private:
    qint64 now() const;
    void note(const QString& text);
    // The answer taken in so far, as one entry.
    void flushAnswer();
    // Before the next step of the line: a request that got nothing is noted.
    void endExchange();

    SerialPort& inner_;
    Clock& clock_;
    CommLog& log_;
    bool modbus_;
    qint64 startUs_;
    QByteArray answer_;
    qint64 answerUs_ = 0;
    QByteArray lastRequest_;
    bool answered_ = true;    // the last request got any bytes
    bool lastFailed_ = false; // ... and they were no good frame
    int attempt_ = 1;
    bool wasOpen_ = false;
};

} // namespace wnk
