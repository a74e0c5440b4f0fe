#include "cli/CliOptions.h"

#include "model/StationList.h"

#include <QHash>

namespace wnk::cli {

namespace {

struct CommandInfo {
    const char* name;
    Command command;
    bool takesFile;
};

const CommandInfo kCommands[] = {
    {"identify", Command::Identify, false}, {"upload", Command::Upload, true},
    {"download", Command::Download, true},  {"fix", Command::Fix, false},
    {"report", Command::Report, false},     {"multi", Command::Multi, true},
    {"show", Command::Show, true},
};

// Options that belong to one command only.
struct CommandOption {
    const char* name;
    Command command;
};
const CommandOption kCommandOptions[] = {
    {"--accept-limited", Command::Download},
    {"--no-fix", Command::Download},
    {"--from", Command::Report},
    {"--adjust", Command::Report},
    {"-o", Command::Report},
    {"--stations", Command::Multi},
    {"--json", Command::Show},
};

const QStringList kValueOptions = {
    QStringLiteral("--port"),   QStringLiteral("--protocol"), QStringLiteral("--baud"),
    QStringLiteral("--parity"), QStringLiteral("--station"),  QStringLiteral("--data-dir"),
    QStringLiteral("--from"),   QStringLiteral("-o"),         QStringLiteral("--stations")};
const QStringList kFlagOptions = {
    QStringLiteral("--simulate"), QStringLiteral("--verbose"), QStringLiteral("--accept-limited"),
    QStringLiteral("--no-fix"),   QStringLiteral("--adjust"),  QStringLiteral("--json"),
    QStringLiteral("--help"),     QStringLiteral("-h"),        QStringLiteral("--version")};

bool endsWithNoCase(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

QString commandName(Command c) {
    for (const auto& info : kCommands)
        if (info.command == c) return QString::fromLatin1(info.name);
    return {};
}

} // namespace

bool CliOptions::needsLine() const {
    switch (command) {
    case Command::Identify:
    case Command::Upload:
    case Command::Download:
    case Command::Fix:
    case Command::Multi:
        return true;
    case Command::Report:
        return from.isEmpty();
    case Command::Show:
    case Command::None:
        return false;
    }
    return false;
}

ParseResult ParseCliArguments(const QStringList& args) {
    const auto fail = [](const QString& text) { return ParseResult{std::nullopt, text}; };
    CliOptions o;
    QHash<QString, QString> values;
    QStringList flags;
    QStringList positional;
    QStringList seen; // every option given, for the per-command check

    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        if (arg == QLatin1String("--")) {
            positional += args.mid(i + 1);
            break;
        }
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            positional.append(arg);
            continue;
        }
        QString value;
        bool inlineValue = false;
        if (arg.startsWith(QLatin1String("--"))) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                value = arg.mid(eq + 1);
                arg = arg.left(eq);
                inlineValue = true;
            }
        }
        if (kValueOptions.contains(arg)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return fail(QStringLiteral("option %1 needs a value").arg(arg));
                value = args[++i];
            }
            if (values.contains(arg)) return fail(QStringLiteral("option %1 is given twice").arg(arg));
            values.insert(arg, value);
        } else if (kFlagOptions.contains(arg)) {
            if (inlineValue) return fail(QStringLiteral("option %1 takes no value").arg(arg));
            flags.append(arg);
        } else {
            return fail(QStringLiteral("unknown option %1").arg(args[i]));
        }
        seen.append(arg);
    }

    o.help = flags.contains(QStringLiteral("--help")) || flags.contains(QStringLiteral("-h"));
    o.version = flags.contains(QStringLiteral("--version"));
    o.dataDir = values.value(QStringLiteral("--data-dir")); // --version names it
    if (o.help || o.version) return ParseResult{o, {}};

    if (positional.isEmpty()) return fail(QStringLiteral("no command given (see --help)"));
    const QString name = positional.takeFirst();
    const CommandInfo* info = nullptr;
    for (const auto& c : kCommands)
        if (name == QLatin1String(c.name)) info = &c;
    if (!info) return fail(QStringLiteral("unknown command \"%1\" (see --help)").arg(name));
    o.command = info->command;
    if (info->takesFile) {
        if (positional.isEmpty()) return fail(QStringLiteral("%1 needs a FILE.wnk").arg(name));
        o.file = positional.takeFirst();
        if (!endsWithNoCase(o.file, ".wnk"))
            return fail(QStringLiteral("%1 is no parameter set file: the name must end in .wnk").arg(o.file));
    }
    if (!positional.isEmpty())
        return fail(QStringLiteral("unexpected argument \"%1\"").arg(positional.first()));

    for (const auto& co : kCommandOptions) {
        const QString opt = QString::fromLatin1(co.name);
        if (seen.contains(opt) && co.command != o.command)
            return fail(
                QStringLiteral("option %1 belongs to the %2 command").arg(opt, commandName(co.command)));
    }

    o.simulate = flags.contains(QStringLiteral("--simulate"));
    o.verbose = flags.contains(QStringLiteral("--verbose"));
    o.acceptLimited = flags.contains(QStringLiteral("--accept-limited"));
    o.noFix = flags.contains(QStringLiteral("--no-fix"));
    o.adjust = flags.contains(QStringLiteral("--adjust"));
    o.json = flags.contains(QStringLiteral("--json"));
    o.port = values.value(QStringLiteral("--port"));
    o.from = values.value(QStringLiteral("--from"));
    o.output = values.value(QStringLiteral("-o"));

    if (values.contains(QStringLiteral("--port")) && o.port.trimmed().isEmpty())
        return fail(QStringLiteral("--port needs a port name or a device path"));
    if (o.simulate && !o.port.isEmpty())
        return fail(QStringLiteral("--simulate and --port exclude each other"));

    if (values.contains(QStringLiteral("--protocol"))) {
        const QString p = values.value(QStringLiteral("--protocol")).toLower();
        if (p != QLatin1String("modbus") && p != QLatin1String("own"))
            return fail(QStringLiteral("--protocol takes modbus or own"));
        o.modbus = p == QLatin1String("modbus");
    }
    if (values.contains(QStringLiteral("--baud"))) {
        bool ok = false;
        o.baudRate = values.value(QStringLiteral("--baud")).toInt(&ok);
        if (!ok || (o.baudRate != 9600 && o.baudRate != 19200 && o.baudRate != 38400))
            return fail(QStringLiteral("--baud takes 9600, 19200 or 38400"));
    }
    if (values.contains(QStringLiteral("--parity"))) {
        o.parity = values.value(QStringLiteral("--parity")).toUpper();
        if (o.parity != QLatin1String("N") && o.parity != QLatin1String("E") &&
            o.parity != QLatin1String("O"))
            return fail(QStringLiteral("--parity takes N, E or O"));
    }
    if (values.contains(QStringLiteral("--station"))) {
        bool ok = false;
        o.station = values.value(QStringLiteral("--station")).toInt(&ok);
        if (!ok || o.station < 1 || o.station > 255)
            return fail(QStringLiteral("--station takes a number from 1 to 255"));
        o.stationSet = true;
    }

    if (o.command == Command::Report) {
        if (values.contains(QStringLiteral("--from")) && !endsWithNoCase(o.from, ".wnk"))
            return fail(QStringLiteral("%1 is no parameter set file: the name must end in .wnk").arg(o.from));
        // A report is only ever saved under a ".txt" name, in lower case.
        if (values.contains(QStringLiteral("-o")) && !o.output.endsWith(QLatin1String(".txt")))
            return fail(QStringLiteral("%1 is no report file name: the name must end in .txt").arg(o.output));
    }
    if (o.command == Command::Multi) {
        if (!values.contains(QStringLiteral("--stations")))
            return fail(QStringLiteral("multi needs --stations LIST (for example 1,2,5-7)"));
        o.stations = ParseStationList(values.value(QStringLiteral("--stations")));
        if (o.stations.isEmpty())
            return fail(QStringLiteral("bad station list \"%1\" (for example 1,2,5-7; numbers 1 to 255)")
                            .arg(values.value(QStringLiteral("--stations"))));
    }
    if (o.needsLine() && o.port.isEmpty() && !o.simulate)
        return fail(
            QStringLiteral("%1 talks to a controller: give --port NAME|PATH or --simulate").arg(name));
    return ParseResult{o, {}};
}

