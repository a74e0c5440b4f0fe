// The pieces of setkeeper-cli: what each command takes, what is refused before
// anything is opened, the station list, the help text, the answers given from
// the options, the frame log and the progress bar on a terminal.

#include "app/RememberedSettings.h"
#include "app/Settings.h"
#include "cli/CliAnswers.h"
#include "cli/CliOptions.h"
#include "cli/CliProgress.h"
#include "cli/FrameLog.h"
#include "comm/Clock.h"
#include "comm/ModbusLink.h"
#include "files/Messages.h"
#include "model/StationList.h"
#include "sim/SimulatedLine.h"

#include <QTest>

using namespace wnk;
using namespace wnk::cli;

// Qt Test runs the private slots in the order they are declared, and each slot named X_data fills
// a table whose rows X then runs once each through QFETCH. useSettings is declared first, writes
// remembered settings into the user store and clears that store before it returns.
class TestCliParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void useSettings_data();
    void useSettings();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void stationList_data();
    void stationList();
    void helpListsEveryCommandAndOption();
    void answersFromOptions();
    void frameLogLine();
    void frameLogNotesDiscardsAndExceptions();
    void progressLine();
    void progressOnTerminal();
};

// Each row's check names one field group and the text it must give, so one table covers commands
// whose results live in different fields.
void TestCliParts::accepted_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("check"); // a field to look at, "name=value"

    // Only --port is given, so the expected text spells the defaults: 9600 baud, parity N, station
    // 1 and Modbus.
    QTest::newRow("identify on a port, defaults") << QStringList{"identify", "--port", "/dev/pts/9"}
                                                  << int(Command::Identify) << "line=9600,N,1,modbus";
    // Options may come after the command, in the --name=value or the --name value form, and the
    // lower-case e and upper-case OWN are expected back as E and own.
    QTest::newRow("options after the command, = form")
        << QStringList{"fix",       "--port=COM3", "--baud=38400", "--parity", "e",
                       "--station", "17",          "--protocol",   "OWN"}
        << int(Command::Fix) << "line=38400,E,17,own";
    // The .wnk ending is matched without regard to case, and --simulate may come before the
    // command.
    QTest::newRow("upload to a capital .WNK")
        << QStringList{"--simulate", "upload", "SET.WNK"} << int(Command::Upload) << "file=SET.WNK";
    QTest::newRow("download flags") << QStringList{"download", "a.wnk", "--accept-limited", "--no-fix",
                                                   "--simulate"}
                                    << int(Command::Download) << "flags=accept,nofix";
    QTest::newRow("report from a file needs no port")
        << QStringList{"report", "--from", "a.wnk", "--adjust", "-o", "r.txt"} << int(Command::Report)
        << "report=a.wnk,adjust,r.txt";
    // Ranges are expanded and repeats dropped where they recur, keeping the order of first sight:
    // 3,1-2,2 gives 3,1,2.
    QTest::newRow("multi with a list") << QStringList{"multi", "a.wnk", "--stations", "3,1-2,2", "--simulate"}
                                       << int(Command::Multi) << "stations=3,1,2";
    QTest::newRow("show needs no port")
        << QStringList{"show", "a.wnk", "--json"} << int(Command::Show) << "json=1";
    // The word device as a source stands for the controller, which is why this row needs
    // --simulate and the two-file row below needs no line at all.
    QTest::newRow("diff of a file and the controller")
        << QStringList{"diff", "a.wnk", "device", "--simulate", "--json"} << int(Command::Diff)
        << "sources=a.wnk,device";
    QTest::newRow("diff of two files needs no port")
        << QStringList{"diff", "a.wnk", "B.WNK"} << int(Command::Diff) << "sources=a.wnk,B.WNK";
    QTest::newRow("export of the controller to a file")
        << QStringList{"export", "device", "--csv", "-o", "set.csv", "--port", "COM2"} << int(Command::Export)
        << "sources=device";
    // The timing value is matched without regard to case.
    QTest::newRow("fast timing") << QStringList{"--simulate", "upload", "a.wnk", "--timing", "FAST"}
                                 << int(Command::Upload) << "timing=fast";
    QTest::newRow("classic timing by default")
        << QStringList{"--simulate", "upload", "a.wnk"} << int(Command::Upload) << "timing=classic";
    QTest::newRow("chart of a file needs no port")
        << QStringList{"chart", "set.wnk", "-o", "p.SVG"} << int(Command::Chart) << "sources=set.wnk";
    QTest::newRow("chart of the controller")
        << QStringList{"chart", "device", "-o", "p.pdf", "--port", "COM2"} << int(Command::Chart)
        << "sources=device";
    // --help is accepted even after an unknown command: the command stays None and only the help
    // flag is set.
    QTest::newRow("help wins over everything")
        << QStringList{"bogus", "--help"} << int(Command::None) << "help=1";
}

