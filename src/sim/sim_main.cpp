// setkeeper-sim: a line of simulated WNK controllers on a pseudo-terminal (or,
// as a serial device server would serve it, on a loopback TCP port), for
// training, demos and tests without hardware. Prints the device to open on the
// first line of its output and serves requests until stopped.

#include "files/DataFolder.h"
#include "files/DefinitionFile.h"
#include "model/StationList.h"
#include "model/Version.h"
#include "sim/FrameAssembler.h"
#include "sim/PtyLine.h"
#include "sim/SimulatedLine.h"
#include "sim/TcpListener.h"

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
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

using namespace wnk;
using namespace wnk::sim;

namespace {

// Written only by onStopSignal and read by every wait loop here and by listener.accept; volatile
// sig_atomic_t makes that single write from a handler well defined.
volatile std::sig_atomic_t stopRequested = 0;
// The handler only raises the flag. Because the stop signals are unblocked only inside ppoll, the
// interrupted ppoll returns EINTR and the loop condition sees the flag.
void onStopSignal(int) {
    stopRequested = 1;
}

// A partial request is dropped after this much silence.
constexpr qint64 kGapUs = 50000;

// Monotonic time, so a change of the wall clock cannot stretch the gap or the pacing. For example,
// 3 s and 250000 ns give 3000250 us.
qint64 monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// Splits microseconds for ppoll: 1500000 us gives 1 s and 500000000 ns. Callers pass no negative
// counts: run clamps with max(0, ...) and sleepUntil returns before calling when nothing is left.
timespec toTimespec(qint64 us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(us / 1000000);
    ts.tv_nsec = static_cast<long>((us % 1000000) * 1000);
    return ts;
}

// A single stderr stream, built on first use, shared by every message of the program.
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

// Upper-case hexadecimal with a space between bytes, so the bytes 0x01 and 0xAB give "01 AB".
QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Reads request bytes from one descriptor and cuts them into frames. It has the SimulatedLine
// answer each frame and writes the answer back, optionally timed byte by byte as the real line
// would carry it, and can log every frame. On the pty it keeps the master for the whole run; on
// TCP, serveConnection swaps in each client's socket before run.
class Server {
public:
    // fd may be -1 when serveConnection supplies it later. waitMask is the signal mask ppoll
    // installs while waiting, and paced chooses byte-by-byte answer timing.
    Server(SimulatedLine& line, int fd, const sigset_t& waitMask, bool paced)
        : line_(line), fd_(fd), waitMask_(waitMask), paced_(paced) {}

    // Serves one client's connection: run() returns when the client hangs up.
    void serveConnection(int fd) {
        // Once set, connection_ stays true, so end of file or a hang-up makes run return 0 and the
        // caller can accept the next client. Without it (pty) those events are waited out.
        fd_ = fd;
        connection_ = true;
    }

    bool openLog(const QString& path) {
        log_.setFileName(path);
        // Append mode lets several runs share one log; on failure both callers exit with 2.
        if (!log_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            err() << "setkeeper-sim: cannot write the log " << path << ": " << log_.errorString() << Qt::endl;
            return false;
        }
        logStream_.setDevice(&log_);
        return true;
    }

