// Transfer times of both engines against the simulated line at 9600 baud, on
// the virtual clock: the time an operation takes, the time its bytes need on
// the wire, and how much of the operation is waiting.

#include "comm/Clock.h"
#include "comm/CommSettings.h"
#include "comm/ModbusEngine.h"
#include "comm/OwnEngine.h"
#include "model/StationTable.h"
#include "sim/SimulatedLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

using namespace wnk;

namespace {

struct Bench {
    explicit Bench(sim::Protocol protocol) : line(protocol), ctl(line.addStation(1)) {
        settings.BaudRate = 9600;
        settings.ParityLetter = QStringLiteral("N");
        station.StationNo = 1;
        station.ImageStart = 0;
        station.ImageEnd = kImageSize;
        station.LastIndex = 0;
        station.Params[0].Name = "TEST_CMD";
        station.Params[0].Address = 0x0300;
        station.Params[0].DataType = 8;
        ctl.testCmdAddress = 0x0300;
        ctl.storeBusyPolls = 2;
        for (int a = 0; a < kImageSize; ++a) ctl.setByte(a, static_cast<uint8_t>(a));
        line.onFrame = [this](bool, const QByteArray& bytes) { lineBytes += bytes.size(); };
    }

    bool upload(ProtocolEngine& engine) {
        return engine.readImage(station, image, [] { return false; }).done();
    }
    bool download(ProtocolEngine& engine) {
        for (ImageCell& cell : image) cell.Changed = kTrue16;
        return engine.writeImage(station, image, [] { return false; }).done();
    }
    bool store(ProtocolEngine& engine) { return engine.store(station).outcome == StoreOutcome::Done; }

    CommSettings settings;
    StationRecord station;
    ImageCells image{};
    VirtualClock clock;
    sim::SimulatedLine line;
    sim::SimController& ctl;
    sim::SimulatedPort port{line, clock};
    qint64 lineBytes = 0;
};

void run(QTextStream& out, Bench& b, const char* protocol, const char* operation,
         const std::function<bool()>& op) {
    b.lineBytes = 0;
    const qint64 t0 = b.clock.nowUs();
    QElapsedTimer real;
    real.start();
    const bool ok = op();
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
    ModbusEngine modbus(m.port, m.clock, m.settings);
    run(out, m, "MODBUS", "upload", [&] { return m.upload(modbus); });
    run(out, m, "MODBUS", "download", [&] { return m.download(modbus); });
    run(out, m, "MODBUS", "store", [&] { return m.store(modbus); });

    Bench o(sim::Protocol::Own);
    OwnEngine own(o.port, o.clock, o.settings);
    run(out, o, "own", "upload", [&] { return o.upload(own); });
    run(out, o, "own", "download", [&] { return o.download(own); });
    run(out, o, "own", "store", [&] { return o.store(own); });
    return 0;
}