// Every row must parse; the command is compared, then check is split at its first '=' and only the
// fields named before it are compared, and an unrecognised name fails the row rather than passing
// it unchecked.
void TestCliParts::accepted() {
    QFETCH(QStringList, args);
    QFETCH(int, command);
    QFETCH(QString, check);
    const ParseResult r = ParseCliArguments(args);
    QVERIFY2(r.options.has_value(), qPrintable(r.error));
    const CliOptions& o = *r.options;
    QCOMPARE(int(o.command), command);
    const QString name = check.section('=', 0, 0);
    // section(…, 1) keeps everything after the first '=', so a value holding commas stays whole.
    const QString value = check.section('=', 1);
    if (name == "line") {
        // The four parts are joined in the same order as the table's line= values: baud, parity,
        // station, protocol.
        QCOMPARE(QStringLiteral("%1,%2,%3,%4")
                     .arg(o.baudRate)
                     .arg(o.parity)
                     .arg(o.station)
                     .arg(o.modbus ? "modbus" : "own"),
                 value);
    } else if (name == "file") {
        QCOMPARE(o.file, value);
    } else if (name == "flags") {
        // Only that both download flags are set is checked; the text after flags= is never
        // compared.
        QVERIFY(o.acceptLimited && o.noFix);
    } else if (name == "report") {
        // Without --adjust the middle part is empty, so the expected text would read a.wnk,,r.txt.
        QCOMPARE(QStringLiteral("%1,%2,%3").arg(o.from, o.adjust ? "adjust" : "", o.output), value);
        QVERIFY(!o.needsLine());
    } else if (name == "stations") {
        QStringList s;
        for (int n : o.stations) s << QString::number(n);
        QCOMPARE(s.join(','), value);
    } else if (name == "json") {
        QVERIFY(o.json);
        QVERIFY(!o.needsLine());
    } else if (name == "sources") {
        QCOMPARE(o.sources.join(','), value);
        // A command needs a line exactly when one of its sources is device.
        QCOMPARE(o.needsLine(), o.sources.contains("device"));
    } else if (name == "timing") {
        QCOMPARE(o.fastTiming ? "fast" : "classic", value);
    } else if (name == "help") {
        QVERIFY(o.help);
    } else {
        QFAIL("unknown check");
    }
}

