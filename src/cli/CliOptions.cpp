/*
 * Turns the arguments after the program name into a checked CliOptions or an error text, driven by
 * two tables: the commands, with what follows each, and the options, with whether each takes a
 * value and which commands it belongs to. ParseCliArguments registers every option with
 * QCommandLineParser and rejects malformed or repeated options. It returns early for help or
 * version, then reads the command and its positionals and refuses options of other commands. It
 * then checks the line options before the command's own. Remembered settings fill gaps only after
 * those checks, and the port check comes last.
 */
#include "cli/CliOptions.h"

#include "app/RememberedSettings.h"
#include "chart/ChartExport.h"
#include "model/StationList.h"

#include <QCommandLineParser>

#include <algorithm>
#include <array>

namespace wnk::cli {

namespace {

// takesFile means one FILE.wnk follows the command name, and sources counts the LEFT/RIGHT or
// SOURCE arguments read after it; identify, fix and report take no positional arguments at all.
struct CommandInfo {
    const char* name;
    Command command;
    bool takesFile;
    int sources = 0; // parameter set sources it takes: FILE.wnk or "device"
};

// readCommand matches these names exactly and with case; in this table only diff (2), export (1)
// and chart (1) take sources.
const CommandInfo kCommands[] = {
    {"identify", Command::Identify, false}, {"upload", Command::Upload, true},
    {"download", Command::Download, true},  {"fix", Command::Fix, false},
    {"report", Command::Report, false},     {"multi", Command::Multi, true},
    {"show", Command::Show, true},          {"diff", Command::Diff, false, 2},
    {"export", Command::Export, false, 1},  {"chart", Command::Chart, false, 1},
};

struct OptionInfo {
    const char* name; // as written: "--port", "-o"
    bool takesValue;
    // An empty brace list value-initialises every slot to Command::None, the enum's first value,
    // which belongsTo reads as "any command"; the listed commands fill the slots from the front.
    std::array<Command, 3> commands{}; // the commands it belongs to; none (all None): any command
};

// Every entry is registered with the parser under its bare name, so an option missing here is
// unknown to the parser; --help and -h are two separate entries that both set help.
const OptionInfo kOptions[] = {
    {"--port", true, {}},
    {"--simulate", false, {}},
    {"--protocol", true, {}},
    {"--baud", true, {}},
    {"--parity", true, {}},
    {"--station", true, {}},
    {"--data-dir", true, {}},
    {"--verbose", false, {}},
    {"--timing", true, {}},
    {"--use-settings", false, {}},
    {"--help", false, {}},
    {"-h", false, {}},
    {"--version", false, {}},
    {"--accept-limited", false, {Command::Download}},
    {"--no-fix", false, {Command::Download}},
    {"--from", true, {Command::Report}},
    {"--adjust", false, {Command::Report}},
    {"-o", true, {Command::Report, Command::Export, Command::Chart}},
    {"--stations", true, {Command::Multi}},
    {"--json", false, {Command::Show, Command::Diff, Command::Export}},
    {"--csv", false, {Command::Export}},
};

bool endsWithNoCase(const QString& name, const char* suffix) {
    return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

// Gives an empty string for Command::None, which kCommands does not list.
QString commandName(Command c) {
    for (const auto& info : kCommands)
        if (info.command == c) return QString::fromLatin1(info.name);
    return {};
}

// "the show command", "the show, diff and export commands".
QString commandsText(const std::array<Command, 3>& commands) {
    // Only called for options whose first slot names a command, so names is never empty; three
    // names give "the report, export and chart commands", with no comma before "and".
    QStringList names;
    for (Command c : commands)
        if (c != Command::None) names << commandName(c);
    if (names.size() == 1) return QStringLiteral("the %1 command").arg(names.first());
    const QString last = names.takeLast();
    return QStringLiteral("the %1 and %2 commands").arg(names.join(QStringLiteral(", ")), last);
}

bool belongsTo(const OptionInfo& option, Command command) {
    // A set first slot means the option is restricted; the search then also meets the None slots,
    // but the command passed in was set by readCommand and so is never None.
    if (option.commands[0] == Command::None) return true;
    return std::find(option.commands.begin(), option.commands.end(), command) != option.commands.end();
}

// The parser's name of an option or of an argument that looks like one: without
// its dashes and without "=value".
QString bareName(const QString& option) {
    // "--baud=9600" gives "baud" and "-o" gives "o", the names the parser knows the options by.
    const qsizetype dashes = option.startsWith(QLatin1String("--")) ? 2 : 1;
    return option.mid(dashes).section(QLatin1Char('='), 0, 0);
}

// The arguments before "--" that look like options.
QStringList optionArguments(const QStringList& args) {
    QStringList found;
    for (const QString& arg : args) {
        // Anything after "--" is positional even with a leading dash; a lone "-" fails the size
        // check and is not collected.
        if (arg == QLatin1String("--")) break;
        if (arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) found.append(arg);
    }
    return found;
}

// The parser reads every argument before it reports, in words of its own; the
// message names the option as it was typed.
QString malformedOption(const QStringList& args, const QCommandLineParser& parser) {
    // The parser's failures are told apart in turn: an unknown option, a value given to a flag,
    // and finally a missing value.
    const QStringList typed = optionArguments(args);
    if (!parser.unknownOptionNames().isEmpty()) {
        // Only the first unknown name is reported, matched back to the typed argument so the
        // message quotes "--prot=x" as typed rather than the parser's bare "prot".
        const QString name = parser.unknownOptionNames().first();
        for (const QString& arg : typed)
            if (bareName(arg) == name) return QStringLiteral("unknown option %1").arg(arg);
    }
    // A flag written as "--verbose=1" matches its table entry by bare name, and the message uses
    // the table's spelling.
    for (const QString& arg : typed)
        for (const OptionInfo& o : kOptions)
            if (!o.takesValue && arg.contains(QLatin1Char('=')) &&
                bareName(arg) == bareName(QLatin1String(o.name)))
                return QStringLiteral("option %1 takes no value").arg(QLatin1String(o.name));
    // What is left is an option at the end that has no value after it.
    return QStringLiteral("option %1 needs a value").arg(args.last());
}

// The command and its file, from the arguments that are no options; an error
// text when they are wrong.
QString readCommand(QStringList positional, CliOptions& o) {
    // The positionals are consumed front to back: the command name, its FILE.wnk when takesFile,
    // then sources entries; anything left is an error, so "show a.wnk b.wnk" fails on b.wnk.
    if (positional.isEmpty()) return QStringLiteral("no command given (see --help)");
    const QString name = positional.takeFirst();
    const CommandInfo* info = nullptr;
    for (const auto& c : kCommands)
        if (name == QLatin1String(c.name)) info = &c;
    if (!info) return QStringLiteral("unknown command \"%1\" (see --help)").arg(name);
    o.command = info->command;
    if (info->takesFile) {
        if (positional.isEmpty()) return QStringLiteral("%1 needs a FILE.wnk").arg(name);
        o.file = positional.takeFirst();
        // The ending check ignores case, so "SET.WNK" passes; only the name is checked here, not
        // whether the file exists.
        if (!endsWithNoCase(o.file, ".wnk"))
            return QStringLiteral("%1 is no parameter set file: the name must end in .wnk").arg(o.file);
    }
    // With "diff a.wnk" the second pass finds nothing and gives the LEFT and RIGHT message; which
    // message is shown depends on the count, not on which argument is missing.
    for (int k = 0; k < info->sources; ++k) {
        if (positional.isEmpty())
            return info->sources == 1
                       ? QStringLiteral("%1 needs a SOURCE: FILE.wnk or %2").arg(name, kDeviceSource)
                       : QStringLiteral("%1 needs LEFT and RIGHT: each FILE.wnk or %2")
                             .arg(name, kDeviceSource);
        const QString source = positional.takeFirst();
        // The word "device" must match exactly; "Device" is then taken as a file name and fails
        // for lacking ".wnk".
        if (source != kDeviceSource && !endsWithNoCase(source, ".wnk"))
            return QStringLiteral("%1 is no parameter set: give a FILE.wnk or %2").arg(source, kDeviceSource);
        o.sources << source;
    }
    if (!positional.isEmpty()) return QStringLiteral("unexpected argument \"%1\"").arg(positional.first());
    return {};
}

// --use-settings: the window program's remembered line where the command line names none.
void takeRemembered(const QCommandLineParser& parser, const QSettings& store, CliOptions& o) {
    // Typed options win: each remembered value fills only an option not given. Station goes by
    // stationSet, which readLineOptions sets only after the number has passed its range check.
    const RememberedSettings r = ReadRememberedSettings(store);
    if (!parser.isSet(QStringLiteral("port"))) o.port = r.port;
    if (!parser.isSet(QStringLiteral("baud"))) o.baudRate = r.baudRate;
    if (!parser.isSet(QStringLiteral("parity"))) o.parity = r.parity;
    if (!parser.isSet(QStringLiteral("timing"))) o.fastTiming = r.fastTiming;
    if (!o.stationSet) o.station = r.station;
}

// The line options; an error text when one is wrong.
QString readLineOptions(const QCommandLineParser& parser, CliOptions& o) {
    // A blank --port is refused here; an absent one is left to the final check in
    // ParseCliArguments, since not every command needs a line.
    if (parser.isSet(QStringLiteral("port")) && o.port.trimmed().isEmpty())
        return QStringLiteral("--port needs a port name or a device path");
    // Only the typed port counts here: remembered settings are applied later, and never with
    // --simulate.
    if (o.simulate && !o.port.isEmpty()) return QStringLiteral("--simulate and --port exclude each other");
    if (parser.isSet(QStringLiteral("protocol"))) {
        // Protocol and timing are compared after toLower, so "MODBUS" is accepted; parity is
        // upper-cased and stored that way, so "e" becomes "E".
        const QString p = parser.value(QStringLiteral("protocol")).toLower();
        if (p != QLatin1String("modbus") && p != QLatin1String("own"))
            return QStringLiteral("--protocol takes modbus or own");
        o.modbus = p == QLatin1String("modbus");
    }
    if (parser.isSet(QStringLiteral("baud"))) {
        bool ok = false;
        // toInt fails on text such as "9600x" or an empty value; only the three listed rates pass.
        o.baudRate = parser.value(QStringLiteral("baud")).toInt(&ok);
        if (!ok || (o.baudRate != 9600 && o.baudRate != 19200 && o.baudRate != 38400))
            return QStringLiteral("--baud takes 9600, 19200 or 38400");
    }
    if (parser.isSet(QStringLiteral("parity"))) {
        o.parity = parser.value(QStringLiteral("parity")).toUpper();
        if (o.parity != QLatin1String("N") && o.parity != QLatin1String("E") &&
            o.parity != QLatin1String("O"))
            return QStringLiteral("--parity takes N, E or O");
    }
    if (parser.isSet(QStringLiteral("timing"))) {
        const QString t = parser.value(QStringLiteral("timing")).toLower();
        if (t != QLatin1String("fast") && t != QLatin1String("classic"))
            return QStringLiteral("--timing takes fast or classic");
        o.fastTiming = t == QLatin1String("fast");
    }
    if (parser.isSet(QStringLiteral("station"))) {
        bool ok = false;
        // "0" and "256" fail the range; on success stationSet marks the station as typed, so
        // takeRemembered leaves it alone.
        o.station = parser.value(QStringLiteral("station")).toInt(&ok);
        if (!ok || o.station < 1 || o.station > 255)
            return QStringLiteral("--station takes a number from 1 to 255");
        o.stationSet = true;
    }
    return {};
}

// The options of report and multi; an error text when one is wrong.
QString readCommandOptions(const QCommandLineParser& parser, CliOptions& o) {
    if (o.command == Command::Report) {
        // o.from and o.output were filled before this call, so these checks see the text as typed.
        if (parser.isSet(QStringLiteral("from")) && !endsWithNoCase(o.from, ".wnk"))
            return QStringLiteral("%1 is no parameter set file: the name must end in .wnk").arg(o.from);
        // A report is only ever saved under a ".txt" name, in lower case.
        if (parser.isSet(QStringLiteral("o")) && !o.output.endsWith(QLatin1String(".txt")))
            return QStringLiteral("%1 is no report file name: the name must end in .txt").arg(o.output);
    }
    // Equal flags cover both wrong cases: neither format given, or "--csv --json" together.
    if (o.command == Command::Export && o.csv == o.json)
        return QStringLiteral("export needs --csv or --json");
    if (o.command == Command::Chart) {
        if (!parser.isSet(QStringLiteral("o"))) return QStringLiteral("chart needs -o FILE.svg|png|pdf");
        // The format comes from the name's ending through ChartFormatOf; a name it does not accept
        // is refused here, before anything is drawn.
        if (!chart::ChartFormatOf(o.output))
            return QStringLiteral("%1 is no chart file name: the name must end in .svg, .png or .pdf")
                .arg(o.output);
    }
    if (o.command == Command::Multi) {
        const QString list = parser.value(QStringLiteral("stations"));
        if (!parser.isSet(QStringLiteral("stations")))
            return QStringLiteral("multi needs --stations LIST (for example 1,2,5-7)");
        // An empty result from ParseStationList counts as a bad list, and the message quotes the
        // list as typed.
        o.stations = ParseStationList(list);
        if (o.stations.isEmpty())
            return QStringLiteral("bad station list \"%1\" (for example 1,2,5-7; numbers 1 to 255)")
                .arg(list);
    }
    return {};
}

} // namespace

bool CliOptions::needsLine() const {
    // Report needs the line only without --from; diff, export and chart need it only when a source
    // is "device", so "diff a.wnk b.wnk" runs without a port.
    switch (command) {
    case Command::Identify:
    case Command::Upload:
    case Command::Download:
    case Command::Fix:
    case Command::Multi:
        return true;
    case Command::Report:
        return from.isEmpty();
    case Command::Diff:
    case Command::Export:
    case Command::Chart:
        return sources.contains(kDeviceSource);
    case Command::Show:
    case Command::None:
        return false;
    }
    return false;
}

ParseResult ParseCliArguments(const QStringList& args) {
    // The lambda keeps each error return to one line: no options, only the text for standard
    // error.
    const auto fail = [](const QString& text) { return ParseResult{std::nullopt, text}; };
    QCommandLineParser parser;
    // "-o" and "--port" alike name one option each; "-abc" is no cluster of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo& opt : kOptions) {
        const QString name = bareName(QLatin1String(opt.name));
        // Value options get a value name so the parser expects an argument after them; flags are
        // registered by name alone.
        parser.addOption(opt.takesValue ? QCommandLineOption(name, QString(), QStringLiteral("value"))
                                        : QCommandLineOption(name));
    }
    // parse expects the program name first, so a placeholder is put in front; unlike process() it
    // returns false rather than exiting, so the error goes back through fail.
    if (!parser.parse(QStringList{QStringLiteral("setkeeper-cli")} + args))
        return fail(malformedOption(args, parser));
    // The parser takes a value option more than once; the command line does not.
    for (const OptionInfo& opt : kOptions)
        if (opt.takesValue && parser.values(bareName(QLatin1String(opt.name))).size() > 1)
            return fail(QStringLiteral("option %1 is given twice").arg(QLatin1String(opt.name)));

