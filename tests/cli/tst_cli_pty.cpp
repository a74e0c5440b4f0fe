// setkeeper-cli end to end: the program against setkeeper-sim on a fresh
// pseudo-terminal through the real serial port, on real time. What reaches the
// controllers' memory is read back raw; what reaches files is compared with the
// window program's code path.

#include "CliProcess.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "app/CommSession.h"
#include "app/Definitions.h"
#include "app/MessageFile.h"
#include "app/StartupSequence.h"
#include "comm/Progress.h"
#include "comm/QtSerialPort.h"
#include "editor/EditorActions.h"
#include "editor/HeadlessSurface.h"
#include "editor/ParameterSetForm.h"
#include "files/DefinitionFile.h"
#include "transfer/Transfer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace wnk;
using test::CliResult;
using test::RunCli;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file shows up as a failed byte
// comparison rather than an error here; tests that must tell "absent" from "empty" check
// QFile::exists themselves.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates any existing file, and success needs both the open and a write of every
// byte, so a short write fails the QVERIFY around it instead of leaving a cut-off fixture behind.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Copies the file of the same name from the shared test data folder into dir; QFile::copy does not
// overwrite, so this fails if dir already holds that name.
bool copyInto(const QString& dir, const QString& name) {
    return QFile::copy(QDir(test::dataDir()).filePath(name), QDir(dir).filePath(name));
}

// Parameters of the shipped map that lie in memory 256..293 and need no key
// setting, and the store word: an image of 38 bytes that the own protocol reads
// in a few seconds.
const QByteArray kSmallMap = "7,0\r\n256,294,0\r\n\"small map\"\r\n"
                             "\"PL01\",\"PILC_CODE+0\",15,0,0,0,0,0,0,256,0,0\r\n"
                             "\"SNO.\",\"SERIAL_NO\",15,0,0,0,0,0,0,276,0,0\r\n"
                             "\"PASS\",\"PASSWORD\",2,0,0,0,0,0,9999,288,0,0\r\n"
                             "\"STBY\",\"STANDBY\",3,0,0,0,0,0,1,290,0,0\r\n"
                             "\":REM\",\"REMOTE_SEL\",3,7,0,6,0,0,1,291,0,0\r\n"
                             "\":SVN\",\"SV_NO_SEL\",3,29,0,0,0,0,8,292,0,0\r\n"
                             "\"PLN1\",\"PID_NO_SEL\",3,28,0,0,0,0,8,293,0,0\r\n"
                             "\"TEST\",\"TEST_CMD\",8,0,0,0,0,0,65535,48,0,0\r\n";

// Raw bytes of a controller's memory, read with the upload engine over a window
// of the memory: the image is made to start at address.
QByteArray ReadMemory(bool modbus, const QString& device, int station, int address, int count) {
    // Builds its own AppContext, port and engine on real time, apart from any program under test,
    // and asks for an upload over the window [address, address + count). The engine is driven by a
    // single tick; only when that leaves LastTransferOk set are cells 0..count-1 of ImageBuffer
    // taken, cell 0 being address. An empty result on failure makes the caller's comparison fail.
    RealClock clock;
    ScriptedAnswers answers;
    AppContext app(answers, clock);
    app.settings.ModbusMode = modbus;
    app.settings.PortName = device;
    // Stations are numbered from 1 on the command line and in the tests, but CurrentStation counts
    // from 0: station 2 selects index 1.
    app.stations().CurrentStation = static_cast<int16_t>(station - 1);
    app.current().ImageStart = address;
    app.current().ImageEnd = address + count;
    QtSerialPort port;
    NoProgress progress;
    const auto engine = std::make_unique<CommSession>(app, port, progress);
    app.comm.UploadRequest = true;
    engine->tick();
    if (!app.comm.LastTransferOk) return {};
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out.append(static_cast<char>(app.comm.ImageBuffer[static_cast<std::size_t>(k)].CellValue));
    return out;
}

// The window program's way from the connection dialog's OK to a saved set:
// identification, the editor opened, UpLoad, Save.
struct WindowSession {
    // Prepares the window program's state in the order the window program needs it: data folder,
    // message file, then link settings and station, and the engine last; the timer interval is set
    // to 100 ms on the engine's own timer.
    WindowSession(bool modbus, const QString& device, const QString& dataDir, int station)
        : app(answers, clock) {
        app.settings.AppDir = dataDir;
        ReadMessageFile(app);
        app.messages.title = kAppTitle;
        app.settings.ModbusMode = modbus;
        app.settings.PortName = device;
        app.stations().CurrentStation = static_cast<int16_t>(station - 1);
        engine = std::make_unique<CommSession>(app, port, progress);
        engine->timer().setInterval(100);
    }
    // Follows the window program's sequence: the connection must be confirmed with openEditor, the
    // form loaded and activated before UploadAll, and the save runs only after a successful
    // transfer. The file-name callback returns path whatever it is asked, so no dialog is needed.
    // Either failure returns false with nothing saved.
    bool uploadAndSave(const QString& path) {
        if (!ConfirmConnection(app).openEditor) return false;
        editor::LoadEditorForm(app.editorContext(), form);
        editor::ActivateEditor(app.editorContext(), form);
        UploadAll(app.transferContext(), form);
        if (!app.comm.LastTransferOk) return false;
        editor::SaveParameterSet(app.editorContext(), form, [&](const FileNameRequest&) { return path; });
        return true;
    }

    // Declaration order matters: answers and clock come before app, which is built from them in
    // the initialiser list, and port and progress come before engine, so on destruction the engine
    // goes first, while everything it refers to still exists.
    RealClock clock;
    ScriptedAnswers answers;
    AppContext app;
    QtSerialPort port;
    NoProgress progress;
    std::unique_ptr<CommSession> engine;
    editor::HeadlessSurface form;
};

// Replaces the value of one record ("CODE",value) of a parameter set file.
QByteArray withRecord(QByteArray file, const QByteArray& code, const QByteArray& value) {
    // The key is searched after a CRLF so it only matches at the start of a record, never inside
    // another record's value; the first record of a file, having no CRLF before it, is never
    // matched. A missing code gives indexOf = -1, so at = 1 and the empty result. Only the first
    // match is rewritten: "\"PASS\",\"0\"" with value "\"1234\"" becomes "\"PASS\",\"1234\"", the
    // value bringing its own quotes.
    const QByteArray key = '"' + code + "\",";
    const qsizetype at = file.indexOf("\r\n" + key) + 2;
    if (at < 2) return {};
    const qsizetype end = file.indexOf("\r\n", at);
    file.replace(at, end - at, key + value);
    return file;
}

