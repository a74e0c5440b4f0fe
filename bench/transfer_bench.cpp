// Transfer times of both engines against the simulated line at 9600 baud, on
// the virtual clock: the time an operation takes, the time its bytes need on
// the wire, and how much of the operation is waiting.

#include "app/AppContext.h"
#include "comm/Clock.h"
#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "comm/Progress.h"
#include "sim/SimulatedLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

using namespace wnk;

namespace {

struct Bench {
    explicit Bench(sim::Protocol protocol) : line(protocol), ctl(line.addStation(1)) {
        app.settings.BaudRate = 9600;
        app.settings.ParityLetter = QStringLiteral("N");
        app.current().ImageStart = 0;
        app.current().ImageEnd = kImageSize;
        app.current().LastIndex = 0;
        app.current().Params[0].Name = "TEST_CMD";
        app.current().Params[0].Address = 0x0300;
        app.current().Params[0].DataType = 8;
        ctl.testCmdAddress = 0x0300;
        ctl.storeBusyPolls = 2;
        for (int a = 0; a < kImageSize; ++a) ctl.setByte(a, static_cast<uint8_t>(a));
        line.onFrame = [this](bool, const QByteArray& bytes) { lineBytes += bytes.size(); };
    }
    ScriptedAnswers answers;
    VirtualClock clock;
    AppContext app{answers, clock};
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, clock};
    NoProgress progress;
    qint64 lineBytes = 0;
};

void markWholeImage(AppContext& app) {
    for (ImageCell& cell : app.comm.ImageBuffer) cell.Changed = kTrue16;
}

void run(QTextStream& out, Bench& b, const char* protocol, const char* operation,
         const std::function<bool()>& op) {
    b.lineBytes = 0;
    b.answers.clear();
    const qint64 t0 = b.clock.nowUs();
    QElapsedTimer real;
    real.start();
    const bool ok = op() && b.answers.asked().isEmpty();
    const double cpuMs = double(real.nsecsElapsed()) / 1e6;
    const double took = double(b.clock.nowUs() - t0) / 1e6;
    const double wire = double(b.line.transmitUs(b.lineBytes)) / 1e6;
    out << QStringLiteral("%1 %2 %3 s  %4 bytes  %5 s on the wire  ratio %6  (%7 ms real)%8\n")
               .arg(QString::fromLatin1(protocol), -8)
               .arg(QString::fromLatin1(operation), -9)
               .arg(took, 7, 'f', 2)
               .arg(b.lineBytes, 6)
               .arg(wire, 6, 'f', 2)
               .arg(wire > 0 ? took / wire : 0.0, 6, 'f', 1)
               .arg(cpuMs, 0, 'f', 1)
               .arg(ok ? QString() : QStringLiteral("  FAILED"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    QTextStream out(stdout);
    out << "Image of 680 bytes, 9600,N,8,1, simulated controller with 3 ms turnaround, store busy for 2 "
           "polls\n";

    Bench m(sim::Protocol::Modbus);
    ModbusEngine modbus(m.app, m.port, m.progress);
    run(out, m, "MODBUS", "upload", [&] { return modbus.ModbusReadImage(); });
    run(out, m, "MODBUS", "download", [&] {
        markWholeImage(m.app);
        return modbus.ModbusWriteImage(true) == kTransferDone;
    });
    run(out, m, "MODBUS", "store", [&] {
        modbus.ModbusStore();
        return true;
    });

    Bench o(sim::Protocol::Own);
    OwnEngine own(o.app, o.port, o.progress);
    run(out, o, "own", "upload", [&] { return own.OwnReadImage(); });
    run(out, o, "own", "download", [&] {
        markWholeImage(o.app);
        return own.OwnWriteImage(true) == kTransferDone;
    });
    run(out, o, "own", "store", [&] {
        own.OwnStore();
        return true;
    });
    return 0;
}
