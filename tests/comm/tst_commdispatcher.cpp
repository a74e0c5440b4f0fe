// The dispatcher on its own: what it tells the report, in which order, and
// while the progress window is up.

#include "ScriptedPort.h"

#include "comm/Clock.h"
#include "comm/CommDispatcher.h"
#include "comm/CommReport.h"
#include "comm/CommSettings.h"
#include "comm/ProtocolEngine.h"
#include "model/StationTable.h"
#include "sim/SimulatedLine.h"

#include <QTest>

#include <memory>

using namespace wnk;

namespace {

// The report's calls in the same log as the progress window's.
struct RecordingReport : CommReport {
    explicit RecordingReport(QStringList& log) : log(log) {}
    // The suffix separates a download that had begun writing ("failed [] partly written") from an
    // upload's plain "failed []".
    void commFailed(const QString& reason, bool partlyWritten) override {
        log << QStringLiteral("failed [%1]%2").arg(reason, partlyWritten ? " partly written" : "");
    }
    void stopped(bool partlyWritten) override {
        log << QStringLiteral("stopped%1").arg(partlyWritten ? " partly written" : "");
    }
    void storeNotConfirmed() override { log << QStringLiteral("store not confirmed"); }
    // "stop?" is logged before answering, so a row can check that a stop was asked even when the
    // answer is to go on; reports() sets stopAnswer true only for the "break, stop" fault.
    bool confirmStop() override {
        log << QStringLiteral("stop?");
        return stopAnswer;
    }

    // A reference to a list owned elsewhere; in Line, progress is declared before report, so
    // progress.calls already exists when report is built.
    QStringList& log;
    bool stopAnswer = true;
};

// One station on a simulated line, with the engine and dispatcher wired to it; each data row
// builds a fresh Line, so no state carries from one row to the next.
struct Line {
    explicit Line(bool modbus)
        : line(modbus ? sim::Protocol::Modbus : sim::Protocol::Own), ctl(line.addStation(1)) {
        settings.ModbusMode = modbus;
        StationRecord& s = stations.current();
        s.ImageStart = 0;
        s.ImageEnd = 240;
        s.LastIndex = 1;
        s.Params[0].Address = 4;
        s.Params[0].DataType = 3;
        s.Params[0].Value = 0x55;
        s.Params[0].ChangeMark = kTrue16;
        s.Params[1].Name = "TEST_CMD";
        s.Params[1].Address = 0x100;
        s.Params[1].DataType = 8;
        ctl.testCmdAddress = 0x100;
        // Built after ModbusMode is set, so the engine is made for the protocol this row asks for.
        engine = MakeProtocolEngine(port, clock, settings);
        // The dispatcher refers to members of this Line; declared last, it is destroyed before
        // everything it refers to.
        dispatcher = std::make_unique<CommDispatcher>(*engine, comm, stations, progress, report, clock);
    }
    // Raises one request through a pointer to member and runs a single tick; reports() then
    // expects the whole request handled and its flag cleared by that one tick.
    void serve(bool CommState::*request) {
        comm.*request = true;
        dispatcher->tick();
    }

    CommSettings settings;
    CommState comm;
    Stations stations;
    VirtualClock clock;
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, clock};
    test::RecordingProgress progress;
    RecordingReport report{progress.calls};
    std::unique_ptr<ProtocolEngine> engine;
    std::unique_ptr<CommDispatcher> dispatcher;
};

// Progress-window calls that open each kind of request; rows append the report lines and the
// closing "unload".
const QStringList kDownloadWindow{"load", "pace 100 25", "show"};
const QStringList kUploadWindow{"load", "pace 100 100", "show"};
const QStringList kFixWindow{"load", "pace 100 16.6666666666667", "break hidden", "label Now Fixing", "show"};

} // namespace

class TestCommDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reports_data();
    void reports();
};

