// The engines on their own: no application object and no way to ask or tell
// the user anything; what happened comes back as the result.

#include "ScriptedPort.h"

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/ProtocolEngine.h"
#include "model/StationTable.h"
#include "sim/SimulatedLine.h"

#include <QTest>

#include <memory>

using namespace wnk;

namespace {

// Shared by the TEST_CMD parameter and the simulator, so both agree on where the command goes.
constexpr int kTestCmdAddress = 0x0100;

// The engine alone, on a StationRecord and image cells it is handed directly, with no dispatcher
// and nothing to report to.
struct Line {
    explicit Line(bool modbus)
        : line(modbus ? sim::Protocol::Modbus : sim::Protocol::Own), ctl(line.addStation(1)) {
        settings.ModbusMode = modbus;
        station.StationNo = 1;
        station.ImageStart = 0;
        station.ImageEnd = 120;
        station.LastIndex = 0;
        station.Params[0].Name = "TEST_CMD";
        station.Params[0].Address = kTestCmdAddress;
        station.Params[0].DataType = 8;
        ctl.testCmdAddress = kTestCmdAddress;
        // lineLost raises this to 3 so that a store is still being polled when the line goes.
        ctl.storeBusyPolls = 1;
        for (int k : {0, 1, 2, 64}) image[std::size_t(k)] = {uint8_t(k + 1), kTrue16};
        engine = MakeProtocolEngine(port, clock, settings);
    }

    CommSettings settings;
    StationRecord station;
    ImageCells image{};
    VirtualClock clock;
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, clock};
    std::unique_ptr<ProtocolEngine> engine;
};

// Turns an outcome into the row's wording; a value outside the switch gives an empty string, which
// fails the comparison.
QString Name(Outcome o) {
    switch (o) {
    case Outcome::Done:
        return "done";
    case Outcome::Failed:
        return "failed";
    case Outcome::Stopped:
        return "stopped";
    }
    return {};
}

QString Name(StoreOutcome o) {
    switch (o) {
    case StoreOutcome::Done:
        return "done";
    case StoreOutcome::NotConfirmed:
        return "not confirmed";
    case StoreOutcome::Failed:
        return "failed";
    }
    return {};
}

// A port whose device goes away after a given number of requests, as an
// unplugged USB adapter or a dropped connection does: it closes itself and says
// why. Opened again, it works.
class LosingPort : public SerialPort {
public:
    // Counts writes; after loseAfterWrites of them, the next look at incoming bytes drops the
    // line.
    LosingPort(SerialPort& inner, int loseAfterWrites) : inner_(inner), loseAfter_(loseAfterWrites) {}

    // Requests passed to the inner port; lineLost expects exactly loseAfter, so no retry went out
    // after the loss.
    int writes = 0;
    // Writes tried after the loss; lineLost expects none.
    int writesWhileLost = 0;
    // Stays -1 until the loss, and then too if no clock was given.
    qint64 lostAtUs = -1;
    static QString reason() { return QStringLiteral("Port COM1: the device has gone away"); }

    void setPortName(const QString& name) override { inner_.setPortName(name); }
    QString portName() const override { return inner_.portName(); }
    bool setSettings(const QString& s) override { return inner_.setSettings(s); }
    QString settings() const override { return inner_.settings(); }
    // Opening after a loss sets loseAfter_ to -1, which turns the loss off for good; that is why
    // lineLost's second run can succeed on the same port.
    bool open() override {
        if (lost_) loseAfter_ = -1;
        lost_ = false;
        return inner_.open();
    }
    void close() override { inner_.close(); }
    // Reads as closed while lost, even before the inner port is closed.
    bool isOpen() const override { return !lost_ && inner_.isOpen(); }
    void write(const QByteArray& bytes) override {
        if (lost_) {
            ++writesWhileLost;
            return;
        }
        ++writes;
        inner_.write(bytes);
    }
    // Both reads call takeIn first, so the loss comes at the first look after the counted write.
    // With loseAfter 1, the first request goes out, and the following bytesWaiting() closes the
    // inner port and returns 0.
    int bytesWaiting() override {
        takeIn();
        return lost_ ? 0 : inner_.bytesWaiting();
    }
    QByteArray readAll() override {
        takeIn();
        return lost_ ? QByteArray() : inner_.readAll();
    }
    // While lost, the fixed reason stands in for the inner port's text; lineLost compares the
    // result's reason with it.
    QString errorString() const override { return lost_ ? reason() : inner_.errorString(); }