    // Each pass waits on the descriptor. While a partial frame is pending, the wait is bounded by
    // the silence still allowed, so a frame cut off by a pause reaches frames.gap(). Returns 1
    // only when ppoll fails with something other than EINTR, otherwise 0 on a stop or a client's
    // hang-up.
    int run() {
        // Local to run, so a new TCP connection never inherits the previous client's partial
        // frame.
        FrameAssembler frames(line_.protocol());
        qint64 lastByteUs = 0;
        while (!stopRequested) {
            pollfd pfd{fd_, POLLIN, 0};
            timespec gap{};
            const timespec* timeout = nullptr;
            if (frames.hasPartial()) {
                // Example: last byte at 1000000 us and now 1030000 us leaves a 20000 us timeout.
                // If the gap has already passed, 0 makes ppoll return at once.
                gap = toTimespec(std::max<qint64>(0, lastByteUs + kGapUs - monotonicUs()));
                timeout = &gap;
            }
            // The stop signals can be delivered only during this call, so read and write below are
            // never interrupted by them.
            const int r = ppoll(&pfd, 1, timeout, &waitMask_);
            if (r < 0) {
                if (errno == EINTR) continue;
                err() << "setkeeper-sim: poll failed: " << std::strerror(errno) << Qt::endl;
                return 1;
            }
            // A timeout means silence: gap() either completes a frame from the pending bytes,
            // served as arriving at the last byte's time, or drops them. The dropped count before
            // and after tells which of the two happened.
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
                // On a TCP client, 0 (peer closed) or an error ends the connection; on the pty it
                // falls through to the hang-up check below.
                if (n <= 0 && connection_) return 0;
                if (n > 0) {
                    // One arrival time per read chunk, so every frame completed by the same chunk
                    // is timed from it.
                    lastByteUs = monotonicUs();
                    for (const QByteArray& frame : frames.feed(QByteArray(buf, static_cast<qsizetype>(n))))
                        serve(frame, lastByteUs);
                    continue;
                }
            }
            // For a TCP client any hang-up or error flag ends run, so serveTcp can close the
            // socket and accept another client.
            if (connection_ && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))) return 0;
            // Hang-up or error without data: don't spin on it.
            if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) sleepUntil(monotonicUs() + kGapUs);
        }
        return 0;
    }

private:
    // An empty answer is silence on the line and is only noted in the log. Otherwise the answer is
    // written after its delay, either at once or paced byte by byte.
    void serve(const QByteArray& request, qint64 arrivedUs) {
        logFrame('>', request);
        // The pty carries bytes at once; on the line the request would only now be over.
        const qint64 requestEnd = arrivedUs + (paced_ ? line_.transmitUs(request.size()) : 0);
        // The line decides the answer and its delay after requestEnd, so any silence, lateness or
        // turnaround it applies shows up in a.delayUs or in empty bytes.
        const SimulatedLine::Answer a = line_.handle(request, requestEnd);
        if (a.bytes.isEmpty()) {
            note(QStringLiteral("no answer"));
            return;
        }
        // first is when the first answer byte starts on the line.
        const qint64 first = requestEnd + a.delayUs;
        if (!paced_) {
            sleepUntil(first);
            // The answer is logged only when it was fully written before any stop.
            if (!stopRequested && send(a.bytes)) logFrame('<', a.bytes);
            return;
        }
        // Each byte when the line would have carried it over.
        for (qsizetype i = 0; i < a.bytes.size() && !stopRequested; ++i) {
            // Byte i goes out when transmitUs(i + 1) has passed since first, which is when that
            // byte would be complete on the wire. With first = 0, the third byte (i = 2) waits
            // until transmitUs(3). A stop or a failed write leaves the rest unsent and unlogged.
            sleepUntil(first + line_.transmitUs(i + 1));
            if (stopRequested || !send(a.bytes.mid(i, 1))) return;
        }
        if (!stopRequested) logFrame('<', a.bytes);
    }

    // Loops over partial writes and retries on EINTR until every byte is written. With SIGPIPE
    // ignored in TCP mode, a client that has gone makes write fail here instead of killing the
    // process.
    bool send(const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n =
                ::write(fd_, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                note(QStringLiteral("write failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
                return false;
            }
            sent += n;
        }
        return true;
    }

    // Sleeps without burning the processor; a stop signal cuts it short.
    void sleepUntil(qint64 dueUs) {
        // The remaining time is worked out again on each pass because ppoll can return early on a
        // signal.
        while (!stopRequested) {
            const qint64 left = dueUs - monotonicUs();
            if (left <= 0) return;
            const timespec ts = toTimespec(left);
            // With no descriptors, ppoll is only a timed wait with the stop signals let through,
            // so a stop wakes it.
            ppoll(nullptr, 0, &ts, &waitMask_);
        }
    }

    // Seconds since this Server was built, with six decimals: 1.5 s prints "1.500000".
    QString stamp() const { return QString::number((monotonicUs() - startUs_) / 1e6, 'f', 6); }

    void logFrame(char direction, const QByteArray& bytes) {
        if (!log_.isOpen()) return;
        // Request lines look like "1.500000 > 01 03 ...", and answers use '<' instead of '>'.
        logStream_ << stamp() << ' ' << direction << ' ' << hex(bytes) << Qt::endl;
    }
    void note(const QString& text) {
        if (!log_.isOpen()) return;
        // Notes carry the same timestamp, marked with '#' to tell them from frames.
        logStream_ << stamp() << " # " << text << Qt::endl;
    }

    // Borrowed; the caller keeps the line alive for as long as run is going.
    SimulatedLine& line_;
    // Never closed here: serveTcp closes each client socket, and the pty master stays with
    // PtyLine.
    int fd_;
    sigset_t waitMask_;
    bool paced_;
    bool connection_ = false;
    QFile log_;
    QTextStream logStream_;
    // Set when the object is built, so log times run from the Server's creation across all
    // connections, not from each connection.
    qint64 startUs_ = monotonicUs();
};