// Example: "download, port missing" expects the window to open, then "failed [<port>] partly
// written", then "unload", with LastResult failed.
void TestCommDispatcher::reports_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("log"); // "<port>": the port's own error text
    QTest::addColumn<QString>("outcome"); // LastResult, when the request sets it
    QTest::newRow("download, port missing")
        << true << "download"
        << "port missing" << kDownloadWindow + QStringList{"failed [<port>] partly written", "unload"}
        << "failed";
    QTest::newRow("download, silent")
        << true << "download"
        << "silent" << kDownloadWindow + QStringList{"failed [] partly written", "unload"} << "failed";
    QTest::newRow("download, Break and stop")
        << true << "download"
        << "break, stop" << kDownloadWindow + QStringList{"stop?", "stopped partly written", "unload"}
        << "stopped";
    QTest::newRow("download, Break and go on")
        << true << "download"
        << "break, go on" << kDownloadWindow + QStringList{"stop?", "unload"} << "done";
    QTest::newRow("own download, port missing") << false << "download"
                                                << "port missing"
                                                << QStringList{"load", "pace 100 6.66666666666667", "show",
                                                               "failed [<port>] partly written", "unload"}
                                                << "failed";
    QTest::newRow("upload, silent") << true << "upload"
                                    << "silent" << kUploadWindow + QStringList{"failed []", "unload"}
                                    << "failed";
    QTest::newRow("upload, Break and stop")
        << true << "upload"
        << "break, stop" << kUploadWindow + QStringList{"stop?", "stopped", "unload"} << "stopped";
    QTest::newRow("fix, never done") << true << "fix"
                                     << "never done"
                                     << kFixWindow + QStringList{"store not confirmed", "unload"} << "";
    QTest::newRow("own fix, port missing")
        << false << "fix"
        << "port missing" << kFixWindow + QStringList{"failed [<port>]", "unload"} << "";
    // Type read, station download and store check open no window; "quiet" removes even the failure
    // report, and a stopped station download logs only the question.
    QTest::newRow("type read, silent") << true << "type read"
                                       << "silent" << QStringList{"failed []"} << "failed";
    QTest::newRow("type read, silent, quiet") << true << "type read"
                                              << "silent, quiet" << QStringList{} << "failed";
    QTest::newRow("station download, silent") << true << "station download"
                                              << "silent" << QStringList{} << "failed";
    QTest::newRow("station download, Break and stop") << true << "station download"
                                                      << "break, stop" << QStringList{"stop?"} << "stopped";
    QTest::newRow("store check, silent") << true << "store check"
                                         << "silent" << QStringList{} << "";
}

// Each report comes after the port is done with and before the progress window
// goes; a stop is asked for between exchanges and then reported.
void TestCommDispatcher::reports() {
    QFETCH(bool, modbus);
    QFETCH(QString, request);
    QFETCH(QString, fault);
    QFETCH(QStringList, log);
    QFETCH(QString, outcome);
    auto x = std::make_unique<Line>(modbus);
    // Each fault name switches on one port or simulator setting; "silent" matches as a prefix, so
    // "silent, quiet" is silent too.
    x->port.failOpen = fault == "port missing";
    x->ctl.faults.silent = fault.startsWith("silent");
    x->ctl.faults.storeNeverCompletes = fault == "never done";
    x->comm.QuietTypeRead = fault.endsWith("quiet");
    x->report.stopAnswer = fault == "break, stop";
    std::unique_ptr<Timer> pressed;
    if (fault.startsWith("break")) {
        // The timer fires on the virtual clock during the first exchange and raises the Break flag
        // the dispatcher looks at between exchanges.
        pressed = x->clock.createTimer([&] {
            x->comm.BreakRequested = true;
            pressed->setInterval(0);
        });
        pressed->setInterval(100); // during the first exchange
    }
    // LastResult starts as a Done with reason "stale", so a request that should not touch it can
    // be told from one that does.
    x->comm.FixAfterDownload = true;
    x->comm.LastResult = {Outcome::Done, QStringLiteral("stale")};

    // Any request name not listed falls through to the store check.
    bool CommState::*flag = request == "download"           ? &CommState::DownloadRequest
                            : request == "upload"           ? &CommState::UploadRequest
                            : request == "fix"              ? &CommState::FixRequest
                            : request == "type read"        ? &CommState::TypeReadRequest
                            : request == "station download" ? &CommState::StationDownloadRequest
                                                            : &CommState::StoreCheckRequest;
    x->serve(flag);

    // Whatever the outcome, the request flag and the Break flag are cleared and the port is closed
    // by the end of the tick.
    QVERIFY(!(x->comm.*flag));
    QVERIFY(!x->comm.BreakRequested);
    QVERIFY(!x->port.isOpen());
    // The port's error text is known only after the run, so it is put into the expected log here.
    log.replaceInStrings("<port>", x->port.errorString());
    QCOMPARE(x->progress.calls, log);
    // An empty outcome marks store requests; their result must leave the preset LastResult as it
    // was.
    if (outcome.isEmpty()) {
        QCOMPARE(x->comm.LastResult.reason, QString("stale")); // a store sets no transfer result
        return;
    }
    const Outcome expected = outcome == "done"      ? Outcome::Done
                             : outcome == "stopped" ? Outcome::Stopped
                                                    : Outcome::Failed;
    QCOMPARE(x->comm.LastResult.outcome, expected);
    // Only a missing port carries a reason; a silent line fails with an empty one.
    QCOMPARE(x->comm.LastResult.reason, fault == "port missing" ? x->port.errorString() : QString());
    // LastTransferOk follows the outcome: for example, "download, Break and go on" ends Done and
    // sets it true.
    QCOMPARE(x->comm.LastTransferOk, expected == Outcome::Done);
}

QTEST_GUILESS_MAIN(TestCommDispatcher)
#include "tst_commdispatcher.moc"
