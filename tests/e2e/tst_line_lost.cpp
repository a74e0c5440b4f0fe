// A line lost mid-transfer, for real: the simulator program killed while a
// download runs through the port the programs use, on a pseudo-terminal and on
// a loopback TCP connection. The transfer ends at once with message 2 and the
// port's words, the port is closed, and the next transfer opens it again.

#include "SimProcess.h"
#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "comm/DevicePort.h"
#include "comm/Progress.h"
#include "values/Lookup.h"

#include <QElapsedTimer>
#include <QTest>

using namespace wnk;

namespace {

// The programs' port, killing the simulator right after the given request has gone out.
class KillingPort : public DevicePort {
public:
    void write(const QByteArray& bytes) override {
        DevicePort::write(bytes);
        if (!sim || ++writes != killAt) return;
        sim->process().kill();
        sim->process().waitForFinished(5000);
        killed.start();
    }
    test::SimProcess* sim = nullptr;
    int writes = 0;
    int killAt = 0;
    QElapsedTimer killed;
};

struct Session {
    Session(const QString& device, bool fast) : app(answers, clock) {
        app.settings.Timing = fast ? LinkTiming::Fast() : LinkTiming::Classic();
        app.settings.AppDir = test::dataDir();
        app.messages.title = kAppTitle;
        app.settings.ModbusMode = true;
        app.settings.PortName = device;
        for (int i = 0; i < kMessageCount; ++i)
            app.messages.table[static_cast<std::size_t>(i)] = QStringLiteral("M%1").arg(i);
        engine = std::make_unique<CommSession>(app, port, progress);
    }
    void serve(bool& request) {
        request = true;
        engine->tick();
    }

    RealClock clock;
    ScriptedAnswers answers;
    AppContext app;
    KillingPort port;
    NoProgress progress;
    std::unique_ptr<CommSession> engine;
};

// Every value of the station marked for writing: a download of the whole image.
void markAll(StationRecord& st) {
    for (int i = 0; i <= st.LastIndex; ++i) st.Params[static_cast<std::size_t>(i)].ChangeMark = kTrue16;
}

} // namespace

class TestLineLost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedMidDownload_data();
    void killedMidDownload();
};

void TestLineLost::killedMidDownload_data() {
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<bool>("fast");
    for (bool fast : {false, true}) {
        QTest::addRow("pseudo-terminal, %s", fast ? "fast" : "classic") << false << fast;
        QTest::addRow("TCP, %s", fast ? "fast" : "classic") << true << fast;
    }
}

void TestLineLost::killedMidDownload() {
    QFETCH(bool, tcp);
    QFETCH(bool, fast);
    const QStringList simArgs = tcp ? QStringList{"--tcp", "127.0.0.1:0"} : QStringList{};
    auto sim = std::make_unique<test::SimProcess>(simArgs);
    QVERIFY(!sim->device().isEmpty());
    Session s(sim->device(), fast);
    QVERIFY(LoadDefinitions(s.app, kDefinitionFileName));
    s.serve(s.app.comm.UploadRequest);
    QVERIFY2(s.app.comm.LastTransferOk, qPrintable(s.answers.texts().join("|")));

    // Killed with a block write on its way: the merge's block reads are done by then.
    markAll(s.app.current());
    s.port.sim = sim.get();
    s.port.writes = 0;
    s.port.killAt = 14;
    s.serve(s.app.comm.DownloadRequest);
    QVERIFY(s.port.killed.isValid());
    const qint64 afterKillMs = s.port.killed.elapsed();

    QVERIFY(!s.app.comm.LastTransferOk);
    QVERIFY(!s.port.isOpen());
    // Message 2 with the port's words, once: no retries against a line that is gone.
    const QStringList texts = s.answers.texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts[0].startsWith("M2\nPort " + sim->device() + ": "), qPrintable(texts[0]));
    QVERIFY2(afterKillMs < 1000, qPrintable(QString::number(afterKillMs)));

    if (!tcp) return;
    // The server back on the same address: the next transfer opens the port again.
    const QString port = sim->device().section(':', -1);
    s.port.sim = nullptr;
    sim = std::make_unique<test::SimProcess>(QStringList{"--tcp", "127.0.0.1:" + port});
    QCOMPARE(sim->device(), s.app.settings.PortName);
    s.answers.clear();
    s.serve(s.app.comm.UploadRequest);
    QVERIFY2(s.app.comm.LastTransferOk, qPrintable(s.answers.texts().join("|")));
    QVERIFY(!s.port.isOpen());
}

QTEST_GUILESS_MAIN(TestLineLost)
#include "tst_line_lost.moc"