// Ties one repeatable command-line option to a setter on Faults. addOptions registers every row
// and applyFaults applies every row, so a new fault needs only a new row.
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

// Exit code 2 marks a set-up or option error, apart from run's 1 for a poll failure.
int fail(const QString& text) {
    err() << "setkeeper-sim: " << text << Qt::endl;
    return 2;
}

// Options with a default (stations, protocol, baud, parity, ident) report that default from
// value() when not given. Whether --pty or --tcp was chosen is checked in main.
void addOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Simulated WNK controllers on a pseudo-terminal. Prints the device to open on its first "
        "line of output, then serves requests until SIGINT or SIGTERM."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("pty"),
         QStringLiteral("Serve on a new pseudo-terminal (this or --tcp is required).")},
        {QStringLiteral("tcp"),
         QStringLiteral("Serve on TCP as a serial device server in raw mode does, one client at a time; "
                        "loopback addresses only (127.0.0.1:5020; port 0 takes a free one)."),
         QStringLiteral("ADDRESS:PORT")},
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
        {QStringLiteral("ident"),
         QStringLiteral("Identification the controllers report (default %1).").arg(kServedMapVersion),
         QStringLiteral("CODE"), QString::fromLatin1(kServedMapVersion)},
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
        {QStringLiteral("no-pacing"),
         QStringLiteral("Answer right after the think time instead of at the line's speed (each answer byte "
                        "when --baud and --parity would have carried it).")},
        {QStringLiteral("store-busy-ms"),
         QStringLiteral("A store also reads busy until MS milliseconds after its command (default 0)."),
         QStringLiteral("MS")},
        {QStringLiteral("silent-while-storing"),
         QStringLiteral("Answer nothing while a store of --store-busy-ms is running.")},
        {QStringLiteral("busy-polls"),
         QStringLiteral("Status reads that still show a store busy (default 2)."), QStringLiteral("K")},
        {QStringLiteral("fail-next"),
         QStringLiteral("Each station leaves its next COUNT requests unanswered."), QStringLiteral("COUNT")},
        {QStringLiteral("log"), QStringLiteral("Write every frame in hexadecimal with its time to FILE."),
         QStringLiteral("FILE")},
    });
    // Each fault takes a station list N and may be repeated; applyFaults reads every occurrence
    // through values().
    for (const StationFault& f : kStationFaults)
        parser.addOption({QString::fromLatin1(f.option),
                          QString::fromLatin1(f.help) + QStringLiteral(" Repeatable."), QStringLiteral("N")});
}

// The times and counts every controller of the line shares.
struct Timing {
    int lateMs = 0;
    int turnaroundMs = 3;
    int busyPolls = 2;
    int storeBusyMs = 0;
    int failNext = 0;
    // Per-answer extra delays in microseconds, kept in the order given.
    std::vector<qint64> lateInTurnUs;
};