    CliOptions o;
    o.help = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("h"));
    o.version = parser.isSet(QStringLiteral("version"));
    o.dataDir = parser.value(QStringLiteral("data-dir")); // --version names it
    // With --help or --version no command is needed; only parse errors and repeated values have
    // been checked by this point.
    if (o.help || o.version) return ParseResult{o, {}};

    // The command must be known before the next loop, which refuses options by the command they
    // belong to.
    QString error = readCommand(parser.positionalArguments(), o);
    if (!error.isEmpty()) return fail(error);

    // For example "show a.wnk --csv" fails with "option --csv belongs to the export command".
    for (const OptionInfo& opt : kOptions)
        if (!belongsTo(opt, o.command) && parser.isSet(bareName(QLatin1String(opt.name))))
            return fail(QStringLiteral("option %1 belongs to %2")
                            .arg(QLatin1String(opt.name), commandsText(opt.commands)));

    o.simulate = parser.isSet(QStringLiteral("simulate"));
    o.verbose = parser.isSet(QStringLiteral("verbose"));
    o.acceptLimited = parser.isSet(QStringLiteral("accept-limited"));
    o.noFix = parser.isSet(QStringLiteral("no-fix"));
    o.adjust = parser.isSet(QStringLiteral("adjust"));
    o.json = parser.isSet(QStringLiteral("json"));
    o.csv = parser.isSet(QStringLiteral("csv"));
    o.port = parser.value(QStringLiteral("port"));
    o.from = parser.value(QStringLiteral("from"));
    // -o is looked up under its bare name "o", as it was registered.
    o.output = parser.value(QStringLiteral("o"));