// The description an SVG chart carries: the program's one-line caption.
QString svgDescription(const QByteArray& svg) {
    // Only the first <desc> element is taken, and only text without a '<'; an SVG without one
    // yields an empty string, which then fails the caption comparison.
    const QRegularExpressionMatch m =
        QRegularExpression("<desc>([^<]*)</desc>").match(QString::fromUtf8(svg));
    return m.hasMatch() ? m.captured(1) : QString();
}

// The frames a --verbose run sent.
QStringList sentFrames(const CliResult& r) {
    // Keeps stderr lines carrying " > " and returns everything after the first marker, the frame's
    // bytes in hex, so the callers' regular expressions can anchor at the station byte; answers
    // logged with " < " are left out.
    QStringList out;
    for (const QString& line : r.errText().split('\n'))
        if (line.contains(" > ")) out << line.section(" > ", 1);
    return out;
}

} // namespace

// Every case that needs a line starts its own setkeeper-sim process and runs the command-line
// program as a separate process in a fresh folder; data folders prepared once in initTestCase are
// shared read-only by all cases.
class TestCliPty : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void identify_data();
    void identify();
    void uploadMatchesWindowSave_data();
    void uploadMatchesWindowSave();
    void downloadReachesMemory_data();
    void downloadReachesMemory();
    void limitedValues();
    void downloadKeepsWhatTheFileDoesNotName();
    void linkSettingsAreNeverWritten_data();
    void linkSettingsAreNeverWritten();
    void fix_data();
    void fix();
    void report();
    void showAndReportWithoutPort();
    void chartOfFileAndController();
    void multiWithSilentStation();
    void multiStoreNotSeenFinished();
    void lateAnswersInTurn_data();
    void lateAnswersInTurn();
    void fastAndClassicAlikeOnTheLine_data();
    void fastAndClassicAlikeOnTheLine();

    void badInput_data();
    void badInput();
    void namedPipesAreRefused_data();
    void namedPipesAreRefused();
    void tooManyStationsSaidOnce();
    void missingPort();
    void help();
    void simulatedLine();

private:
    QString args(const QString& dataDir) const;
    // All fixtures and case folders live here and are deleted with the test object at the end of
    // the run.
    QTemporaryDir dirs_;
    QString smallData_;  // message file, small map
    QString reportData_; // message file, shipped map, two small templates
    QString work_;       // working folder of the case
    // Counts init calls, so every test function and every data row gets its own folder case1,
    // case2, and so on, and no case sees another's files.
    int caseNo_ = 0;
};

// Fails the whole run early if the command-line binary is not where the build put it. The small
// folder pairs the shipped message file with kSmallMap as its definitions; the report folder holds
// the shipped files plus two templates whose exact bytes the expected outputs of report() depend
// on.
void TestCliPty::initTestCase() {
    QVERIFY(QFile::exists(QStringLiteral(SETKEEPER_CLI_PATH)));
    smallData_ = dirs_.filePath("small");
    reportData_ = dirs_.filePath("report");
    QVERIFY(QDir().mkpath(smallData_) && QDir().mkpath(reportData_));
    QVERIFY(copyInto(smallData_, kMessageFileName));
    QVERIFY(writeFile(QDir(smallData_).filePath(kDefinitionFileName), kSmallMap));
    QVERIFY(copyInto(reportData_, kMessageFileName));
    QVERIFY(copyInto(reportData_, kDefinitionFileName));
    QVERIFY(writeFile(QDir(reportData_).filePath("SetFormat0.TXT"),
                      "X\":AL1\"Y\r\nA\"ZZZZ\"B\r\nPASS \"PASS\"|\r\n"));
    QVERIFY(writeFile(QDir(reportData_).filePath("AdjFormat.TXT"), "ADJ \"PASS\"\r\n"));
}

// Runs before every test function and every data row; a folder that cannot be made fails the case
// before any process is started.
void TestCliPty::init() {
    work_ = dirs_.filePath(QStringLiteral("case%1").arg(++caseNo_));
    QVERIFY(QDir().mkpath(work_));
}

// The R050 row gives the simulator another identification and the program no extra options;
// identify() then expects "::::" in place of the map name.
void TestCliPty::identify_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<QStringList>("cliArgs");
    QTest::newRow("MODBUS, station 2, even parity, 19200")
        << QStringList{"--stations", "1-3", "--parity", "E", "--baud", "19200"}
        << QStringList{"--station", "2", "--parity", "E", "--baud", "19200"};
    QTest::newRow("own protocol") << QStringList{"--protocol", "own"} << QStringList{"--protocol", "own"};
    QTest::newRow("another map version loads as unknown") << QStringList{"--ident", "R050"} << QStringList{};
}

// Standard output is compared whole, newline included, so any extra text on stdout fails the case;
// diagnostics are allowed only on stderr.
void TestCliPty::identify() {
    QFETCH(QStringList, simArgs);
    QFETCH(QStringList, cliArgs);
    test::SimProcess sim(simArgs);
    QVERIFY(!sim.device().isEmpty());
    const CliResult r = RunCli(
        QStringList{"--data-dir", test::dataDir(), "--port", sim.device(), "identify"} + cliArgs, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    const QString expected = simArgs.contains("R050") ? "::::\n" : "R049\n";
    QCOMPARE(r.outText(), expected);
}

void TestCliPty::uploadMatchesWindowSave_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<bool>("small");
    QTest::newRow("MODBUS, station 3, shipped map") << true << false;
    QTest::newRow("own protocol, small map") << false << true;
}

