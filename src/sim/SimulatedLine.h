#pragma once

// Simulated WNK controllers on one serial line: the other side of the wire,
// for tests, demos and the window program's default. Written from the frames
// the controllers speak; knows nothing of the program's engines.

#include "comm/LineSettings.h"
#include "comm/SerialPort.h"
#include "model/StationTable.h"
#include "wire/Wire.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace wnk {
class Clock;
struct StationRecord;
struct ParamRecord;
} // namespace wnk

namespace wnk::sim {

enum class Protocol { Modbus, Own };

// Misbehaviour on request; all off by default. A silent controller, and one
// whose next answers are to fail, does not act on what it does not answer.
struct Faults {
    bool silent = false;         // answers nothing
    bool badCrc = false;         // every answer's CRC (or own checksum) is wrong
    bool wrongLength = false;    // answers one byte too many (good CRC)
    bool exceptionReply = false; // MODBUS: answers addr, fn | 0x80, 0x04, CRC
    qint64 lateUs = 0;           // extra delay before every answer
    // Further delays that the answers take in turn, over and over ({500 ms, 200 ms}:
    // the first answer 0.5 s late, the second 0.2 s, the third 0.5 s again ...).
    std::vector<qint64> lateInTurnUs;
    bool storeNeverCompletes = false;
    bool ignoreWrites = false; // answers reads but not writes (memory writes, store command)
    int failNextAnswers = 0;   // the next n requests get no answer, later ones do
};

// How a controller treats requests (MODBUS):
// - a bad CRC, or a frame too short for one, gets no answer (as on a real line);
// - an unknown function gets exception 01; a malformed request of a known
//   function, or a count of 0 or beyond what one answer can carry, exception 03;
//   an address or register it does not have exception 02.
// Own protocol: a bad checksum or a length other than 6 gets no answer; an
// unknown command is not answered either.

class SimController {
public:
    explicit SimController(int stationNo = 1);

    int stationNo;
    QString identification =
        QString::fromLatin1(kServedMapVersion); // 4 characters; reported by the type read
    Faults faults;
    int storeBusyPolls = 2; // status polls that still read busy after a store command
    // The store also reads busy until this long after its command, and while
    // so, the controller answers nothing at all when silentWhileStoring is set.
    qint64 storeBusyUs = 0;
    bool silentWhileStoring = false;
    int storeCommands = 0; // store commands received
    int memoryWrites = 0;  // write requests that changed memory
    int requests = 0;      // frames that reached this controller
    // Own protocol: the word whose write of 0x4000 starts a store (the parameter
    // "TEST_CMD"; set by seedFromDefinitions; -1 = none).
    int testCmdAddress = -1;

    bool storeRunning() const { return storing_; }
    // The delay of the next answer beyond the line's turnaround; takes its turn.
    qint64 takeLateUs();

    // The parameter memory, addressed 0..65535.
    uint8_t byteAt(int address) const;
    void setByte(int address, uint8_t value);
    QByteArray bytes(int address, int count) const;
    // A parameter's value as its bytes in memory hold it (signed but for kind 8),
    // and the value written there as the controller stores it.
    int32_t paramValue(const ParamRecord& p) const;
    void setParamValue(const ParamRecord& p, int32_t value);
    // Clears the memory, then puts the defaults of the definitions at their
    // addresses (one byte for DataType 3, 4 and 10, else two, high first), the
    // type code at "PILC_CODE+0" and the serial number at "SERIAL_NO", and takes
    // the address of "TEST_CMD". The station number parameter ("STNO") holds
    // stationNo, as on a controller set to that address.
    void seedFromDefinitions(const StationRecord& station,
                             const QByteArray& typeCode20 = "WNK1234ABCDE12345678",
                             const QByteArray& serial9 = "S00012345");

    // Answer to one complete request frame that ended at nowUs (the line's
    // clock); empty when it does not answer. An empty identification leaves
    // the type read unanswered.
    QByteArray answer(Protocol protocol, const QByteArray& request, qint64 nowUs = 0);

private:
    QByteArray answerModbus(const QByteArray& request);
    QByteArray answerOwn(const QByteArray& request);
    void startStore();
    // Counts one status read of a running store; true while it still reads busy.
    bool pollStore();
    uint8_t identChar(int i) const;

    std::vector<uint8_t> memory_;
    std::size_t lateTurn_ = 0;
    int busyPollsLeft_ = 0;
    qint64 nowUs_ = 0;
    qint64 storeBusyUntilUs_ = 0;
    bool storing_ = false;
};

class SimulatedLine {
public:
    explicit SimulatedLine(Protocol protocol = Protocol::Modbus);

    Protocol protocol() const { return protocol_; }
    SimController& addStation(int stationNo);
    SimController* station(int stationNo); // null when none has that number
    QList<SimController*> stations();

    // Line settings ("9600,N,8,1"): 11 bits a character with parity, 10 without.
    bool setLineSettings(const QString& settings);
    QString lineSettings() const;
    qint64 charTimeUs() const;
    // Time that n characters take on the line, rounded up.
    qint64 transmitUs(qint64 chars) const;
    qint64 turnaroundUs = 3000; // controller's think time before it answers

    struct Answer {
        QByteArray bytes;   // empty: silence
        qint64 delayUs = 0; // from the end of the request to the first answer byte
    };
    // One complete request frame in, ended at nowUs, the controller's answer
    // out. MODBUS frames go to the station they address (station 0 or unknown:
    // silence); own frames to the first station.
    Answer handle(const QByteArray& request, qint64 nowUs = 0);

    // Every frame in and out, for logs: (true = to the controller, bytes).
    std::function<void(bool toController, const QByteArray& bytes)> onFrame;

private:
    Protocol protocol_;
    std::vector<std::unique_ptr<SimController>> stations_;
    LineSettings settings_;
};

// An in-process port connected to a simulated line. Every write is one request
// frame; the answer's bytes arrive one by one at the times the line speed allows,
// measured on the given clock.
class SimulatedPort : public SerialPort {
public:
    SimulatedPort(SimulatedLine& line, Clock& clock);

    void setPortName(const QString& name) override { name_ = name; }
    QString portName() const override { return name_; }
    bool setSettings(const QString& settings) override;
    QString settings() const override { return settings_; }
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    void write(const QByteArray& bytes) override;
    int bytesWaiting() override;
    QByteArray readAll() override;
    QString errorString() const override { return error_; }

    // Opening an open port fails, as with a real port; writes on a closed port
    // are dropped; closing drops what has not been read.
    bool failOpen = false; // the port cannot be opened (missing or busy)
    QString failOpenError = QStringLiteral("The port is missing or in use by another program");
    int opens = 0;             // times opened, for tests
    QList<QByteArray> written; // every request written, for tests

private:
    SimulatedLine& line_;
    Clock& clock_;
    QString name_ = QStringLiteral("SIM");
    QString settings_ = QStringLiteral("9600,N,8,1");
    QString error_;
    bool open_ = false;
    struct Pending {
        qint64 atUs;
        uint8_t byte;
    };
    std::deque<Pending> pending_;
    qint64 lineBusyUntilUs_ = 0;
};

} // namespace wnk::sim