// Empty when an option is no number or out of its range.
std::optional<Timing> readTiming(const QCommandLineParser& parser) {
    bool ok = true;
    // Returns the fallback when the option is unset. When it is set, the parsed value is returned
    // even if bad, and ok rejects the whole Timing: --late-ms 70000 gives 70000, ok false and then
    // nullopt.
    const auto intOption = [&](const QString& name, int low, int high, int fallback) {
        if (!parser.isSet(name)) return fallback;
        bool isNumber = false; // its own flag, so that a good option cannot clear an earlier bad one
        const int v = parser.value(name).toInt(&isNumber);
        if (!isNumber || v < low || v > high) ok = false;
        return v;
    };
    Timing t;
    t.lateMs = intOption(QStringLiteral("late-ms"), 0, 60000, t.lateMs);
    t.turnaroundMs = intOption(QStringLiteral("turnaround-ms"), 0, 60000, t.turnaroundMs);
    t.busyPolls = intOption(QStringLiteral("busy-polls"), 0, 1000000, t.busyPolls);
    t.storeBusyMs = intOption(QStringLiteral("store-busy-ms"), 0, 600000, t.storeBusyMs);
    t.failNext = intOption(QStringLiteral("fail-next"), 0, 1000000, t.failNext);
    if (parser.isSet(QStringLiteral("late-in-turn"))) {
        // Each comma-separated part is checked on its own after trimming, so "500, 200" is
        // accepted. An empty part, as from a trailing comma, fails toInt and rejects the whole
        // Timing.
        for (const QString& part : parser.value(QStringLiteral("late-in-turn")).split(QLatin1Char(','))) {
            bool partOk = false;
            const int ms = part.trimmed().toInt(&partOk);
            ok = ok && partOk && ms >= 0 && ms <= 60000;
            t.lateInTurnUs.push_back(static_cast<qint64>(ms) * 1000);
        }
    }
    if (!ok) return std::nullopt;
    return t;
}

// Adds the stations, their memory starting out as the definitions' defaults.
QString addStations(SimulatedLine& line, const QList<int>& numbers, const QCommandLineParser& parser,
                    const Timing& timing) {
    const QString ident = parser.value(QStringLiteral("ident"));
    // Checked before the definition file is read, so a bad --ident fails without loading anything.
    if (ident.size() != 4 || ident.toLatin1().size() != 4)
        return QStringLiteral("--ident needs 4 characters");

    // The controllers' memory starts out as the definitions' defaults.
    const QString dataDir = FindDataFolder(parser.value(QStringLiteral("data-dir")),
                                           QCoreApplication::applicationDirPath(), kDefinitionFileName)
                                .path;
    const QString definitionPath = QDir(dataDir).filePath(kDefinitionFileName);
    auto definitions = std::make_unique<StationRecord>();
    // Any error from the file stops the set-up; no station is added before this point.
    if (ReadDefinitionFile(definitionPath, *definitions, DefinitionRead::Load) != DefinitionFileError::None)
        return QStringLiteral("cannot load the definition file %1").arg(definitionPath);

    for (int n : numbers) {
        SimController& c = line.addStation(n);
        // Each station gets the same fixed first string and a serial built from its number padded
        // to eight digits, so station 5 gives "S00000005".
        c.seedFromDefinitions(*definitions, "WNK1234ABCDE12345678",
                              QStringLiteral("S%1").arg(n, 8, 10, QLatin1Char('0')).toLatin1());
        // --no-ident leaves the identification empty.
        c.identification = parser.isSet(QStringLiteral("no-ident")) ? QString() : ident;
        c.storeBusyPolls = timing.busyPolls;
        // Milliseconds become microseconds: 250 ms gives 250000 us.
        c.storeBusyUs = static_cast<qint64>(timing.storeBusyMs) * 1000;
        c.silentWhileStoring = parser.isSet(QStringLiteral("silent-while-storing"));
        c.faults.lateUs = static_cast<qint64>(timing.lateMs) * 1000;
        c.faults.lateInTurnUs = timing.lateInTurnUs;
        c.faults.failNextAnswers = timing.failNext;
    }
    return {};
}