// The command-line upload and the window program's path run one after the other against the same
// simulator process and must save byte-identical files. The MODBUS row reads station 3 of the 1-3
// the simulator serves, the own-protocol row station 1.
void TestCliPty::uploadMatchesWindowSave() {
    QFETCH(bool, modbus);
    QFETCH(bool, small);
    const QString dataDir = small ? smallData_ : test::dataDir();
    test::SimProcess sim(
        {"--protocol", modbus ? "modbus" : "own", "--stations", "1-3", "--data-dir", dataDir});
    QVERIFY(!sim.device().isEmpty());
    const int station = modbus ? 3 : 1;
    const QString cliFile = QDir(work_).filePath("cli.wnk");
    const CliResult r =
        RunCli({"--data-dir", dataDir, "--port", sim.device(), "--protocol", modbus ? "modbus" : "own",
                "--station", QString::number(station), "upload", cliFile},
               work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));

    WindowSession window(modbus, sim.device(), dataDir, station);
    const QString windowFile = QDir(work_).filePath("window.wnk");
    QVERIFY(window.uploadAndSave(windowFile));
    const QByteArray expected = readFile(windowFile);
    // Guards the byte comparison: two empty or two equally broken files would compare equal, but
    // only a real saved set holds the password record with its uploaded value 0.
    QVERIFY(expected.contains("\"PASS\",\"0\"\r\n"));
    QCOMPARE(readFile(cliFile), expected);
    // The upload's confirmation of the protocol in use, answered OK.
    const QString confirmation = modbus ? "Read all parameters from the controller (MODBUS)? [OK]"
                                        : "Read all parameters from the controller (own protocol)? [OK]";
    QVERIFY2(r.errText().contains(confirmation), qPrintable(r.errText()));
}

void TestCliPty::downloadReachesMemory_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<bool>("noFix");
    QTest::newRow("MODBUS, station 2") << true << false;
    QTest::newRow("MODBUS, no store") << true << true;
    QTest::newRow("own protocol, small map") << false << true;
}

