// setkeeper-sim: a line of simulated WNK controllers on a pseudo-terminal, for
// training, demos and tests without hardware. Prints the device to open on the
// first line of its output and serves requests until stopped.

#include "files/DataFolder.h"
#include "files/DefinitionFile.h"
#include "model/Version.h"
#include "sim/FrameAssembler.h"
#include "sim/PtyLine.h"
#include "sim/SimulatedLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <poll.h>
#include <unistd.h>

using namespace wnk;
using namespace wnk::sim;

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onStopSignal(int) {
    stopRequested = 1;
}

// A partial request is dropped after this much silence.
constexpr qint64 kGapUs = 50000;

qint64 monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

timespec toTimespec(qint64 us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(us / 1000000);
    ts.tv_nsec = static_cast<long>((us % 1000000) * 1000);
    return ts;
}

QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// "1,2,5-7" -> 1 2 5 6 7; empty on a bad list.
QList<int> parseStations(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.split(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        const int from = range[0].trimmed().toInt(&ok1);
        const int to = range.size() == 2 ? range[1].trimmed().toInt(&ok2) : from;
        if (!ok1 || (range.size() == 2 && !ok2) || range.size() > 2 || from < 1 || to > 255 || from > to)
            return {};
        for (int n = from; n <= to; ++n)
            if (!out.contains(n)) out.append(n);
    }
    return out;
}

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

class Server {
public:
    Server(SimulatedLine& line, int fd, const sigset_t& waitMask)
        : line_(line), fd_(fd), waitMask_(waitMask) {}

    bool openLog(const QString& path) {
        log_.setFileName(path);
        if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            err() << "setkeeper-sim: cannot write the log " << path << ": " << log_.errorString() << Qt::endl;
            return false;
        }
        logStream_.setDevice(&log_);
        return true;
    }

    int run() {
        FrameAssembler frames(line_.protocol());
        qint64 lastByteUs = 0;
        while (!stopRequested) {
            pollfd pfd{fd_, POLLIN, 0};
            timespec gap{};
            const timespec* timeout = nullptr;
            if (frames.hasPartial()) {
                gap = toTimespec(std::max<qint64>(0, lastByteUs + kGapUs - monotonicUs()));
                timeout = &gap;
            }
            const int r = ppoll(&pfd, 1, timeout, &waitMask_);
            if (r < 0) {
                if (errno == EINTR) continue;
                err() << "setkeeper-sim: poll failed: " << std::strerror(errno) << Qt::endl;
                return 1;
            }
            if (r == 0) {
                const int droppedBefore = frames.droppedFrames();
                const QByteArray frame = frames.gap();
                if (!frame.isEmpty()) serve(frame, lastByteUs);
                if (frames.droppedFrames() != droppedBefore) note(QStringLiteral("partial request dropped"));
                continue;
            }
            if (pfd.revents & POLLIN) {
                char buf[512];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0) {
                    lastByteUs = monotonicUs();
                    for (const QByteArray& frame : frames.feed(QByteArray(buf, static_cast<qsizetype>(n))))
                        serve(frame, lastByteUs);
                    continue;
                }
            }
            // Hang-up or error without data: don't spin on it.
            if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) sleepUntil(monotonicUs() + kGapUs);
        }
        return 0;
    }

private:
    void serve(const QByteArray& request, qint64 arrivedUs) {
        logFrame('>', request);
        const SimulatedLine::Answer a = line_.handle(request);
        if (a.bytes.isEmpty()) {
            note(QStringLiteral("no answer"));
            return;
        }
        // The pty carries bytes at once; the line would have taken this long.
        const qint64 due =
            arrivedUs + line_.transmitUs(request.size()) + a.delayUs + line_.transmitUs(a.bytes.size());
        sleepUntil(due);
        if (stopRequested) return;
        qsizetype sent = 0;
        while (sent < a.bytes.size()) {
            const ssize_t n =
                ::write(fd_, a.bytes.constData() + sent, static_cast<size_t>(a.bytes.size() - sent));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                note(QStringLiteral("write failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                return;
            }
            sent += n;
        }
        logFrame('<', a.bytes);
    }

    // Sleeps without burning the processor; a stop signal cuts it short.
    void sleepUntil(qint64 dueUs) {
        while (!stopRequested) {
            const qint64 left = dueUs - monotonicUs();
            if (left <= 0) return;
            const timespec ts = toTimespec(left);
            ppoll(nullptr, 0, &ts, &waitMask_);
        }
    }

    QString stamp() const { return QString::number((monotonicUs() - startUs_) / 1e6, 'f', 6); }

    void logFrame(char direction, const QByteArray& bytes) {
        if (!log_.isOpen()) return;
        logStream_ << stamp() << ' ' << direction << ' ' << hex(bytes) << Qt::endl;
    }
    void note(const QString& text) {
        if (!log_.isOpen()) return;
        logStream_ << stamp() << " # " << text << Qt::endl;
    }

    SimulatedLine& line_;
    int fd_;
    sigset_t waitMask_;
    QFile log_;
    QTextStream logStream_;
    qint64 startUs_ = monotonicUs();
};