// Gives the stations named by the fault options their faults.
QString applyFaults(SimulatedLine& line, const QCommandLineParser& parser) {
    for (const StationFault& f : kStationFaults) {
        for (const QString& v : parser.values(QString::fromLatin1(f.option))) {
            // An unparsable list is an error, so a fault never silently applies to no station.
            const QList<int> targets = ParseStationList(v);
            if (targets.isEmpty()) return QStringLiteral("bad station \"%1\" for --%2").arg(v, f.option);
            for (int n : targets) {
                SimController* c =
                    line.protocol() == Protocol::Own ? line.stations().first() : line.station(n);
                if (!c) return QStringLiteral("--%1: no station %2 on the line").arg(f.option).arg(n);
                f.apply(c->faults);
            }
        }
    }
    return {};
}

// The line the options describe; null with error set when an option is wrong.
std::unique_ptr<SimulatedLine> buildLine(const QCommandLineParser& parser, QList<int>& stationNumbers,
                                         QString& error) {
    // Lower-cased, so MODBUS and Own are accepted too.
    const QString protocolName = parser.value(QStringLiteral("protocol")).toLower();
    if (protocolName != QLatin1String("modbus") && protocolName != QLatin1String("own")) {
        error = QStringLiteral("unknown protocol \"%1\" (modbus or own)").arg(protocolName);
        return nullptr;
    }
    const Protocol protocol = protocolName == QLatin1String("own") ? Protocol::Own : Protocol::Modbus;

    stationNumbers = ParseStationList(parser.value(QStringLiteral("stations")));
    if (stationNumbers.isEmpty()) {
        error = QStringLiteral("bad station list \"%1\"").arg(parser.value(QStringLiteral("stations")));
        return nullptr;
    }
    // The own protocol keeps only the first listed number: "3,5-7" serves station 3 alone.
    if (protocol == Protocol::Own) stationNumbers = {stationNumbers.first()};

    auto line = std::make_unique<SimulatedLine>(protocol);
    // Data and stop bits are fixed at 8 and 1. For example, --baud 19200 --parity e gives
    // "19200,E,8,1", and setLineSettings decides whether that is valid.
    const QString lineSettings =
        QStringLiteral("%1,%2,8,1")
            .arg(parser.value(QStringLiteral("baud")), parser.value(QStringLiteral("parity")).toUpper());
    if (!line->setLineSettings(lineSettings)) {
        error = QStringLiteral("bad line settings \"%1\"").arg(lineSettings);
        return nullptr;
    }
    const std::optional<Timing> timing = readTiming(parser);
    if (!timing) {
        error = QStringLiteral("a time or count option is not a number in range");
        return nullptr;
    }
    // Turnaround is set on the line as a whole, not per station.
    line->turnaroundUs = static_cast<qint64>(timing->turnaroundMs) * 1000;

    // Stations must exist before applyFaults looks them up, and a station error skips the faults.
    error = addStations(*line, stationNumbers, parser, *timing);
    if (error.isEmpty()) error = applyFaults(*line, parser);
    if (!error.isEmpty()) return nullptr;
    return line;
}

// Stop signals are only let through while waiting, so none is lost between
// checks. Returns the mask to wait with.
sigset_t blockStopSignals() {
    // sigprocmask stores the previous mask in waitMask. Removing the three signals from it makes
    // sure they are deliverable during waits even if they were blocked when the program started.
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
    // The handler is installed only after blocking, so it can only ever run inside a ppoll.
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    return waitMask;
}

// A symbolic link at path to the device; an earlier link there is replaced.
QString makeLink(const QString& path, const QString& device) {
    const QFileInfo existing(path);
    // An existing symbolic link is replaced, but a regular file or folder at that path is refused
    // rather than overwritten.
    if (existing.isSymLink()) {
        QFile::remove(path);
    } else if (existing.exists()) {
        return QStringLiteral("%1 exists and is not a symbolic link").arg(path);
    }
    // QFile::link(target, name) makes name a symbolic link pointing at the device.
    if (!QFile::link(device, path)) return QStringLiteral("cannot make the link %1").arg(path);
    return {};
}