// The base set comes through the window program's upload and save, is edited with withRecord, and
// the command-line program downloads it to station 2 over the line; the results are read back raw
// from the simulator's memory, independent of the program under test.
void TestCliPty::downloadReachesMemory() {
    QFETCH(bool, modbus);
    QFETCH(bool, noFix);
    const QString dataDir = modbus ? test::dataDir() : smallData_;
    const QString protocol = modbus ? "modbus" : "own";
    test::SimProcess sim({"--protocol", protocol, "--stations", "1-2", "--data-dir", dataDir});
    QVERIFY(!sim.device().isEmpty());
    const QStringList line{"--data-dir", dataDir,  "--port",    sim.device(),
                           "--protocol", protocol, "--station", "2"};

    // A set as the window program saves it, with a password, a list choice and,
    // in MODBUS mode, a station number that a download must never send.
    WindowSession window(modbus, sim.device(), dataDir, modbus ? 2 : 1);
    const QString base = QDir(work_).filePath("base.wnk");
    QVERIFY(window.uploadAndSave(base));
    QByteArray set = withRecord(readFile(base), "PASS", "\"1234\"");
    set = withRecord(set, modbus ? ":PVT" : ":SVN", "2");
    if (modbus) set = withRecord(set, "STNO", "\"9\"");
    // withRecord returns empty for a missing code, and a further call on an empty array also
    // returns empty, so this one check covers all three edits.
    QVERIFY(!set.isEmpty());
    const QString file = QDir(work_).filePath("new.wnk");
    QVERIFY(writeFile(file, set));

    QStringList cmd = line + QStringList{"--verbose", "download", file};
    if (noFix) cmd << "--no-fix";
    const CliResult r = RunCli(cmd, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    // The store command goes out only without --no-fix (MODBUS: write register 0 with 1).
    if (modbus)
        QCOMPARE(sentFrames(r).filter(QRegularExpression("^02 06 00 00 00 01 ")).size(), noFix ? 0 : 1);

    const int station = modbus ? 2 : 1;
    // "1234" written to the password at 288 reads back as 0x04D2, high byte first.
    QCOMPARE(ReadMemory(modbus, sim.device(), station, 288, 2).toHex(), QByteArray("04d2"));
    // Only the first byte is compared: the list choice 2 must arrive in the first byte at 622
    // (MODBUS) or 292 (own protocol).
    QCOMPARE(ReadMemory(modbus, sim.device(), station, modbus ? 622 : 292, 2).toHex().left(2),
             QByteArray("02"));
    // The file said STNO "9", but address 758 still holds 0x0002, the station's own number.
    if (modbus) QCOMPARE(ReadMemory(modbus, sim.device(), station, 758, 2).toHex(), QByteArray("0002"));

    if (modbus) {
        // Read back through the program: the set it saves shows the new values.
        const QString after = QDir(work_).filePath("after.wnk");
        const CliResult up = RunCli(line + QStringList{"upload", after}, work_);
        QVERIFY2(up.exitCode == 0, qPrintable(up.errText()));
        // The controller kept its station number 2, so the uploaded set equals the downloaded one
        // except for STNO, which reads "2" instead of "9".
        QCOMPARE(readFile(after), withRecord(set, "STNO", "\"2\""));
    }
}

// The cycle time at 336 is set to 500, beyond its range of 1..120; the first run must refuse and
// change nothing, the second with --accept-limited must write the clamped value.
void TestCliPty::limitedValues() {
    test::SimProcess sim({"--stations", "1"});
    QVERIFY(!sim.device().isEmpty());
    const QStringList line{"--data-dir", test::dataDir(), "--port", sim.device()};
    const QString base = QDir(work_).filePath("base.wnk");
    CliResult r = RunCli(line + QStringList{"upload", base}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    const QString file = QDir(work_).filePath("limited.wnk");
    // The cycle time takes 1..120 s.
    QVERIFY(writeFile(file, withRecord(readFile(base), ":TC1", "\"500\"")));
    // A snapshot of 640 bytes from 256 covers 256..895; the cycle time is at offset 336 - 256 = 80
    // and starts at 0x0014, which is 20.
    const QByteArray before = ReadMemory(true, sim.device(), 1, 256, 640);
    QCOMPARE(before.mid(336 - 256, 2).toHex(), QByteArray("0014"));

    // Refused: the limit report, nothing written.
    r = RunCli(line + QStringList{"--verbose", "download", file, "--no-fix"}, work_);
    // Exit code 3 marks a download refused over limited values; without --accept-limited the
    // question is answered No, as stderr shows.
    QCOMPARE(r.exitCode, 3);
    const QString err = r.errText();
    const qsizetype head =
        err.indexOf("The following values were outside their limits and have been limited:");
    const qsizetype entry = err.indexOf("is out of range (limited value)");
    const qsizetype question = err.indexOf("Write the limited values to the controller? [No]");
    // The heading, one entry and the question must appear in that order on stderr, not just
    // somewhere.
    QVERIFY2(head >= 0 && head < entry && entry < question, qPrintable(err));
    // No write frame of any kind (the controller's set is read first: block reads go out).
    QVERIFY(!err.contains(QRegularExpression(" > 01 (10|12 [0-9A-F]{2} [0-9A-F]{2} F8 64 57 57) ")));
    // Required so that the check above is not passed by an empty log: reads in the 12 form must be
    // present, proving the controller's set was read before the refusal.
    QVERIFY(err.contains(QRegularExpression(" > 01 12 [0-9A-F]{2} [0-9A-F]{2} F8 64 52 52 ")));
    QCOMPARE(ReadMemory(true, sim.device(), 1, 256, 640), before);

    // Accepted: the limited value goes out in its limited form.
    r = RunCli(line + QStringList{"download", file, "--no-fix", "--accept-limited"}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QVERIFY(r.errText().contains("[Yes]"));
    // 0x0078 is 120, the top of the range: 500 was clamped to the maximum before being sent.
    QCOMPARE(ReadMemory(true, sim.device(), 1, 336, 2).toHex(), QByteArray("0078")); // 120
}

// The controller's set is read first and the file applied over it: what the
// file does not name keeps the controller's value, not the definitions' default.
void TestCliPty::downloadKeepsWhatTheFileDoesNotName() {
    // Controllers whose cycle time starts at 50 s; the definitions say 20.
    const QString simData = QDir(work_).filePath("sim");
    // The simulator gets its own definition folder whose only change is the cycle-time default of
    // 50, while the program keeps the shipped definitions with 20, so a default filled in by the
    // program would show as a different byte.
    QVERIFY(QDir().mkpath(simData));
    QByteArray map = readFile(QDir(test::dataDir()).filePath(kDefinitionFileName));
    const QByteArray cycle = "\":TC1\",\"CYCLE_T1\",2,0,0,0,0,1,120,336,0,";
    // Checked first because QByteArray::replace does nothing when the text is absent, which would
    // leave both sides at 20 and let the test pass without testing anything.
    QVERIFY(map.contains(cycle + "20\r\n"));
    map.replace(cycle + "20\r\n", cycle + "50\r\n");
    QVERIFY(writeFile(QDir(simData).filePath(kDefinitionFileName), map));
    test::SimProcess sim({"--stations", "1", "--data-dir", simData});
    QVERIFY(!sim.device().isEmpty());
    const QByteArray before = ReadMemory(true, sim.device(), 1, 256, 640);
    QCOMPARE(before.mid(336 - 256, 2).toHex(), QByteArray("0032"));

    // The file names only the password, so after the download all 640 bytes must equal the
    // snapshot except 288..289, now 0x10E1 = 4321; byte 80 of the window must still read 0x0032 =
    // 50.
    const QString partial = QDir(work_).filePath("partial.wnk");
    QVERIFY(writeFile(partial, "\"PASS\",\"4321\"\r\n"));
    const CliResult r = RunCli(
        {"--data-dir", test::dataDir(), "--port", sim.device(), "download", partial, "--no-fix"}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QByteArray expected = before;
    expected.replace(288 - 256, 2, QByteArray::fromHex("10e1"));
    QCOMPARE(ReadMemory(true, sim.device(), 1, 256, 640).toHex(), expected.toHex());
}

// MODBUS: the station number (address 758) and the protocol selector (760) of a
// set are never written, by the download or the multi-station run; the other
// change is. (Every station number of the table runs through the window
// program's and the core's tests on the in-process line; here each path once.)
void TestCliPty::linkSettingsAreNeverWritten_data() {
    // Each row gives the value of STNO in the file: out of range (300), empty, and 0 for the
    // multi-station run; FILE is replaced by the case's file in the test.
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QByteArray>("stationNo");
    QTest::newRow("download --accept-limited, 300")
        << QStringList{"download", "FILE", "--station", "2", "--accept-limited", "--no-fix"}
        << QByteArray("300");
    QTest::newRow("download --accept-limited, empty")
        << QStringList{"download", "FILE", "--station", "2", "--accept-limited", "--no-fix"} << QByteArray();
    QTest::newRow("multi, 0") << QStringList{"multi", "FILE", "--stations", "2"} << QByteArray("0");
}

void TestCliPty::linkSettingsAreNeverWritten() {
    QFETCH(QStringList, command);
    QFETCH(QByteArray, stationNo);
    test::SimProcess sim({"--stations", "1-2"});
    QVERIFY(!sim.device().isEmpty());
    const QString file = QDir(work_).filePath("link.wnk");
    // PCOL is set to #FALSE# alongside STNO, while PASS is the one change that must get through.
    QVERIFY(writeFile(file, "\"STNO\",\"" + stationNo + "\"\r\n\"PCOL\",#FALSE#\r\n\"PASS\",\"2468\"\r\n"));
    // Four bytes at 758 cover 758..761, both the station number and the selector at 760.
    const QByteArray before = ReadMemory(true, sim.device(), 2, 758, 4);

    // replaceInStrings changes the fetched list in place, and the anchored pattern replaces only
    // an argument that is exactly FILE.
    const CliResult r = RunCli(QStringList{"--data-dir", test::dataDir(), "--port", sim.device()} +
                                   command.replaceInStrings(QRegularExpression("^FILE$"), file),
                               work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    // 0x09A4 is 2468, proving that the run did write to the station, so an unchanged 758..761 is
    // not just the result of nothing being written.
    QCOMPARE(ReadMemory(true, sim.device(), 2, 288, 2).toHex(), QByteArray("09a4")); // 2468
    QCOMPARE(ReadMemory(true, sim.device(), 2, 758, 4).toHex(), before.toHex());
}

// An empty says skips the message check; SMALL is replaced in fix() by the small data folder,
// which both the simulator and the program then use.
void TestCliPty::fix_data() {
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("MODBUS") << QStringList{} << 0 << "";
    QTest::newRow("own protocol") << QStringList{"--protocol", "own", "--data-dir", "SMALL"} << 0 << "";
    QTest::newRow("a store that never ends")
        << QStringList{"--store-never", "1", "--busy-polls", "0"} << 1
        << "The controller did not confirm in time that it stored the parameters.";
    QTest::newRow("a controller that stops answering after the identification")
        << QStringList{"--read-only", "1"} << 1 << "Communication error.";
}

void TestCliPty::fix() {
    QFETCH(QStringList, simArgs);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    simArgs.replaceInStrings("SMALL", smallData_);
    test::SimProcess sim(simArgs);
    QVERIFY(!sim.device().isEmpty());
    // contains looks for a whole argument, so only the row with "own" among its options counts as
    // own protocol.
    const bool own = simArgs.contains("own");
    const CliResult r = RunCli({"--data-dir", own ? smallData_ : test::dataDir(), "--port", sim.device(),
                                "--protocol", own ? "own" : "modbus", "--verbose", "fix"},
                               work_);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.errText()));
    if (!says.isEmpty()) QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
    // In every MODBUS row, the failing ones included, the store frame to station 1 must have been
    // sent, so each failure happens after the command went out.
    if (!own) QVERIFY(!sentFrames(r).filter(QRegularExpression("^01 06 00 00 00 01 ")).isEmpty());
}

void TestCliPty::report() {
    test::SimProcess sim({"--stations", "1"});
    QVERIFY(!sim.device().isEmpty());
    const QStringList line{"--data-dir", reportData_, "--port", sim.device()};

    // Standard output is compared byte for byte against the SetFormat0.TXT template, CRLF endings
    // included, with the controller's values filled in.
    CliResult r = RunCli(line + QStringList{"report"}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray("X400.0Y\r\nA     B\r\nPASS 0    |\r\n"));

    const QString out = QDir(work_).filePath("adjust.txt");
    // With -o the report goes to the file and nothing to stdout; --adjust takes the AdjFormat.TXT
    // template.
    r = RunCli(line + QStringList{"report", "--adjust", "-o", out}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(readFile(out), QByteArray("ADJ 0    \r\n"));
}

// A set is saved with the library's own editor path without any controller, then read by report
// --from and show, neither given --port.
void TestCliPty::showAndReportWithoutPort() {
    // A set made offline as the window program would save it: no controller needed.
    const QString file = QDir(work_).filePath("set.wnk");
    {
        // The block limits the Fixture and the form to the save; the CLI runs only after both are
        // gone.
        test::Fixture f(reportData_);
        ReadMessageFile(f.app);
        QVERIFY(LoadDefinitionsWithoutController(f.app));
        editor::HeadlessSurface form;
        editor::LoadEditorForm(f.app.editorContext(), form);
        editor::ActivateEditor(f.app.editorContext(), form);
        editor::SaveParameterSet(f.app.editorContext(), form, [&](const FileNameRequest&) { return file; });
    }
    QVERIFY(writeFile(file, withRecord(readFile(file), "PASS", "\"4321\"")));

    CliResult r = RunCli({"--data-dir", reportData_, "report", "--from", file}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QCOMPARE(r.out, QByteArray("X400.0Y\r\nA     B\r\nPASS 4321 |\r\n"));

    r = RunCli({"--data-dir", reportData_, "show", file}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    const QStringList lines = r.outText().split('\n', Qt::SkipEmptyParts);
    // One line per parameter of the shipped map, 426 in all; blank lines are dropped by
    // SkipEmptyParts before counting.
    QCOMPARE(lines.size(), 426); // every parameter of the shipped map
    QVERIFY2(lines.contains(QRegularExpression("^  7  PASS  PASSWORD  +4321  4321$")),
             qPrintable(lines.mid(0, 10).join('\n')));

    r = RunCli({"--data-dir", reportData_, "show", file, "--json"}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    // An array of 426 objects; the password is at position 7 and also carries index 7, so the
    // array's order follows the parameter index.
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(rows.size(), 426);
    const QJsonObject pass = rows.at(7).toObject();
    QCOMPARE(pass.value("index").toInt(), 7);
    QCOMPARE(pass.value("code").toString(), "PASS");
    QCOMPARE(pass.value("name").toString(), "PASSWORD");
    QCOMPARE(pass.value("raw").toInt(), 4321);
    QCOMPARE(pass.value("text").toString(), "4321");
    // QJsonObject returns its keys sorted, so this checks the exact set of five fields, not the
    // order the program wrote them.
    QCOMPARE(rows.at(0).toObject().keys(), (QStringList{"code", "index", "name", "raw", "text"}));
}

void TestCliPty::chartOfFileAndController() {
    // Two steps of a program; what the file does not name keeps the definitions' values.
    const QString file = QDir(work_).filePath("program.wnk");
    // Each time code appears twice; read as hours then minutes, the steps' times 0:30, 1:00, 1:00
    // and 0:15 sum to the 2:45 of the caption.
    QVERIFY(writeFile(file, "\"FNSV\",\"25.0\"\r\n\"SV=1\",\"150.0\"\r\n\"TM1R\",\"0\"\r\n\"TM1R\",\"30\"\r\n"
                            "\"TM1S\",\"1\"\r\n\"TM1S\",\"0\"\r\n\"SV=2\",\"80.0\"\r\n\"TM2R\",\"1\"\r\n"
                            "\"TM2R\",\"0\"\r\n\"TM2S\",\"0\"\r\n\"TM2S\",\"15\"\r\n"));
    // One caption serves for the file, the controller's SVG and its PNG, so drawing from the file
    // and from the controller must agree.
    const QString caption = "Pattern 0, 2 steps, 2:45 h:mm, start from SV 25.0 \u00b0C, end: rES";

    const QString svg = QDir(work_).filePath("file.svg");
    CliResult r = RunCli({"--data-dir", test::dataDir(), "chart", file, "-o", svg}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(svgDescription(readFile(svg)), caption);

    // The same program in a controller, drawn from there.
    test::SimProcess sim({"--stations", "1"});
    QVERIFY(!sim.device().isEmpty());
    const QStringList line{"--data-dir", test::dataDir(), "--port", sim.device()};
    // --no-fix downloads the program without a store; chart device then reads it back from the
    // controller.
    r = RunCli(line + QStringList{"download", file, "--no-fix"}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    const QString fromDevice = QDir(work_).filePath("device.svg");
    r = RunCli(line + QStringList{"chart", "device", "-o", fromDevice}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QCOMPARE(svgDescription(readFile(fromDevice)), caption);
    const QString png = QDir(work_).filePath("device.PNG");
    r = RunCli(line + QStringList{"chart", "device", "-o", png}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    // The upper-case .PNG suffix must still give a PNG, checked by the file's signature bytes.
    QVERIFY(readFile(png).startsWith("\x89PNG\r\n"));

    // A file that cannot be read, a picture that cannot be written.
    r = RunCli({"--data-dir", test::dataDir(), "chart", "missing.wnk", "-o", svg}, work_);
    // Exit code 2 covers both an unreadable input file and a picture that cannot be written.
    QCOMPARE(r.exitCode, 2);
    r = RunCli(
        {"--data-dir", test::dataDir(), "chart", file, "-o", QDir(work_).filePath("no/such/folder.pdf")},
        work_);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains("cannot write"), qPrintable(r.errText()));
}

// The simulator serves stations 1-3 with station 2 silent. The base set is uploaded from station
// 1, then given password 1234 and STNO 7 before the multi-station run.
void TestCliPty::multiWithSilentStation() {
    test::SimProcess sim({"--stations", "1-3", "--silent", "2"});
    QVERIFY(!sim.device().isEmpty());
    WindowSession window(true, sim.device(), test::dataDir(), 1);
    const QString base = QDir(work_).filePath("base.wnk");
    QVERIFY(window.uploadAndSave(base));
    const QString file = QDir(work_).filePath("multi.wnk");
    QVERIFY(writeFile(file, withRecord(withRecord(readFile(base), "PASS", "\"1234\""), "STNO", "\"7\"")));

    const CliResult r = RunCli(
        {"--data-dir", test::dataDir(), "--port", sim.device(), "multi", file, "--stations", "3,1-2"}, work_);
    QVERIFY2(r.exitCode == 1, qPrintable(r.errText()));
    // Stations are handled in the order listed, 3 first, then 1 and 2; the silent station is
    // reported failed and makes the exit code 1 while the others are still written.
    QCOMPARE(r.outText(), "3 done\n1 done\n2 failed\n");
    QVERIFY(r.errText().contains("Multi download finished."));
    for (int station : {1, 3}) {
        QCOMPARE(ReadMemory(true, sim.device(), station, 288, 2).toHex(), QByteArray("04d2"));
        // Each keeps its own address.
        QCOMPARE(ReadMemory(true, sim.device(), station, 758, 2).toHex(),
                 QByteArray::number(station, 16).rightJustified(4, '0'));
    }
}

// Every station written, but one never finishes its store: it is reported
// "not stored", with an exit code of its own.
void TestCliPty::multiStoreNotSeenFinished() {
    // Station 2 never finishes its store; the small map keeps the upload short.
    test::SimProcess sim({"--stations", "1-2", "--store-never", "2", "--data-dir", smallData_});
    QVERIFY(!sim.device().isEmpty());
    WindowSession window(true, sim.device(), smallData_, 1);
    const QString base = QDir(work_).filePath("base.wnk");
    QVERIFY(window.uploadAndSave(base));
    const QString file = QDir(work_).filePath("multi.wnk");
    QVERIFY(writeFile(file, withRecord(readFile(base), "PASS", "\"1234\"")));

    const CliResult r =
        RunCli({"--data-dir", smallData_, "--port", sim.device(), "multi", file, "--stations", "1-2"}, work_);
    // Exit code 4 is kept for stations written but not stored, and both stations must still hold
    // the password 0x04D2 = 1234.
    QVERIFY2(r.exitCode == 4, qPrintable(r.errText()));
    QCOMPARE(r.outText(), "1 done\n2 not stored\n");
    for (int station : {1, 2})
        QCOMPARE(ReadMemory(true, sim.device(), station, 288, 2).toHex(), QByteArray("04d2"));
}

void TestCliPty::fastAndClassicAlikeOnTheLine_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol, small map") << false;
}

// An upload and a download with its store, once in each timing, each against a
// fresh simulator pacing its answers at the line's speed: the same frames on the
// line, the same set saved.
void TestCliPty::fastAndClassicAlikeOnTheLine() {
    QFETCH(bool, modbus);
    const QString dataDir = modbus ? test::dataDir() : smallData_;
    const QString protocol = modbus ? "modbus" : "own";
    QStringList frames[2];
    QByteArray saved[2];
    // Index 0 runs classic timing, index 1 fast. Each round needs a fresh simulator: the download
    // leaves the password at 4321, so a reused one would upload a different set in the second
    // round and saved[1] would differ from saved[0].
    for (int fast = 0; fast < 2; ++fast) {
        const QString timing = fast ? "fast" : "classic";
        const QString log = QDir(work_).filePath(timing + ".log");
        test::SimProcess sim({"--protocol", protocol, "--data-dir", dataDir, "--log", log});
        QVERIFY(!sim.device().isEmpty());
        const QStringList line{"--data-dir", dataDir,  "--port",   sim.device(),
                               "--protocol", protocol, "--timing", timing};
        const QString file = QDir(work_).filePath(timing + ".wnk");
        CliResult r = RunCli(line + QStringList{"upload", file}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        saved[fast] = readFile(file);
        const QString changed = QDir(work_).filePath(timing + "-changed.wnk");
        QVERIFY(writeFile(changed, withRecord(saved[fast], "PASS", "\"4321\"")));
        r = RunCli(line + QStringList{"download", changed}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        QCOMPARE(ReadMemory(modbus, sim.device(), 1, 288, 2).toHex(), QByteArray("10e1"));
        // The simulator must exit with 0, and its log is read only after it has stopped.
        QCOMPARE(sim.stop(), 0);
        // "seconds > bytes": the frames without their times.
        for (const QByteArray& entry : readFile(log).split('\n'))
            if (entry.contains(" > ") || entry.contains(" < "))
                frames[fast] << QString::fromLatin1(entry.mid(entry.indexOf(' ') + 1));
    }
    // Guards the equality below: two empty or nearly empty logs would compare equal.
    QVERIFY(frames[0].size() > 10);
    QCOMPARE(frames[1], frames[0]);
    QCOMPARE(saved[1], saved[0]);
}

void TestCliPty::lateAnswersInTurn_data() {
    QTest::addColumn<QString>("lateInTurn");
    QTest::addColumn<int>("exitCode");
    // Each request's first answer misses its time-out; the retry's comes in time.
    QTest::newRow("0.5 s and on time") << "500,0" << 0;
    // The retry's answer, 0.2 s late and then carried over the line, misses it as well.
    QTest::newRow("0.5 s and 0.2 s") << "500,200" << 1;
}

// Answers late in turn: the late answer of one block never passes for the
// next block's. The upload saves exactly what a clean line gives, or fails.
void TestCliPty::lateAnswersInTurn() {
    QFETCH(QString, lateInTurn);
    QFETCH(int, exitCode);
    const QString expected = QDir(work_).filePath("clean.wnk");
    {
        // The clean upload runs in its own block so its simulator is stopped before the one with
        // late answers starts.
        test::SimProcess clean({});
        QVERIFY(!clean.device().isEmpty());
        const CliResult r =
            RunCli({"--data-dir", test::dataDir(), "--port", clean.device(), "upload", expected}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    }
    test::SimProcess sim({"--late-in-turn", lateInTurn});
    QVERIFY(!sim.device().isEmpty());
    const QString file = QDir(work_).filePath("late.wnk");
    const CliResult r =
        RunCli({"--data-dir", test::dataDir(), "--port", sim.device(), "--verbose", "upload", file}, work_);
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.errText()));
    // The late answers are thrown away as such, never taken in as frames; a
    // simulator pacing its bytes at the line's speed may be caught mid-answer,
    // so the pieces thrown away are read together.
    QStringList discarded;
    for (const QString& entry : r.errText().split('\n')) {
        const qsizetype at = entry.indexOf(" # discarded ");
        // " # discarded " has 13 characters, so mid(at + 13) is the bytes after the marker.
        if (at >= 0) discarded << entry.mid(at + 13).trimmed();
    }
    // The pieces are joined with spaces so that one answer split over several discarded entries
    // still matches as a whole.
    QVERIFY2(discarded.join(' ').contains("01 04 08 00 52 00 30 00 34 00 39"), qPrintable(r.errText()));
    if (exitCode == 0) {
        QCOMPARE(readFile(file), readFile(expected));
    } else {
        // A failed upload must leave no file at all, not a partial set.
        QVERIFY(!QFile::exists(file));
    }
}

// map "-" leaves the data folder without a definition file, an empty map copies the shipped one.
// Every row expects exit code 2 before anything is written.
void TestCliPty::badInput_data() {
    QTest::addColumn<QStringList>("args"); // FILE: the case's file; DATA: the case's data folder
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QByteArray>("map"); // definition file of the data folder; empty: shipped
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    const QByteArray goodSet = "\"PASS\",\"1\"\r\n";
    QTest::newRow("unknown option") << QStringList{"identify", "--simulate", "--colour"} << QByteArray()
                                    << QByteArray() << 2 << "unknown option --colour";
    QTest::newRow("download of a file that does not exist")
        << QStringList{"download", "MISSING", "--simulate"} << QByteArray() << QByteArray() << 2
        << "File not found.";
    QTest::newRow("show of a file that does not exist")
        << QStringList{"show", "MISSING"} << QByteArray() << QByteArray() << 2 << "File not found.";
    QTest::newRow("download of a damaged set (list index the list refuses)")
        << QStringList{"download", "FILE", "--simulate", "--verbose"} << QByteArray("\":PVT\",99\r\n")
        << QByteArray() << 2 << "The parameter file could not be read.";
    QTest::newRow("download of a damaged set (hours without minutes)")
        << QStringList{"download", "FILE", "--simulate", "--verbose"} << QByteArray("\"TM1R\",\"1\"\r\n")
        << QByteArray() << 2 << "The parameter file could not be read.";
    QTest::newRow("download of a set without records")
        << QStringList{"download", "FILE", "--simulate", "--verbose"} << QByteArray("\r\n \r\n")
        << QByteArray() << 2 << "The parameter file could not be read.";
    QTest::newRow("download of a set with a value that is no number")
        << QStringList{"download", "FILE", "--simulate", "--verbose"}
        << QByteArray("\"PASS\",\"1\"\r\n\"AL1H\",\"abc\"\r\n") << QByteArray() << 2
        << "The parameter file could not be read.";
    QTest::newRow("report from a damaged set")
        << QStringList{"report", "--from", "FILE"} << QByteArray("\"STBY\",#MAYBE#\r\n") << QByteArray() << 2
        << "The parameter file could not be read.";
    QTest::newRow("damaged definition file, identify")
        << QStringList{"identify", "--simulate"} << QByteArray()
        << QByteArray("425,0\r\n256,896,0\r\n\"x\"\r\n\"FNSV\",\"SV\",0\r\n") << 2
        << "Definition file is damaged or can't be read: WNKG049.dat";
    QTest::newRow("damaged definition file, show")
        << QStringList{"show", "FILE"} << goodSet << QByteArray("no map at all") << 2
        << "Definition file is damaged or can't be read: WNKG049.dat";
    QTest::newRow("no definition file") << QStringList{"show", "FILE"} << goodSet << QByteArray("-") << 2
                                        << "Definition file not found: WNKG049.dat";
    QTest::newRow("no message file") << QStringList{"show", "FILE", "--data-dir", "EMPTY"} << goodSet
                                     << QByteArray() << 2 << "MsgFileWNK.dat";
    QTest::newRow("upload into a folder that does not exist")
        << QStringList{"upload", "NOWHERE.wnk", "--simulate"} << QByteArray() << QByteArray() << 2
        << "The parameter file could not be saved.";
    QTest::newRow("report into a folder that does not exist")
        << QStringList{"report", "--from", "FILE", "-o", "NOWHERE.txt"} << goodSet << QByteArray() << 2
        << "cannot write";
    QTest::newRow("multi in own protocol")
        << QStringList{"multi", "FILE", "--simulate", "--stations", "1", "--protocol", "own"} << goodSet
        << QByteArray() << 2 << "MODBUS mode only";
    QTest::newRow("a 32nd station") << QStringList{"multi", "FILE", "--simulate", "--stations", "1-32"}
                                    << goodSet << QByteArray() << 2 << "At most 31 stations can be selected.";
}

// Each case builds its own data folder with the shipped message file and SetFormat0.TXT, so report
// rows find their template. The placeholders are replaced before --data-dir is added, which
// happens only when a row names none itself.
void TestCliPty::badInput() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, fileBytes);
    QFETCH(QByteArray, map);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    const QString data = QDir(work_).filePath("data");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(copyInto(data, kMessageFileName));
    QVERIFY(copyInto(data, "SetFormat0.TXT"));
    if (map.isEmpty()) {
        QVERIFY(copyInto(data, kDefinitionFileName));
    } else if (map != "-") {
        QVERIFY(writeFile(QDir(data).filePath(kDefinitionFileName), map));
    }
    const QString file = QDir(work_).filePath("set.wnk");
    if (!fileBytes.isEmpty()) QVERIFY(writeFile(file, fileBytes));
    args.replaceInStrings("MISSING", QDir(work_).filePath("missing.wnk"));
    args.replaceInStrings("NOWHERE", QDir(work_).filePath("no/such/folder/out"));
    args.replaceInStrings(QRegularExpression("^FILE$"), file);
    args.replaceInStrings("EMPTY", QDir(work_).filePath("empty"));
    if (!args.contains("--data-dir")) args << "--data-dir" << data;
    // The empty folder is a directory, so entryList(QDir::Files) below never counts it.
    QDir().mkpath(QDir(work_).filePath("empty"));
    const QStringList before = QDir(work_).entryList(QDir::Files);

    const CliResult r = RunCli(args, work_);
    // finished is false when the process had to be stopped; a hang must fail here before the exit
    // code is read.
    QVERIFY(r.finished);
    QVERIFY2(r.exitCode == exitCode, qPrintable(QStringLiteral("%1: %2").arg(r.exitCode).arg(r.errText())));
    QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
    QVERIFY(r.out.isEmpty());
    // Nothing written: no new file, the set as it was, nothing sent but the identification.
    QCOMPARE(QDir(work_).entryList(QDir::Files), before);
    if (!fileBytes.isEmpty()) QCOMPARE(readFile(file), fileBytes);
    // No part of a missing output path may be created; "no" is the first folder of the NOWHERE
    // path.
    QVERIFY(!QFile::exists(QDir(work_).filePath("no")));
    // 10, 12 and 06 are the function bytes this file's other checks treat as writes and the store;
    // none may go to station 1.
    QVERIFY(sentFrames(r).filter(QRegularExpression("^01 (10|12|06) ")).isEmpty());
}

// A named pipe in place of a file would hold the program in its open for ever.
void TestCliPty::namedPipesAreRefused_data() {
    QTest::addColumn<QString>("pipe"); // the file of the data folder (or the set) made a pipe
    QTest::addColumn<QString>("says");
    QTest::newRow("parameter set") << "set.wnk"
                                   << "The parameter file could not be read.";
    QTest::newRow("definition file") << kDefinitionFileName
                                     << "Definition file is damaged or can't be read: WNKG049.dat";
    QTest::newRow("message file") << kMessageFileName << "MsgFileWNK.dat";
}

// The entry of the row is made a FIFO with mode 0600, and every other file is a regular copy.
// Opening a FIFO for reading blocks until a writer appears, and none ever does here.
void TestCliPty::namedPipesAreRefused() {
    QFETCH(QString, pipe);
    QFETCH(QString, says);
    const QString data = QDir(work_).filePath("data");
    QVERIFY(QDir().mkpath(data));
    for (const QString& name : {kMessageFileName, kDefinitionFileName})
        if (name != pipe) QVERIFY(copyInto(data, name));
    const QString set = QDir(work_).filePath("set.wnk");
    if (pipe != "set.wnk") QVERIFY(writeFile(set, "\"PASS\",\"1\"\r\n"));
    const QString path = pipe == "set.wnk" ? set : QDir(data).filePath(pipe);
    QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);

    // A 20 s limit and the finished check turn a blocking open into a failed case rather than a
    // hung run.
    const CliResult r = RunCli({"--data-dir", data, "show", set}, work_, 20000);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
}

void TestCliPty::tooManyStationsSaidOnce() {
    const QString file = QDir(work_).filePath("set.wnk");
    QVERIFY(writeFile(file, "\"PASS\",\"1\"\r\n"));
    const CliResult r =
        RunCli({"--data-dir", test::dataDir(), "--simulate", "multi", file, "--stations", "1-40"}, work_);
    QCOMPARE(r.exitCode, 2);
    // Counting the message makes sure a selection over 31 stations is reported only once, however
    // many stations it names.
    QCOMPARE(r.errText().count("At most 31 stations can be selected."), 1);
}

// A port that does not exist gives exit code 1 with the message naming that port and no file left;
// a silent simulator gives the same exit code with nothing on stdout.
void TestCliPty::missingPort() {
    const QString file = QDir(work_).filePath("up.wnk");
    const CliResult r =
        RunCli({"--data-dir", test::dataDir(), "--port", "/dev/no-such-port", "upload", file}, work_);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errText().contains("The connected controller is not supported or does not answer."),
             qPrintable(r.errText()));
    QVERIFY2(r.errText().contains("/dev/no-such-port"), qPrintable(r.errText()));
    QVERIFY(!QFile::exists(file));

    // A controller that stays silent.
    test::SimProcess sim({"--silent", "1"});
    QVERIFY(!sim.device().isEmpty());
    const CliResult silent =
        RunCli({"--data-dir", test::dataDir(), "--port", sim.device(), "identify"}, work_);
    QCOMPARE(silent.exitCode, 1);
    QVERIFY(silent.out.isEmpty());
}

// The "] " prefix and the trailing newline, where given, fix where each usage line starts and
// ends, not just that the words appear somewhere.
void TestCliPty::help() {
    const CliResult r = RunCli({"--help"}, work_);
    QCOMPARE(r.exitCode, 0);
    for (const char* usage :
         {"] identify\n", "] upload FILE.wnk\n", "] download FILE.wnk", "] fix\n", "] report",
          "] multi FILE.wnk --stations LIST\n", "] show FILE.wnk", "] chart SOURCE -o", "--help | --version"})
        QVERIFY2(r.outText().contains(QLatin1String(usage)), usage);
    for (const char* option :
         {"--port", "--simulate", "--protocol", "--baud", "--parity", "--station", "--data-dir", "--verbose",
          "--accept-limited", "--no-fix", "--from", "--adjust", "-o FILE.txt", "--stations", "--json"})
        QVERIFY2(r.outText().contains(QLatin1String(option)), option);
    const CliResult v = RunCli({"--version"}, work_);
    QCOMPARE(v.exitCode, 0);
    QVERIFY(v.outText().startsWith("setkeeper-cli Version "));
}

// Stations 1 to 5 answer on the built-in line and station 6 does not, giving exit code 1; the set
// uploaded in MODBUS mode must then download in own protocol.
void TestCliPty::simulatedLine() {
    // The built-in line: stations 1..5, no port, on virtual time.
    const QString file = QDir(work_).filePath("sim.wnk");
    CliResult r =
        RunCli({"--data-dir", test::dataDir(), "--simulate", "--station", "5", "upload", file}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
    QVERIFY(readFile(file).contains("\"PASS\",\"0\"\r\n"));
    r = RunCli({"--data-dir", test::dataDir(), "--simulate", "--station", "6", "identify"}, work_);
    QCOMPARE(r.exitCode, 1);
    r = RunCli({"--data-dir", test::dataDir(), "--simulate", "--protocol", "own", "download", file}, work_);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
}

// A main on QCoreApplication without a GUI; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCliPty)
#include "tst_cli_pty.moc"