// Each row holds arguments the parser must refuse and a piece of text its error must contain; only
// that piece is matched, not the whole message.
void TestCliParts::refused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");

    QTest::newRow("nothing") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"erase", "--simulate"} << "unknown command";
    QTest::newRow("unknown option") << QStringList{"identify", "--simulate", "--fast"}
                                    << "unknown option --fast";
    // With neither --port nor --simulate, a command that talks to the controller is refused, and
    // the error names --port.
    QTest::newRow("no port for a line command") << QStringList{"identify"} << "--port";
    QTest::newRow("report from the controller needs a port") << QStringList{"report"} << "--port";
    // --port and --simulate together are refused.
    QTest::newRow("port and simulate") << QStringList{"fix", "--simulate", "--port", "COM1"} << "exclude";
    QTest::newRow("empty port") << QStringList{"fix", "--port", ""} << "--port needs";
    QTest::newRow("option value missing") << QStringList{"fix", "--simulate", "--port"} << "needs a value";
    QTest::newRow("bad baud") << QStringList{"fix", "--simulate", "--baud", "4800"} << "--baud";
    QTest::newRow("bad parity") << QStringList{"fix", "--simulate", "--parity", "M"} << "--parity";
    QTest::newRow("bad timing") << QStringList{"fix", "--simulate", "--timing", "quick"} << "--timing";
    // Stations outside 1 to 255 are refused, here at both ends.
    QTest::newRow("station 0") << QStringList{"fix", "--simulate", "--station", "0"} << "--station";
    QTest::newRow("station 256") << QStringList{"fix", "--simulate", "--station", "256"} << "--station";
    QTest::newRow("bad protocol") << QStringList{"fix", "--simulate", "--protocol", "rtu"} << "--protocol";
    QTest::newRow("upload without a file") << QStringList{"upload", "--simulate"} << "needs a FILE.wnk";
    QTest::newRow("upload to a .txt") << QStringList{"upload", "a.txt", "--simulate"} << "must end in .wnk";
    QTest::newRow("an extra argument") << QStringList{"fix", "extra", "--simulate"} << "unexpected argument";
    // A flag meant for one command is refused on another, and the error names the command it
    // belongs to.
    QTest::newRow("a download flag on upload")
        << QStringList{"upload", "a.wnk", "--accept-limited", "--simulate"} << "belongs to the download";
    QTest::newRow("json on report") << QStringList{"report", "--from", "a.wnk", "--json"}
                                    << "belongs to the show";
    // The report's .txt ending is matched with case, unlike .wnk: r.TXT is refused while SET.WNK
    // is accepted above.
    QTest::newRow("report to a capital .TXT")
        << QStringList{"report", "--from", "a.wnk", "-o", "r.TXT"} << "must end in .txt";
    QTest::newRow("report from a .txt") << QStringList{"report", "--from", "a.txt"} << "must end in .wnk";
    QTest::newRow("multi without stations") << QStringList{"multi", "a.wnk", "--simulate"} << "--stations";
    // A range whose end lies below its start makes the whole list bad.
    QTest::newRow("multi, bad list") << QStringList{"multi", "a.wnk", "--simulate", "--stations", "5-2"}
                                     << "bad station list";
    QTest::newRow("an option twice") << QStringList{"fix", "--simulate", "--baud", "9600", "--baud", "19200"}
                                     << "twice";
    // A flag given an = value is refused rather than read as true.
    QTest::newRow("a flag with a value") << QStringList{"fix", "--simulate=yes"} << "takes no value";
    // The unknown option is named in the error as typed, value included.
    QTest::newRow("an unknown option with a value")
        << QStringList{"fix", "--simulate", "--fast=1"} << "unknown option --fast=1";
    // diff takes exactly two sources: one is too few and a third is an unexpected argument.
    QTest::newRow("diff of one set") << QStringList{"diff", "a.wnk"} << "needs LEFT and RIGHT";
    QTest::newRow("diff of three sets")
        << QStringList{"diff", "a.wnk", "b.wnk", "c.wnk"} << "unexpected argument";
    QTest::newRow("diff of a .txt") << QStringList{"diff", "a.wnk", "r.txt"} << "r.txt is no parameter set";
    QTest::newRow("diff of the controller needs a port")
        << QStringList{"diff", "device", "a.wnk"} << "--port";
    QTest::newRow("-o on diff") << QStringList{"diff", "a.wnk", "b.wnk", "-o", "d.txt"}
                                << "belongs to the report, export and chart commands";
    // export needs exactly one of --csv and --json; neither and both give the same error.
    QTest::newRow("export without a format") << QStringList{"export", "a.wnk"} << "--csv or --json";
    QTest::newRow("export in both formats")
        << QStringList{"export", "a.wnk", "--csv", "--json"} << "--csv or --json";
    QTest::newRow("export of nothing") << QStringList{"export", "--csv"} << "export needs a SOURCE";
    QTest::newRow("chart without a source") << QStringList{"chart", "-o", "p.svg"} << "chart needs a SOURCE";
    QTest::newRow("chart of a .txt") << QStringList{"chart", "set.txt", "-o", "p.svg"}
                                     << "set.txt is no parameter set";
    QTest::newRow("chart without -o") << QStringList{"chart", "set.wnk"} << "chart needs -o";
    QTest::newRow("chart to a text file")
        << QStringList{"chart", "set.wnk", "-o", "p.txt"} << "must end in .svg, .png or .pdf";
    QTest::newRow("chart of the controller needs a port")
        << QStringList{"chart", "device", "-o", "p.png"} << "--port";
    QTest::newRow("-o on show") << QStringList{"show", "a.wnk", "-o", "p.png"} << "option -o belongs to";
    QTest::newRow("a report option on chart")
        << QStringList{"chart", "a.wnk", "-o", "p.png", "--adjust"} << "belongs to the report command";
    // -o counts as one option however many commands accept it, so a second -o is refused.
    QTest::newRow("-o twice") << QStringList{"report", "--from", "a.wnk", "-o", "a.txt", "-o", "b.txt"}
                              << "option -o is given twice";
}