    // Line options are checked before command options, and only the first error found is reported.
    error = readLineOptions(parser, o);
    if (error.isEmpty()) error = readCommandOptions(parser, o);
    if (!error.isEmpty()) return fail(error);
    o.useSettings = parser.isSet(QStringLiteral("use-settings"));
    // Remembered settings are skipped with --simulate and are applied only after the typed options
    // have passed their checks.
    if (o.useSettings && !o.simulate) takeRemembered(parser, *OpenUserSettings(), o);
    // A command that talks to a controller must by now have a port, typed or remembered, unless
    // simulating; "identify" alone fails here.
    if (o.needsLine() && o.port.isEmpty() && !o.simulate)
        return fail(QStringLiteral("%1 talks to a controller: give --port NAME|PATH or --simulate")
                        .arg(commandName(o.command)));
    return ParseResult{o, {}};
}

// The text is fixed; nothing in it is built from kCommands or kOptions.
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
        "  setkeeper-cli [options] diff LEFT RIGHT [--json]\n"
        "  setkeeper-cli [options] export SOURCE --csv|--json [-o FILE]\n"
        "  setkeeper-cli [options] chart SOURCE -o FILE.svg|png|pdf\n"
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
        "  diff        compare two parameter sets by code, each a FILE.wnk or device (an upload\n"
        "              of the controller): one line per difference (code, name, left, right)\n"
        "              and their count; exit 0 when equal, 1 when different, 2 on an error\n"
        "                --json            the differences as a JSON array of objects with\n"
        "                                  code, name, page, left and right\n"
        "  export      write a parameter set (FILE.wnk or device) as CSV (a header row, then code,\n"
        "              name, page, text, raw, low and high limit of each parameter) or JSON\n"
        "                --csv | --json    the format\n"
        "                -o FILE           write to FILE instead of standard output\n"
        "  chart       draw the ramp/soak program of a parameter set (FILE.wnk, or device) as a\n"
        "              picture\n"
        "                -o FILE.svg|png|pdf  the picture's file; its name's ending chooses the format\n"
        "\n"
        "Options:\n"
        "  --port NAME|PATH        serial port: COM3, ttyUSB0, /dev/pts/4, ..., or tcp://HOST:PORT\n"
        "  --simulate              use the built-in simulated line instead of a port\n"
        "  --protocol modbus|own   default modbus\n"
        "  --baud 9600|19200|38400 default 9600\n"
        "  --parity N|E|O          default N\n"
        "  --timing classic|fast   default classic: the controllers' own pacing; fast takes each\n"
        "                          answer as soon as it is whole (same frames, less waiting)\n"
        "  --station N             1..255, default 1 (MODBUS)\n"
        "  --data-dir DIR          folder of MsgFileWNK.dat, WNKG049.dat and the templates\n"
        "  --use-settings          the window program's remembered port, baud rate, parity, timing\n"
        "                          and station where these options do not name them\n"
        "  --verbose               print every frame sent and received, in hexadecimal, with its time\n"
        "                          and fields; lines with # note input thrown away unread, time-outs,\n"
        "                          retries and a line lost\n"
        "  --help                  this text\n"
        "  --version               the program's version and the data folder it reads\n"
        "\n"
        "Messages go to standard error. Exit codes: 0 done; 1 communication failure or a\n"
        "controller that did not answer; 2 usage error or a file that cannot be read or\n"
        "written; 3 refused (limited values without --accept-limited, a controller that is\n"
        "not supported); 4 multi: every station was written, but a store was not seen\n"
        "finished (1 when a station failed). diff has codes of its own, as above.\n");
}

} // namespace wnk::cli