    Clock* clock = nullptr;

private:
    void takeIn() {
        // A negative loseAfter_ means the port is never lost.
        if (lost_ || loseAfter_ < 0 || writes < loseAfter_) return;
        lost_ = true;
        if (clock) lostAtUs = clock->nowUs();
        inner_.close();
    }

    SerialPort& inner_;
    int loseAfter_;
    bool lost_ = false;
};

} // namespace

class TestEngineResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void results_data();
    void results();
    void lineLost_data();
    void lineLost();
};

// Each protocol and operation gets four conditions; "stop asked" only for upload and download,
// "store never ends" only for store.
void TestEngineResults::results_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason"); // "port": the port's own error text
    // Matched word for word; a BaudRate of 1234 is what makes the settings be refused.
    const QString refused = QStringLiteral("COM1: the settings 1234,N,8,1 cannot be applied.");
    for (bool modbus : {true, false}) {
        const char* protocol = modbus ? "MODBUS" : "own";
        for (const char* op : {"type read", "upload", "download", "store"}) {
            const QString operation = QString::fromLatin1(op);
            const bool transfer = operation == "upload" || operation == "download";
            const auto row = [&](const char* condition, const char* outcome, const QString& reason) {
                QTest::addRow("%s %s, %s", protocol, op, condition)
                    << modbus << operation << QString::fromLatin1(condition) << QString::fromLatin1(outcome)
                    << reason;
            };
            row("answered", "done", {});
            row("port missing", "failed", "port");
            row("settings refused", "failed", refused);
            row("silent", "failed", {});
            if (transfer) row("stop asked", "stopped", {});
            if (operation == "store") row("store never ends", "not confirmed", {});
        }
    }
}

void TestEngineResults::results() {
    QFETCH(bool, modbus);
    QFETCH(QString, operation);
    QFETCH(QString, condition);
    QFETCH(QString, outcome);
    QFETCH(QString, reason);
    auto x = std::make_unique<Line>(modbus);
    x->port.failOpen = condition == "port missing";
    if (condition == "settings refused") x->settings.BaudRate = 1234;
    x->ctl.faults.silent = condition == "silent";
    x->ctl.faults.storeNeverCompletes = condition == "store never ends";
    int stopAsked = 0;
    // Counts how often the engine asks whether to stop, and says yes only for "stop asked".
    const StopCheck stop = [&] {
        ++stopAsked;
        return condition == "stop asked";
    };

    QString got;
    QString gotReason;
    if (operation == "type read") {
        const ProtocolEngine::TypeCode read = x->engine->readTypeCode(x->station);
        got = Name(read.result.outcome);
        gotReason = read.result.reason;
        // "R049" on success; on failure, an empty code from MODBUS and four spaces from the own
        // protocol.
        QCOMPARE(read.code, read.result.done() ? QString("R049") : QString(modbus ? "" : "    "));
    } else if (operation == "upload") {
        const CommResult r = x->engine->readImage(x->station, x->image, stop);
        got = Name(r.outcome);
        gotReason = r.reason;
    } else if (operation == "download") {
        const CommResult r = x->engine->writeImage(x->station, x->image, stop);
        got = Name(r.outcome);
        gotReason = r.reason;
    } else {
        const StoreResult r = x->engine->store(x->station);
        got = Name(r.outcome);
        gotReason = r.reason;
    }

    QCOMPARE(got, outcome);
    // "port" stands for the port's own error text, which must not be empty.
    if (reason == "port") {
        QVERIFY(!x->port.errorString().isEmpty());
        reason = x->port.errorString();
    }
    QCOMPARE(gotReason, reason);
    QVERIFY(!x->port.isOpen());
    // A stop is asked between exchanges: once to stop, never without an exchange.
    if (condition == "stop asked") QCOMPARE(stopAsked, 1);
    // Failures other than a silent line expect no stop check at all.
    if (outcome == "failed" && condition != "silent") QCOMPARE(stopAsked, 0);
    if (outcome == "done" && operation == "download") QCOMPARE(x->ctl.byteAt(64), uint8_t(65));
}

