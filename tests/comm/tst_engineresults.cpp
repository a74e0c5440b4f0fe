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

constexpr int kTestCmdAddress = 0x0100;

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

} // namespace

class TestEngineResults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void results_data();
    void results();
};

void TestEngineResults::results_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("reason"); // "port": the port's own error text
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
    if (reason == "port") {
        QVERIFY(!x->port.errorString().isEmpty());
        reason = x->port.errorString();
    }
    QCOMPARE(gotReason, reason);
    QVERIFY(!x->port.isOpen());
    // A stop is asked between exchanges: once to stop, never without an exchange.
    if (condition == "stop asked") QCOMPARE(stopAsked, 1);
    if (outcome == "failed" && condition != "silent") QCOMPARE(stopAsked, 0);
    if (outcome == "done" && operation == "download") QCOMPARE(x->ctl.byteAt(64), uint8_t(65));
}

QTEST_GUILESS_MAIN(TestEngineResults)
#include "tst_engineresults.moc"
