#pragma once

#include "comm/Clock.h"
#include "comm/Progress.h"
#include "comm/SerialPort.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <deque>

namespace wnk::test {

// A serial port whose other end is a script: each write is answered with the
// next queued reply, its bytes arriving at given virtual times.
class ScriptedPort : public SerialPort {
public:
    explicit ScriptedPort(Clock& clock) : clock_(clock) {}

    struct Reply {
        QByteArray bytes;   // empty: silence
        qint64 delayUs = 0; // from the write to the first byte
        qint64 byteUs = 0;  // between two bytes
    };
    void queueReply(const Reply& reply) { replies_.push_back(reply); }
    void queueReply(const QByteArray& bytes, qint64 delayUs = 0) { replies_.push_back({bytes, delayUs, 0}); }
    // Bytes that arrive at a time of their own, answering nothing.
    void arriveAt(qint64 atUs, const QByteArray& bytes, qint64 byteUs = 0);

    struct Written {
        qint64 atUs;
        QByteArray bytes;
    };
    QList<Written> writes;
    bool failOpen = false;
    int opens = 0;

    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setSettings(const QString& s) override {
        settings_ = s;
        return true;
    }
    QString settings() const override { return settings_; }
    bool open() override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    QByteArray readAll() override;
    QString errorString() const override { return failOpen ? QStringLiteral("no such port") : QString(); }

private:
    struct Pending {
        qint64 atUs;
        char byte;
    };
    void schedule(qint64 firstUs, const QByteArray& bytes, qint64 byteUs);

    Clock& clock_;
    std::deque<Reply> replies_;
    std::deque<Pending> pending_; // kept in time order
    QString name_ = QStringLiteral("COM1");
    QString settings_ = QStringLiteral("9600,N,8,1");
    bool open_ = false;
};

// The progress window's calls, as text.
class RecordingProgress : public ProgressView {
public:
    QStringList calls;
    void load() override { calls << QStringLiteral("load"); }
    void setPace(int ms, const QString& tag) override {
        calls << QStringLiteral("pace %1 %2").arg(ms).arg(tag);
    }
    void setWork(int done, int total) override { calls << QStringLiteral("work %1/%2").arg(done).arg(total); }
    void setBreakVisible(bool v) override { calls << QStringLiteral("break %1").arg(v ? "shown" : "hidden"); }
    void setLabel(const QString& t) override { calls << QStringLiteral("label ") + t; }
    void show() override { calls << QStringLiteral("show"); }
    void unload() override { calls << QStringLiteral("unload"); }
};

// "01 06 00 00" -> bytes.
QByteArray hex(const char* spaced);

} // namespace wnk::test