struct StationFault {
    const char* option;
    const char* help;
    void (*apply)(Faults&);
};

const StationFault kStationFaults[] = {
    {"silent", "Station N answers nothing.", [](Faults& f) { f.silent = true; }},
    {"bad-crc", "Station N answers with a wrong CRC (own protocol: checksum).",
     [](Faults& f) { f.badCrc = true; }},
    {"wrong-length", "Station N answers one byte too many.", [](Faults& f) { f.wrongLength = true; }},
    {"exception", "Station N answers every request with an exception reply.",
     [](Faults& f) { f.exceptionReply = true; }},
    {"store-never", "Station N never completes a store.", [](Faults& f) { f.storeNeverCompletes = true; }},
    {"read-only", "Station N answers reads but not writes.", [](Faults& f) { f.ignoreWrites = true; }},
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("setkeeper-sim"));
    QCoreApplication::setApplicationVersion(BuildVersionText());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated WNK controllers on a pseudo-terminal. Prints the device to open on its first "
        "line of output, then serves requests until SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal (required).")},
        {QStringLiteral("link"), QStringLiteral("Also make a symbolic link PATH to the device."),
         QStringLiteral("PATH")},
        {QStringLiteral("stations"), QStringLiteral("Station numbers on the line, e.g. 1,2,5-7 (default 1)."),
         QStringLiteral("LIST"), QStringLiteral("1")},
        {QStringLiteral("protocol"), QStringLiteral("modbus (default) or own; own serves one controller."),
         QStringLiteral("NAME"), QStringLiteral("modbus")},
        {QStringLiteral("baud"),
         QStringLiteral("Line speed for the answers' timing: 9600, 19200, 38400 (default 9600)."),
         QStringLiteral("B"), QStringLiteral("9600")},
        {QStringLiteral("parity"), QStringLiteral("Parity for the timing: N, E or O (default N)."),
         QStringLiteral("P"), QStringLiteral("N")},
        {QStringLiteral("ident"), QStringLiteral("Identification the controllers report (default R049)."),
         QStringLiteral("CODE"), QStringLiteral("R049")},
        {QStringLiteral("no-ident"), QStringLiteral("Leave the type read unanswered.")},
        {QStringLiteral("data-dir"), QStringLiteral("Folder holding the definition file."),
         QStringLiteral("DIR")},
        {QStringLiteral("late-ms"), QStringLiteral("Every answer comes MS milliseconds late."),
         QStringLiteral("MS")},
        {QStringLiteral("late-in-turn"),
         QStringLiteral("A station's answers come these milliseconds late in turn, over and over "
                        "(500,200: the first 0.5 s, the second 0.2 s, the third 0.5 s ...), on top "
                        "of --late-ms."),
         QStringLiteral("MS,MS,...")},
        {QStringLiteral("turnaround-ms"), QStringLiteral("Think time before an answer (default 3)."),
         QStringLiteral("MS")},
        {QStringLiteral("busy-polls"),
         QStringLiteral("Status reads that still show a store busy (default 2)."), QStringLiteral("K")},
        {QStringLiteral("fail-next"),
         QStringLiteral("Each station leaves its next COUNT requests unanswered."), QStringLiteral("COUNT")},
        {QStringLiteral("log"), QStringLiteral("Write every frame in hexadecimal with its time to FILE."),
         QStringLiteral("FILE")},
    });
    for (const StationFault& f : kStationFaults)
        parser.addOption({QString::fromLatin1(f.option),
                          QString::fromLatin1(f.help) + QStringLiteral(" Repeatable."), QStringLiteral("N")});
    parser.process(app);

    const auto fail = [](const QString& text) {
        err() << "setkeeper-sim: " << text << Qt::endl;
        return 2;
    };
    const auto intOption = [&](const QString& name, int low, int high, int fallback, bool& ok) {
        if (!parser.isSet(name)) return fallback;
        const int v = parser.value(name).toInt(&ok);
        if (!ok || v < low || v > high) ok = false;
        return v;
    };

    if (!parser.isSet(QStringLiteral("pty"))) return fail(QStringLiteral("--pty is required (see --help)"));

    const QString protocolName = parser.value(QStringLiteral("protocol")).toLower();
    if (protocolName != QLatin1String("modbus") && protocolName != QLatin1String("own"))
        return fail(QStringLiteral("unknown protocol \"%1\" (modbus or own)").arg(protocolName));
    const Protocol protocol = protocolName == QLatin1String("own") ? Protocol::Own : Protocol::Modbus;

    QList<int> stationNumbers = parseStations(parser.value(QStringLiteral("stations")));
    if (stationNumbers.isEmpty())
        return fail(QStringLiteral("bad station list \"%1\"").arg(parser.value(QStringLiteral("stations"))));
    if (protocol == Protocol::Own) stationNumbers = {stationNumbers.first()};

    SimulatedLine line(protocol);
    const QString lineSettings =
        QStringLiteral("%1,%2,8,1")
            .arg(parser.value(QStringLiteral("baud")), parser.value(QStringLiteral("parity")).toUpper());
    if (!line.setLineSettings(lineSettings))
        return fail(QStringLiteral("bad line settings \"%1\"").arg(lineSettings));

    bool ok = true;
    const int lateMs = intOption(QStringLiteral("late-ms"), 0, 60000, 0, ok);
    const int turnaroundMs = intOption(QStringLiteral("turnaround-ms"), 0, 60000, 3, ok);
    const int busyPolls = intOption(QStringLiteral("busy-polls"), 0, 1000000, 2, ok);
    const int failNext = intOption(QStringLiteral("fail-next"), 0, 1000000, 0, ok);
    std::vector<qint64> lateInTurnUs;
    if (parser.isSet(QStringLiteral("late-in-turn"))) {
        for (const QString& part : parser.value(QStringLiteral("late-in-turn")).split(QLatin1Char(','))) {
            bool partOk = false;
            const int ms = part.trimmed().toInt(&partOk);
            ok = ok && partOk && ms >= 0 && ms <= 60000;
            lateInTurnUs.push_back(static_cast<qint64>(ms) * 1000);
        }
    }
    if (!ok) return fail(QStringLiteral("a time or count option is not a number in range"));
    line.turnaroundUs = static_cast<qint64>(turnaroundMs) * 1000;

    const QString ident = parser.value(QStringLiteral("ident"));
    if (ident.size() != 4 || ident.toLatin1().size() != 4)
        return fail(QStringLiteral("--ident needs 4 characters"));

    // The controllers' memory starts out as the definitions' defaults.
    const QString dataDir = FindDataFolder(parser.value(QStringLiteral("data-dir")),
                                           QCoreApplication::applicationDirPath(), kDefinitionFileName)
                                .path;
    const QString definitionPath = QDir(dataDir).filePath(kDefinitionFileName);
    auto definitions = std::make_unique<StationRecord>();
    if (ReadDefinitionFile(definitionPath, *definitions, DefinitionRead::Load) != DefinitionFileError::None)
        return fail(QStringLiteral("cannot load the definition file %1").arg(definitionPath));

    for (int n : stationNumbers) {
        SimController& c = line.addStation(n);
        c.seedFromDefinitions(*definitions, "WNK1234ABCDE12345678",
                              QStringLiteral("S%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1());
        c.identification = parser.isSet(QStringLiteral("no-ident")) ? QString() : ident;
        c.storeBusyPolls = busyPolls;
        c.faults.lateUs = static_cast<qint64>(lateMs) * 1000;
        c.faults.lateInTurnUs = lateInTurnUs;
        c.faults.failNextAnswers = failNext;
    }
    for (const StationFault& f : kStationFaults) {
        for (const QString& v : parser.values(QString::fromLatin1(f.option))) {
            const QList<int> targets = parseStations(v);
            if (targets.isEmpty())
                return fail(QStringLiteral("bad station \"%1\" for --%2").arg(v, f.option));
            for (int n : targets) {
                SimController* c = protocol == Protocol::Own ? line.stations().first() : line.station(n);
                if (!c) return fail(QStringLiteral("--%1: no station %2 on the line").arg(f.option).arg(n));
                f.apply(c->faults);
            }
        }
    }

    // Stop signals are only let through while waiting, so none is lost between checks.
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGHUP);
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    PtyLine pty;
    if (!pty.open()) return fail(QStringLiteral("cannot make a pseudo-terminal: %1").arg(pty.error()));

    Server server(line, pty.masterFd(), waitMask);
    if (parser.isSet(QStringLiteral("log")) && !server.openLog(parser.value(QStringLiteral("log")))) return 2;

    QString link;
    if (parser.isSet(QStringLiteral("link"))) {
        link = parser.value(QStringLiteral("link"));
        const QFileInfo existing(link);
        if (existing.isSymLink()) {
            QFile::remove(link);
        } else if (existing.exists()) {
            return fail(QStringLiteral("%1 exists and is not a symbolic link").arg(link));
        }
        if (!QFile::link(pty.slavePath(), link))
            return fail(QStringLiteral("cannot make the link %1").arg(link));
    }

    std::printf("%s\n", pty.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);
    err() << "setkeeper-sim: " << (protocol == Protocol::Modbus ? "MODBUS" : "own protocol") << ", "
          << line.lineSettings() << ", station(s) "
          << QStringList([&] {
                 QStringList s;
                 for (int n : stationNumbers) s.append(QString::number(n));
                 return s;
             }())
                 .join(QLatin1Char(','))
          << " on " << pty.slavePath() << Qt::endl;

    const int rc = server.run();

    if (!link.isEmpty() && QFileInfo(link).symLinkTarget() == QFileInfo(pty.slavePath()).absoluteFilePath())
        QFile::remove(link);
    return rc;
}