// A row fails if the parser returns options at all, even if an error text was also set.
void TestCliParts::refused() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    const ParseResult r = ParseCliArguments(args);
    QVERIFY(!r.options.has_value());
    QVERIFY2(r.error.contains(says), qPrintable(r.error));
}

// The expected column is the returned numbers joined with commas; an empty string means
// ParseStationList returned nothing, which is how a bad list shows.
void TestCliParts::stationList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stations");
    QTest::newRow("single") << "7"
                            << "7";
    QTest::newRow("list and range") << "1,2,5-7"
                                    << "1,2,5,6,7";
    // A number already taken is skipped where it comes again: 2,1-3 gives 2,1,3.
    QTest::newRow("repeats once") << "2,1-3"
                                  << "2,1,3";
    QTest::newRow("whole range") << "255"
                                 << "255";
    QTest::newRow("zero") << "0"
                          << "";
    // One number out of range empties the whole result, not only the 256.
    QTest::newRow("above 255") << "250-256"
                               << "";
    QTest::newRow("reversed range") << "7-5"
                                    << "";
    // Empty elements, including one after a trailing comma, make the list bad.
    QTest::newRow("empty element") << "1,,2"
                                   << "";
    QTest::newRow("trailing comma") << "1,2,"
                                    << "";
    QTest::newRow("no number") << "a"
                               << "";
    QTest::newRow("double dash") << "1-2-3"
                                 << "";
}

void TestCliParts::stationList() {
    QFETCH(QString, text);
    QFETCH(QString, stations);
    QStringList s;
    for (int n : ParseStationList(text)) s << QString::number(n);
    QCOMPARE(s.join(','), stations);
}

