// Transfer times in the classic and the fast timing, side by side with the time
// their bytes need on the wire:
// 1. both engines against the simulated line on the virtual clock;
// 2. a 31-station multi-station download on the virtual clock;
// 3. setkeeper-cli against setkeeper-sim on a pseudo-terminal, timed as whole
//    processes, with the simulator pacing its answers at the line's speed.

#include "MultiLineFixture.h"

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "model/StationTable.h"
#include "sim/SimulatedLine.h"
#include "transfer/MultiDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace wnk;

namespace {

// Time in microseconds that the simulated controller stays busy after a store; the fast store line
// subtracts it again.
constexpr qint64 kStoreBusyUs = 1000000;

struct Bench {
    // Members are built in declaration order: line comes first, ctl is bound to station 1 of line,
    // and port is built from line and clock. The engine is made last, in the body, once settings
    // hold the protocol and timing it is created with.
    Bench(sim::Protocol protocol, const LinkTiming& timing) : line(protocol), ctl(line.addStation(1)) {
        settings.ModbusMode = protocol == sim::Protocol::Modbus;
        settings.Timing = timing;
        station.StationNo = 1;
        station.ImageStart = 0;
        station.ImageEnd = kImageSize;
        // LastIndex 0 leaves a single parameter, the test command at 0x0300. The controller is
        // given the same address as its test command address.
        station.LastIndex = 0;
        station.Params[0].Name = "TEST_CMD";
        station.Params[0].Address = 0x0300;
        station.Params[0].DataType = 8;
        ctl.testCmdAddress = 0x0300;
        ctl.storeBusyPolls = 0;
        ctl.storeBusyUs = kStoreBusyUs;
        // Each image byte holds its address cut to 8 bits, so addresses 0 and 256 both hold 0.
        for (int a = 0; a < kImageSize; ++a) ctl.setByte(a, static_cast<uint8_t>(a));
        // Every frame on the line, in either direction, adds its bytes and counts as one frame;
        // measure derives the wire time and the exchange count from these totals.
        line.onFrame = [this](bool, const QByteArray& bytes) {
            lineBytes += bytes.size();
            ++frames;
        };
        // The engine is made after onFrame is set, so every frame it sends is counted.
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
    qint64 lineBytes = 0;
    int frames = 0;
};

struct Figure {
    double seconds = 0;
    double wire = 0;  // the bytes alone
    double floor = 0; // the bytes, the controller's think time and the gaps between frames
    bool ok = false;
};

// Each job runs on a fresh Bench, so the counters start at zero; any job other than upload or
// download is a store.
Figure measure(sim::Protocol protocol, const LinkTiming& timing, const QString& job) {
    Bench b(protocol, timing);
    // Every cell is marked changed, so a download writes the whole image.
    for (ImageCell& cell : b.image) cell.Changed = kTrue16;
    // The cancel callback never asks the engine to stop.
    const auto never = [] { return false; };
    const qint64 t0 = b.clock.nowUs();
    Figure f;
    if (job == "upload") {
        f.ok = b.engine->readImage(b.station, b.image, never).done();
    } else if (job == "download") {
        f.ok = b.engine->writeImage(b.station, b.image, never).done();
    } else {
        f.ok = b.engine->store(b.station).outcome == StoreOutcome::Done;
    }
    // Elapsed time is read from the virtual clock, so the figure is simulated line time, not host
    // time.
    f.seconds = double(b.clock.nowUs() - t0) / 1e6;
    f.wire = double(b.line.transmitUs(b.lineBytes)) / 1e6;
    // Each exchange: the think time after the request, 3.5 characters of silence after the answer.
    const double gap = std::max(0.00175, 3.5 * double(b.line.charTimeUs()) / 1e6);
    // frames / 2 counts request and answer pairs by integer division, so 41 frames count as 20
    // exchanges.
    f.floor = f.wire + (b.frames / 2) * (double(b.line.turnaroundUs) / 1e6 + gap);
    return f;
}

// A zero or negative divisor prints a dash in place of a ratio.
QString ratio(double a, double b) {
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("-");
}

void engines(QTextStream& out) {
    out << "1. Image of 680 bytes, 9600,N,8,1, simulated controller thinking 3 ms, store busy for "
        << kStoreBusyUs / 1000 << " ms\n";
    // A negative field width in arg left-aligns and a positive one right-aligns, matching the rows
    // printed below.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8\n")
               .arg("job", -16)
               .arg("classic s", 10)
               .arg("fast s", 8)
               .arg("wire s", 8)
               .arg("classic/wire", 13)
               .arg("fast/wire", 10)
               .arg("floor s", 8)
               .arg("fast/floor", 11);
    for (const auto protocol : {sim::Protocol::Modbus, sim::Protocol::Own}) {
        for (const char* job : {"upload", "download", "store"}) {
            const Figure c = measure(protocol, LinkTiming::Classic(), QString::fromLatin1(job));
            const Figure f = measure(protocol, LinkTiming::Fast(), QString::fromLatin1(job));
            const QString name =
                QStringLiteral("%1 %2").arg(protocol == sim::Protocol::Modbus ? "MODBUS" : "own", job);
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8%9\n")
                       .arg(name, -16)
                       .arg(c.seconds, 10, 'f', 2)
                       .arg(f.seconds, 8, 'f', 2)
                       .arg(f.wire, 8, 'f', 2)
                       .arg(ratio(c.seconds, c.wire), 13)
                       .arg(ratio(f.seconds, f.wire), 10)
                       .arg(f.floor, 8, 'f', 2)
                       .arg(ratio(f.seconds, f.floor), 11)
                       .arg(c.ok && f.ok ? QString() : QStringLiteral("  FAILED"));
            // A store row is followed by a line with the fast store's time minus the fixed busy
            // time, which is what the engine and the line add.
            if (QLatin1String(job) == QLatin1String("store"))
                out << QStringLiteral("%1 fast store - busy time: %2 s\n")
                           .arg("", -16)
                           .arg(f.seconds - double(kStoreBusyUs) / 1e6, 0, 'f', 3);
        }
    }
}

// A multi-station download of the shipped set's marked values to 31 stations.
void multiStation(QTextStream& out) {
    out << "\n2. Multi-station download to 31 MODBUS stations, 9600,N,8,1, each storing (virtual clock)\n";
    for (const LinkTiming& timing : {LinkTiming::Classic(), LinkTiming::Fast()}) {
        // A fresh fixture for each timing keeps the two runs from sharing station state.
        test::MultiLineFixture fx(31);
        fx.f.app.settings.Timing = timing;
        fx.activateEditor();
        // Every parameter marked: whole images are written.
        for (auto& record : fx.f.app.stations())
            for (ParamRecord& p : record.Params) p.ChangeMark = kTrue16;
        HeadlessMultiView view;
        MultiDownload multi(fx.f.app.transferContext(), view);
        multi.Load();
        // Ticking each of the 31 stations and reporting each click selects them all for the
        // download.
        for (int k = 0; k < 31; ++k) {
            view.ticked[static_cast<std::size_t>(k)] = true;
            multi.CheckClicked(k);
        }
        qint64 bytes = 0;
        // The frame hook is set just before the start, so only the download's own frames are
        // counted.
        fx.line.onFrame = [&bytes](bool, const QByteArray& b) { bytes += b.size(); };
        const qint64 t0 = fx.f.clock.nowUs();
        multi.StartClicked(&fx.form);
        // The time is read after StartClicked returns, so the whole run takes place within that
        // call.
        const double took = double(fx.f.clock.nowUs() - t0) / 1e6;
        int done = 0;
        // Counts the stations whose outcome is Done.
        for (const StationResult& r : multi.lastRun().stations) done += r.outcome == StationOutcome::Done;
        out << QStringLiteral("%1 %2 s of line time, %3 s on the wire, %4 of 31 stations done and stored\n")
                   .arg(timing.fast() ? "fast" : "classic", -8)
                   .arg(took, 7, 'f', 1)
                   .arg(double(fx.line.transmitUs(bytes)) / 1e6, 0, 'f', 1)
                   .arg(done);
    }
}

// Bytes in the simulator's frame log ("time > 01 03 ..." lines).
qint64 loggedBytes(const QString& path) {
    // Skips lines with fewer than three fields or with no direction mark as the second field, and
    // counts each field after the time and the mark as one byte; returns 0 when the log cannot be
    // opened.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return 0;
    qint64 n = 0;
    while (!f.atEnd()) {
        const QList<QByteArray> fields = f.readLine().trimmed().split(' ');
        if (fields.size() > 2 && (fields[1] == ">" || fields[1] == "<")) n += fields.size() - 2;
    }
    return n;
}

void processes(QTextStream& out) {
    // Both programs are looked for in a bin directory next to the bench's own directory.
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    const QString simPath = bin + QStringLiteral("setkeeper-sim");
    const QString cliPath = bin + QStringLiteral("setkeeper-cli");
    out << "\n3. setkeeper-cli against setkeeper-sim on a pseudo-terminal, 9600,N,8,1, answers paced at the "
           "line's "
           "speed, whole processes\n";
    if (!QFileInfo(simPath).isExecutable() || !QFileInfo(cliPath).isExecutable()) {
        out << "   (skipped: " << bin << " has no setkeeper-sim and setkeeper-cli)\n";
        return;
    }
    QTemporaryDir dir;
    const QString set = dir.filePath(QStringLiteral("set.wnk"));
    for (const char* timing : {"classic", "fast"}) {
        for (const char* job : {"upload", "download"}) {
            const QString log = dir.filePath(QStringLiteral("%1-%2.log").arg(timing, job));
            QProcess sim;
            // The simulator opens a pseudo-terminal and prints its device name as its first output
            // line, which the CLI then gets as --port.
            sim.start(simPath, {QStringLiteral("--pty"), QStringLiteral("--log"), log});
            if (!sim.waitForReadyRead(10000)) {
                out << "   the simulator did not start\n";
                return;
            }
            const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
            QProcess cli;
            QElapsedTimer clock;
            clock.start();
            cli.start(cliPath, {QStringLiteral("--port"), device, QStringLiteral("--timing"),
                                QString::fromLatin1(timing), QString::fromLatin1(job), set});
            // Allows up to ten minutes for the transfer, and the timer also covers process
            // start-up.
            cli.waitForFinished(600000);
            const double took = double(clock.nsecsElapsed()) / 1e9;
            // The simulator is terminated and awaited before its log is counted.
            sim.terminate();
            sim.waitForFinished(5000);
            // Ten bits per byte at 9600 baud, so 680 bytes take about 0.71 s.
            const double wire = double(loggedBytes(log)) * 10 / 9600;
            out << QStringLiteral("%1 %2 %3 s  %4 s on the wire  ratio %5%6\n")
                       .arg(timing, -8)
                       .arg(job, -9)
                       .arg(took, 6, 'f', 2)
                       .arg(wire, 5, 'f', 2)
                       .arg(ratio(took, wire))
                       .arg(cli.exitCode() == 0 ? QString()
                                                : QStringLiteral("  FAILED (exit %1)").arg(cli.exitCode()));
        }
    }
    out << "   (a download reads the controller's set first, writes it and has it stored)\n";
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QTextStream out(stdout);
    engines(out);
    // Flushing after each section shows its results before the next, slower section runs.
    out.flush();
    multiStation(out);
    out.flush();
    processes(out);
    return 0;
}