QString CliHelpText() {
    return QStringLiteral(
        "setkeeper-cli: the jobs of WNK Setkeeper without a window.\n"
        "\n"
        "Usage:\n"
        "  setkeeper-cli [options] identify\n"
        "  setkeeper-cli [options] upload FILE.wnk\n"
        "  setkeeper-cli [options] download FILE.wnk [--accept-limited] [--no-fix]\n"
        "  setkeeper-cli [options] fix\n"
        "  setkeeper-cli [options] report [--from FILE.wnk] [--adjust] [-o FILE.txt]\n"
        "  setkeeper-cli [options] multi FILE.wnk --stations LIST\n"
        "  setkeeper-cli [options] show FILE.wnk [--json]\n"
        "  setkeeper-cli --help | --version\n"
        "\n"
        "Commands:\n"
        "  identify    identify the controller, load its definitions and print its map version\n"
        "  upload      read every parameter of the controller and save the set to FILE.wnk\n"
        "  download    read the controller's set, load FILE.wnk over it and write it to the\n"
        "              controller, which then stores it (what the file does not name stays)\n"
        "                --accept-limited  write values that had to be limited (otherwise stop, exit 3)\n"
        "                --no-fix          write without having the controller store the parameters\n"
        "  fix         have the controller store its current parameters\n"
        "  report      fill the report template from the controller's values\n"
        "                --from FILE.wnk   from a parameter set file instead (no port)\n"
        "                --adjust          the adjustment template\n"
        "                -o FILE.txt       write the report to FILE.txt instead of standard output\n"
        "  multi       write FILE.wnk to several MODBUS stations, each then storing it; prints\n"
        "              each station with done, failed or not stored (written, but its store\n"
        "              was not seen finished)\n"
        "                --stations LIST   stations such as 1,2,5-7 (at most 31)\n"
        "  show        print every parameter of FILE.wnk: index, code, name, raw value, text (no port)\n"
        "                --json            as a JSON array of objects\n"
        "\n"
        "Options:\n"
        "  --port NAME|PATH        serial port: COM3, ttyUSB0, /dev/pts/4, ...\n"
        "  --simulate              use the built-in simulated line instead of a port\n"
        "  --protocol modbus|own   default modbus\n"
        "  --baud 9600|19200|38400 default 9600\n"
        "  --parity N|E|O          default N\n"
        "  --station N             1..255, default 1 (MODBUS)\n"
        "  --data-dir DIR          folder of MsgFileWNK.dat, WNKG049.dat and the templates\n"
        "  --verbose               print every frame sent and received, in hexadecimal, with its time;\n"
        "                          lines with # note input thrown away unread and exception codes\n"
        "  --help                  this text\n"
        "  --version               the program's version and the data folder it reads\n"
        "\n"
        "Messages go to standard error. Exit codes: 0 done; 1 communication failure or a\n"
        "controller that did not answer; 2 usage error or a file that cannot be read or\n"
        "written; 3 refused (limited values without --accept-limited, a controller that is\n"
        "not supported); 4 multi: every station was written, but a store was not seen\n"
        "finished (1 when a station failed).\n");
}

} // namespace wnk::cli