// Each usage line is matched together with its newline, so the line must end right there rather
// than running on into further words.
void TestCliParts::helpListsEveryCommandAndOption() {
    const QString help = CliHelpText();
    for (const char* usage :
         {"setkeeper-cli [options] identify\n", "setkeeper-cli [options] upload FILE.wnk\n",
          "setkeeper-cli [options] download FILE.wnk [--accept-limited] [--no-fix]\n",
          "setkeeper-cli [options] fix\n",
          "setkeeper-cli [options] report [--from FILE.wnk] [--adjust] [-o FILE.txt]\n",
          "setkeeper-cli [options] multi FILE.wnk --stations LIST\n",
          "setkeeper-cli [options] show FILE.wnk [--json]\n", "setkeeper-cli --help | --version\n",
          "setkeeper-cli [options] diff LEFT RIGHT [--json]\n",
          "setkeeper-cli [options] export SOURCE --csv|--json [-o FILE]\n",
          "setkeeper-cli [options] chart SOURCE -o FILE.svg|png|pdf\n"})
        QVERIFY2(help.contains(QLatin1String(usage)), usage);
    // The entry "-o FILE " with its trailing space can only match the export form, not -o FILE.txt
    // or -o FILE.svg|png|pdf.
    for (const char* option :
         {"--port NAME|PATH", "--simulate", "--protocol modbus|own", "--baud 9600|19200|38400",
          "--parity N|E|O", "--station N", "--data-dir DIR", "--verbose", "--timing classic|fast",
          "--accept-limited", "--no-fix", "--from FILE.wnk", "--adjust", "-o FILE.txt", "--stations LIST",
          "--json", "--csv | --json", "-o FILE ", "-o FILE.svg|png|pdf"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Every option the help names is one the parser takes.
    QVERIFY(ParseCliArguments({"identify", "--port", "x", "--protocol", "own", "--baud", "19200", "--parity",
                               "O", "--station", "3", "--data-dir", "d", "--verbose", "--timing", "fast"})
                .options.has_value());
}

// CliAnswers answers prompts without a user: it writes each prompt and the button it picks to the
// stream and records, for each prompt, which message table entry the text begins with, or -1 when
// none does.
void TestCliParts::answersFromOptions() {
    QString log;
    QTextStream out(&log);
    CliAnswers answers(out);
    Messages messages(answers);
    // Only these four entries are filled, so they are the only texts a prompt can be matched
    // against.
    messages.table[7] = "Limited:";
    messages.table[9] = "Write them?";
    messages.table[22] = "Read all?";
    messages.table[39] = "Definition file not found: ";
    // The answers are given the messages only after the table is filled, so they match against the
    // texts set above.
    answers.setMessages(&messages);

    // The \r\n line ends come out as \n in the log, and the chosen button follows the text in
    // brackets, as in "Write them? [No]".
    const Prompt limit{"Limited:\r\n *\"SV1\" out\r\n\r\nWrite them?", Buttons::YesNo, Icon::None,
                       "WN Loader"};
    // Without accept-limited the limited-values prompt gets No and the refusal is recorded; it
    // matches entry 7, the text it begins with, though it ends with entry 9.
    QCOMPARE(answers.ask(limit), kAnswerNo);
    QVERIFY(answers.limitedRefused());
    QCOMPARE(answers.ask(Prompt{"Read all?", Buttons::OkCancel, Icon::None, {}}), kAnswerOk);
    // A prompt with only an OK button is logged without a bracketed answer, as the expected log
    // shows.
    QCOMPARE(answers.ask(Prompt{"Definition file not found: WNKG049.dat", Buttons::Ok, Icon::None, {}}),
             kAnswerOk);
    // Text matching no entry gets Yes from a Yes/No/Cancel choice and -1 in shown().
    QCOMPARE(answers.ask(Prompt{"Something else", Buttons::YesNoCancel, Icon::None, {}}), kAnswerYes);
    QCOMPARE(answers.shown(), (QList<int>{7, 22, 39, -1}));
    QCOMPARE(log, QStringLiteral("Limited:\n *\"SV1\" out\n\nWrite them? [No]\nRead all? [OK]\n"
                                 "Definition file not found: WNKG049.dat\nSomething else [Yes]\n"));

    // After clear() and with acceptance on, the same limited prompt is answered Yes and no refusal
    // is recorded.
    answers.clear();
    answers.setAcceptLimited(true);
    QCOMPARE(answers.ask(limit), kAnswerYes);
    QVERIFY(!answers.limitedRefused());
}

// The microsecond time is written as seconds with six decimals, right-aligned in 11 characters,
// then > for true or < for false and the bytes in upper-case hex: 1234567 becomes "   1.234567".
void TestCliParts::frameLogLine() {
    QCOMPARE(FrameLogLine(1234567, true, QByteArray::fromHex("0103000a")), "   1.234567 > 01 03 00 0A");
    QCOMPARE(FrameLogLine(5, false, QByteArray::fromHex("ff")), "   0.000005 < FF");
}

// Input thrown away unread, before a request or while the line falls silent
// after a failed attempt, is noted as discarded, never logged as a received
// frame; a time-out and each retry are noted; an exception answer's code is named.
void TestCliParts::frameLogNotesDiscardsAndExceptions() {
    // The port, the log and the link share one VirtualClock, so the link's time-outs and the
    // station's delayed answers are measured on the same clock.
    VirtualClock clock;
    sim::SimulatedLine line;
    sim::SimController& ctl = line.addStation(1);
    sim::SimulatedPort port(line, clock);
    QString text;
    QTextStream out(&text);
    // ModbusLink is built on the log rather than the port, so every byte it sends or reads passes
    // through the log and is written to text.
    FrameLogPort log(port, clock, out, true);
    ModbusLink link(log, clock);
    // Opening writes the first expected line, the "# open SIM" note with the line settings.
    QVERIFY(log.open());
    const auto poll = [&] {
        // 7 is the answer's length: station, function, byte count, one two-byte register and two
        // CRC bytes.
        link.setRequest({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 7);
        link.ModbusExchange();
    };

    // The second delay of zero lets the retry be answered on time, so the log shows a time-out,
    // the late answer discarded, retry 2 and then a good exchange.
    ctl.faults.lateInTurnUs = {250'000, 0}; // the first answer misses its time-out
    poll();
    QCOMPARE(link.LastResult, uint8_t(kResultGood));
    ctl.faults.lateInTurnUs.clear();
    port.write(WithCrc(QByteArray::fromHex("010300000001"))); // a stray request's answer left waiting
    // The wait lets the stray answer reach the port before the next poll, so it is waiting unread
    // when the link starts and shows as discarded with no retry note.
    clock.Wait(0.05);
    poll();
    QCOMPARE(link.LastResult, uint8_t(kResultGood));
    // With exceptionReply set, every answer is an exception, so the link tries three times and
    // ends with kResultException.
    ctl.faults.exceptionReply = true;
    poll();
    QCOMPARE(link.LastResult, uint8_t(kResultException));

    // Each line starts with an 11-character time stamp and a space; cutting the first 12
    // characters leaves text that does not depend on the clock.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines) {
        QCOMPARE(l.at(11), QLatin1Char(' ')); // after the time stamp
        l = l.mid(12);
    }
    const QString request =
        "> 01 03 00 00 00 01 84 0A  station 1, read holding registers, address 0x0000, count 1, CRC good";
    const QString answer = "01 03 02 00 00 B8 44";
    const QString answered = "< " + answer + "  station 1, read holding registers, 2 bytes, CRC good";
    // Building the exception answer with WithCrc spares writing out its CRC; 0x83 is function 0x03
    // with its high bit set, and 04 is the exception code.
    const QString exception = WithCrc(QByteArray::fromHex("018304")).toHex(' ').toUpper();
    QStringList expected{"# open SIM 9600,N,8,1",
                         request,
                         "# no answer (time-out)",
                         "# discarded " + answer,
                         "# retry 2",
                         request,
                         answered,
                         "# discarded " + answer,
                         request,
                         answered};
    // Retry notes count attempts from 2, since the first attempt is no retry, matching the "#
    // retry 2" of the first poll.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt > 1) expected << QStringLiteral("# retry %1").arg(attempt);
        expected << request
                 << "< " + exception +
                        "  station 1, read holding registers, exception 04 (server device failure), CRC good";
    }
    QCOMPARE(lines, expected);
}

// The value is in tenths of a percent and 10 is the bar's width: 550 shows 55% with five cells
// filled, and 1200 is held at 100%.
void TestCliParts::progressLine() {
    QCOMPARE(ProgressLine("Wait", 0, 10), "Wait [----------]   0%");
    QCOMPARE(ProgressLine("Wait", 550, 10), "Wait [#####-----]  55%");
    QCOMPARE(ProgressLine("Wait", 1200, 10), "Wait [##########] 100%");
}

// On a terminal each draw starts with \r and ends with ESC [K, rewriting the same line and
// clearing whatever a longer earlier line left on it.
void TestCliParts::progressOnTerminal() {
    VirtualClock clock;
    QString text;
    QTextStream out(&text);
    CliProgress bar(clock, out, true);
    bar.load();
    // With this pace the bar moves by itself: one second of clock time is ten ticks, so it reaches
    // 500, shown as 50%.
    bar.setPace(100, "50");
    bar.show();
    QCOMPARE(text, "\r" + ProgressLine("Wait a minute", 0) + "\x1b[K");
    clock.waitUs(1000000); // ten ticks of 50
    QVERIFY2(text.endsWith("\r" + ProgressLine("Wait a minute", 500) + "\x1b[K"), qPrintable(text.right(60)));
    // Changing the label redraws at once at the same position.
    bar.setLabel("Now Fixing");
    QVERIFY(text.endsWith("\r" + ProgressLine("Now Fixing", 500) + "\x1b[K"));
    // Unloading wipes the line, leaving only \r and ESC [K at the end.
    bar.unload();
    QVERIFY(text.endsWith("\r\x1b[K"));
    const qsizetype length = text.size();
    clock.waitUs(1000000);
    QCOMPARE(text.size(), length); // the bar's timer stopped with the window

    // A new window starts from 0 again.
    bar.load();
    // A fresh load starts the position at 0 whatever the earlier window reached.
    bar.setPace(100, "10");
    bar.show();
    QVERIFY(text.endsWith("\r" + ProgressLine("Wait a minute", 0) + "\x1b[K"));
    bar.unload();

    // Not a terminal: nothing at all.
    QString none;
    QTextStream quiet(&none);
    // With the terminal flag false nothing is written, not even by a direct draw() or by the timer
    // while the clock runs.
    CliProgress off(clock, quiet, false);
    off.load();
    off.setPace(100, "50");
    off.show();
    clock.waitUs(500000);
    off.draw("Station No: 1", 300);
    off.unload();
    QVERIFY(none.isEmpty());
}

// Each row gives the arguments and the line settings the options must end up with, either the
// remembered ones useSettings writes or those the options name.
void TestCliParts::useSettings_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<int>("station");
    // Without --use-settings nothing remembered is used: COM2 with the defaults 9600, N, classic
    // timing and station 1.
    QTest::newRow("not asked: none of it")
        << QStringList{"identify", "--port", "COM2"} << "COM2" << 9600 << "N" << false << 1;
    QTest::newRow("asked: all of it")
        << QStringList{"identify", "--use-settings"} << "tcp://10.0.0.7:4001" << 38400 << "E" << true << 12;
    // Every option given beats its remembered value, field by field, including --timing classic
    // over the remembered fast timing.
    QTest::newRow("asked: the options win")
        << QStringList{"identify", "--use-settings", "--port",  "COM3",      "--baud", "9600", "--parity",
                       "N",        "--timing",       "classic", "--station", "2"}
        << "COM3" << 9600 << "N" << false << 2;
}

// --use-settings takes the window program's remembered line where the options name none.
void TestCliParts::useSettings() {
    QFETCH(QStringList, args);
    QFETCH(QString, port);
    QFETCH(int, baud);
    QFETCH(QString, parity);
    QFETCH(bool, fast);
    QFETCH(int, station);
    RememberedSettings r;
    r.port = "tcp://10.0.0.7:4001";
    r.baudRate = 38400;
    r.parity = "E";
    r.fastTiming = true;
    r.station = 12;
    // The settings are written before parsing, since ParseCliArguments reads them only when
    // --use-settings is given.
    WriteRememberedSettings(*OpenUserSettings(), r);

    const ParseResult p = ParseCliArguments(args);
    QVERIFY2(p.options.has_value(), qPrintable(p.error));
    QCOMPARE(p.options->port, port);
    QCOMPARE(p.options->baudRate, baud);
    QCOMPARE(p.options->parity, parity);
    QCOMPARE(p.options->fastTiming, fast);
    QCOMPARE(p.options->station, station);
    // Nothing remembered and no --port: still a usage error.
    OpenUserSettings()->clear();
    // With nothing remembered, --use-settings supplies no port, so a line command is refused just
    // as without --port.
    QVERIFY(!ParseCliArguments({"identify", "--use-settings"}).options.has_value());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestCliParts)
#include "tst_cli_parts.moc"