// The device on the first line of the output, the line's set-up on standard error.
void announce(const SimulatedLine& line, const QList<int>& stationNumbers, const QString& device) {
    // Flushed at once, so a script reading standard output through a pipe gets the device before
    // serving starts. The set-up text goes to stderr so it never mixes into that first line.
    std::printf("%s\n", device.toLocal8Bit().constData());
    std::fflush(stdout);
    QStringList stations;
    for (int n : stationNumbers) stations.append(QString::number(n));
    err() << "setkeeper-sim: " << (line.protocol() == Protocol::Modbus ? "MODBUS" : "own protocol") << ", "
          << line.lineSettings() << ", station(s) " << stations.join(QLatin1Char(',')) << " on " << device
          << Qt::endl;
}

// The line on a loopback TCP port, one client after another.
int serveTcp(SimulatedLine& line, const QList<int>& stationNumbers, const QCommandLineParser& parser,
             const sigset_t& waitMask) {
    // A client gone mid-answer is a failed write, not the end of the simulator.
    std::signal(SIGPIPE, SIG_IGN);
    // One client at a time: each accepted socket is served to its end before accept is called
    // again.
    TcpListener listener;
    if (!listener.listen(parser.value(QStringLiteral("tcp")))) return fail(listener.error());
    // One Server for all clients, so the log and its time origin carry across connections; the -1
    // is replaced by serveConnection.
    Server server(line, -1, waitMask, !parser.isSet(QStringLiteral("no-pacing")));
    if (parser.isSet(QStringLiteral("log")) && !server.openLog(parser.value(QStringLiteral("log")))) return 2;
    announce(line, stationNumbers, listener.name());
    while (!stopRequested) {
        // accept is handed the wait mask and the stop flag; a negative result just sends the loop
        // back to check the flag.
        const int client = listener.accept(waitMask, stopRequested);
        if (client < 0) continue;
        server.serveConnection(client);
        const int rc = server.run();
        ::close(client);
        // A poll failure on one client ends the whole simulator, while a hang-up (0) goes back to
        // accept.
        if (rc != 0) return rc;
    }
    return 0;
}

} // namespace

// Every option is checked and the line is built before any device or socket exists, so a bad
// option leaves nothing behind. Then the stop signals are blocked and the pty or TCP line is
// served.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("setkeeper-sim"));
    QCoreApplication::setApplicationVersion(BuildVersionText());

    QCommandLineParser parser;
    addOptions(parser);
    parser.process(app);
    const bool tcp = parser.isSet(QStringLiteral("tcp"));
    // True when both options are given or neither is.
    if (parser.isSet(QStringLiteral("pty")) == tcp)
        return fail(QStringLiteral("--pty or --tcp is required, and only one of them (see --help)"));

    QList<int> stationNumbers;
    QString error;
    const std::unique_ptr<SimulatedLine> line = buildLine(parser, stationNumbers, error);
    if (!line) return fail(error);

    // Blocked before the device is announced, so a stop sent right after the path is read is held
    // until the first wait instead of killing the process.
    const sigset_t waitMask = blockStopSignals();
    if (tcp) return serveTcp(*line, stationNumbers, parser, waitMask);
    PtyLine pty;
    if (!pty.open()) return fail(QStringLiteral("cannot make a pseudo-terminal: %1").arg(pty.error()));

    // The master side; clients open the slave path printed below.
    Server server(*line, pty.masterFd(), waitMask, !parser.isSet(QStringLiteral("no-pacing")));
    if (parser.isSet(QStringLiteral("log")) && !server.openLog(parser.value(QStringLiteral("log")))) return 2;

    QString link;
    if (parser.isSet(QStringLiteral("link"))) {
        link = parser.value(QStringLiteral("link"));
        error = makeLink(link, pty.slavePath());
        if (!error.isEmpty()) return fail(error);
    }

    announce(*line, stationNumbers, pty.slavePath());
    const int rc = server.run();

    // The link is removed only if it still points at this pty's slave, so a link replaced
    // meanwhile by another program stays.
    if (!link.isEmpty() && QFileInfo(link).symLinkTarget() == QFileInfo(pty.slavePath()).absoluteFilePath())
        QFile::remove(link);
    return rc;
}
