#pragma once

// The command line of setkeeper-cli: one command, its arguments and the line
// options, checked before anything is opened or read.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace wnk::cli {

// Exit codes of the program.
constexpr int kExitDone = 0;
constexpr int kExitCommFailure = 1; // the line failed or the controller did not answer
constexpr int kExitUsage = 2;       // a usage error, or a file that cannot be read or written
constexpr int kExitRefused = 3;     // limited values not accepted, a controller not supported
constexpr int kExitNotStored = 4;   // multi: a station took the set but its store was not seen finished

// Exit codes of diff, as diff's own.
constexpr int kDiffEqual = 0;
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2; // any error: usage, a file, the line

enum class Command { None, Identify, Upload, Download, Fix, Report, Multi, Show, Diff, Export, Chart };

// The word that names a controller as the source of a parameter set (diff, export, chart).
inline const QString kDeviceSource = QStringLiteral("device");

struct CliOptions {
    Command command = Command::None;
    bool help = false;
    bool version = false;

    QString port;          // --port NAME|PATH
    bool simulate = false; // --simulate
    bool modbus = true;    // --protocol modbus|own
    int baudRate = 9600;   // --baud
    QString parity = QStringLiteral("N");
    bool fastTiming = false; // --timing fast|classic
    int station = 1;         // --station (MODBUS)
    bool stationSet = false;
    QString dataDir; // --data-dir
    bool verbose = false;
    bool useSettings = false; // --use-settings: the window program's remembered line

    QString file;               // FILE.wnk of upload, download, multi, show
    bool acceptLimited = false; // download
    bool noFix = false;         // download
    QString from;               // report --from FILE.wnk
    bool adjust = false;        // report --adjust
    QString output;             // report -o FILE.txt, export -o FILE, chart -o FILE.svg|png|pdf
    QList<int> stations;        // multi --stations LIST
    bool json = false;          // show, diff, export --json
    bool csv = false;           // export --csv
    QStringList sources;        // diff LEFT RIGHT, export SOURCE, chart SOURCE: FILE.wnk or kDeviceSource

    // Whether the command talks to a controller (and so needs --port or --simulate).
    bool needsLine() const;
};

struct ParseResult {
    std::optional<CliOptions> options; // empty on a usage error
    QString error;                     // what was wrong, for standard error
};

// args without the program name.
ParseResult ParseCliArguments(const QStringList& args);

// The text of --help.
QString CliHelpText();

} // namespace wnk::cli