// loseAfter differs by protocol for upload and download.
void TestEngineResults::lineLost_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("loseAfter"); // requests that go out before the line is lost
    for (bool modbus : {true, false}) {
        for (bool fast : {false, true}) {
            const auto row = [&](const char* op, int after) {
                QTest::addRow("%s %s, %s, lost after request %d", modbus ? "MODBUS" : "own", op,
                              fast ? "fast" : "classic", after)
                    << modbus << fast << QString::fromLatin1(op) << after;
            };
            row("type read", 1);
            row("upload", modbus ? 1 : 2);
            row("download", modbus ? 3 : 2);
            row("store", 1);
            row("store", 2); // during the status reads
        }
    }
}

// A line lost in the middle of an operation ends it at once, with the port's
// words: no retry goes out, the port is closed, and the next operation opens it again.
void TestEngineResults::lineLost() {
    QFETCH(bool, modbus);
    QFETCH(bool, fast);
    QFETCH(QString, operation);
    QFETCH(int, loseAfter);
    auto x = std::make_unique<Line>(modbus);
    x->settings.Timing = fast ? LinkTiming::Fast() : LinkTiming::Classic();
    // A store stays busy over several polls, so the "store, 2" row loses the line during the
    // status reads.
    x->ctl.storeBusyPolls = 3;
    LosingPort port(x->port, loseAfter);
    port.clock = &x->clock;
    const auto engine = MakeProtocolEngine(port, x->clock, x->settings);
    const StopCheck noStop = [] { return false; };

    // Run twice: first against the losing line, then after the loss has been turned off by
    // reopening.
    const auto run = [&]() -> std::pair<QString, QString> {
        if (operation == "type read") {
            const auto r = engine->readTypeCode(x->station);
            return {Name(r.result.outcome), r.result.reason};
        }
        if (operation == "upload") {
            const auto r = engine->readImage(x->station, x->image, noStop);
            return {Name(r.outcome), r.reason};
        }
        if (operation == "download") {
            const auto r = engine->writeImage(x->station, x->image, noStop);
            return {Name(r.outcome), r.reason};
        }
        const auto r = engine->store(x->station);
        return {Name(r.outcome), r.reason};
    };

    const auto [outcome, reason] = run();
    QCOMPARE(outcome, QString("failed"));
    QCOMPARE(reason, LosingPort::reason());
    QCOMPARE(port.writes, loseAfter);
    QCOMPARE(port.writesWhileLost, 0);
    QVERIFY(!port.isOpen());
    QVERIFY(!x->port.isOpen());
    // Ended within one look at the line, not after the retries' time-outs and pauses.
    QVERIFY(port.lostAtUs >= 0);
    // Ended within 60000 µs of the loss on the virtual clock, not after the retries' time-outs and
    // pauses.
    QVERIFY2(x->clock.nowUs() - port.lostAtUs <= 60000,
             qPrintable(QString::number(x->clock.nowUs() - port.lostAtUs)));

    x->ctl.storeBusyPolls = 0;
    // Same engine and port: open() has turned the loss off, so this run must end done with no
    // reason.
    const auto [again, none] = run();
    QCOMPARE(again, QString("done"));
    QCOMPARE(none, QString());
}

QTEST_GUILESS_MAIN(TestEngineResults)
#include "tst_engineresults.moc"
