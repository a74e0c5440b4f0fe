// setkeeper-cli through a serial device server: the simulator served on a
// loopback TCP port. The frames are those of the serial line, byte for byte;
// connection trouble reads like port trouble.

#include "CliProcess.h"
#include "SimProcess.h"
#include "TestSupport.h"
#include "app/MessageFile.h"
#include "files/DefinitionFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk;
using test::CliResult;
using test::RunCli;

namespace {

// Returns an empty array when the file cannot be opened, so callers can compare or edit the result
// without a separate check.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written; a short write counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The frames of a --verbose run without their times: "> 01 03 ..." and "< 01 03 ...",
// the bytes of one direction joined however they were taken in.
QStringList frames(const CliResult& r) {
    // Matches a verbose line made of spaces, a time of digits and dots, the direction sign, then
    // hex bytes in pairs. Anything after the last pair is ignored, and lines that do not match are
    // skipped.
    static const QRegularExpression frame(QStringLiteral("^ *[0-9.]+ ([<>]) ([0-9A-F]{2}(?: [0-9A-F]{2})*)"));
    QStringList out;
    QChar last;
    for (const QString& line : r.errText().split('\n')) {
        const auto m = frame.match(line);
        if (!m.hasMatch()) continue;
        const QChar dir = m.captured(1)[0];
        // Consecutive answer lines are merged because incoming bytes may be read in pieces of any
        // size; "< 01 03" followed by "< 04 00" gives "< 01 03 04 00". Requests are never merged,
        // so two writes in a row stay two entries.
        if (dir == last && dir == u'<') {
            out.last() += u' ' + m.captured(2);
        } else {
            out << dir + QStringLiteral(" ") + m.captured(2);
        }
        last = dir;
    }
    return out;
}

// Replaces the value of one record ("CODE",value) of a parameter set file.
QByteArray withRecord(QByteArray file, const QByteArray& code, const QByteArray& value) {
    // The key is searched right after a CRLF, so it matches only at the start of a line and never
    // inside another record's value; a match on the very first line is not possible.
    const QByteArray key = '"' + code + "\",";
    const qsizetype at = file.indexOf("\r\n" + key) + 2;
    // indexOf gives -1 when the key is absent, so at becomes 1; any value below 2 means no such
    // line, and an empty array is returned.
    if (at < 2) return {};
    const qsizetype end = file.indexOf("\r\n", at);
    // Everything from the key up to the line end is replaced while the CRLF stays: "PASS","0"
    // becomes "PASS","1234".
    file.replace(at, end - at, key + value);
    return file;
}

// Parameters in memory 256..293 and the store word: a short own-protocol image.
const QByteArray kSmallMap = "3,0\r\n256,294,0\r\n\"small map\"\r\n"
                             "\"PL01\",\"PILC_CODE+0\",15,0,0,0,0,0,0,256,0,0\r\n"
                             "\"PASS\",\"PASSWORD\",2,0,0,0,0,0,9999,288,0,0\r\n"
                             "\"STBY\",\"STANDBY\",3,0,0,0,0,0,1,290,0,0\r\n"
                             "\"TEST\",\"TEST_CMD\",8,0,0,0,0,0,65535,48,0,0\r\n";

} // namespace

// Each test row gets its own work folder under one temporary directory. smallData_ is a data
// folder with the shared message file and the small map, used by the own-protocol runs.
class TestCliTcp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void sameFramesAsSerial_data();
    void sameFramesAsSerial();
    void lineLostMidDownload_data();
    void lineLostMidDownload();
    void connectionTrouble_data();
    void connectionTrouble();

private:
    QTemporaryDir dirs_;
    QString smallData_;
    QString work_;
    // Counts the init calls, so the folders are named case1, case2 and so on, one per row.
    int caseNo_ = 0;
};

void TestCliTcp::initTestCase() {
    // The program path is compiled in; without the built executable, no case here can run.
    QVERIFY(QFile::exists(QStringLiteral(SETKEEPER_CLI_PATH)));
    smallData_ = dirs_.filePath("small");
    QVERIFY(QDir().mkpath(smallData_));
    // The simulator and the command line both read this folder in the own-protocol case, so they
    // agree on the small map.
    QVERIFY(QFile::copy(QDir(test::dataDir()).filePath(kMessageFileName),
                        QDir(smallData_).filePath(kMessageFileName)));
    QVERIFY(writeFile(QDir(smallData_).filePath(kDefinitionFileName), kSmallMap));
}

void TestCliTcp::init() {
    work_ = dirs_.filePath(QStringLiteral("case%1").arg(++caseNo_));
    QVERIFY(QDir().mkpath(work_));
}

void TestCliTcp::sameFramesAsSerial_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS, station 2") << true;
    QTest::newRow("own protocol") << false;
}

// Upload, download and fix, once on a pseudo-terminal and once over TCP.
void TestCliTcp::sameFramesAsSerial() {
    QFETCH(bool, modbus);
    // MODBUS runs on the full test data and talks to station 2 of the two simulated stations; the
    // own protocol uses the small map and station 1.
    const QString dataDir = modbus ? test::dataDir() : smallData_;
    const QString protocol = modbus ? "modbus" : "own";
    const QStringList simArgs{"--protocol", protocol, "--stations", "1-2", "--data-dir", dataDir};

    QMap<QString, QStringList> log;
    QMap<QString, QByteArray> uploaded;
    // The same three commands run once per transport, and the logs are compared afterwards, so any
    // extra, missing or reordered frame over TCP fails.
    for (const QString kind : {"pty", "tcp"}) {
        const bool tcp = kind == "tcp";
        test::SimProcess sim(tcp ? simArgs + QStringList{"--tcp", "127.0.0.1:0"} : simArgs);
        QVERIFY(!sim.device().isEmpty());
        QCOMPARE(sim.device().startsWith("tcp://127.0.0.1:"), tcp);
        const QStringList line{"--data-dir", dataDir,     "--port",           sim.device(), "--protocol",
                               protocol,     "--station", modbus ? "2" : "1", "--verbose"};
        // File names carry the transport, so the pty and TCP runs do not overwrite each other's
        // files.
        const QString base = QDir(work_).filePath(kind + "-base.wnk");
        CliResult r = RunCli(line + QStringList{"upload", base}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        log[kind] += frames(r);
        uploaded[kind] = readFile(base);

        const QString file = QDir(work_).filePath(kind + "-new.wnk");
        // The new file differs from the upload only in PASS, set to 1234. That is 0x04D2, whose
        // bytes 04 D2 are looked for in the logged frames.
        QVERIFY(writeFile(file, withRecord(readFile(base), "PASS", "\"1234\"")));
        r = RunCli(line + QStringList{"download", file, "--no-fix"}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        log[kind] += frames(r);

        r = RunCli(line + QStringList{"fix"}, work_);
        QVERIFY2(r.exitCode == 0, qPrintable(r.errText()));
        log[kind] += frames(r);
    }
    // The pty upload must show the simulator's PASS of 0, and the TCP upload must be the identical
    // file.
    QVERIFY(uploaded["pty"].contains("\"PASS\",\"0\"\r\n"));
    QCOMPARE(uploaded["tcp"], uploaded["pty"]);
    // Requests and answers of all three, the password among the writes.
    QVERIFY(log["pty"].size() > 10);
    // For MODBUS, a request starting 02 12 must carry 04 D2; for the own protocol, the pair may
    // appear in any frame.
    QVERIFY(!log["pty"]
                 .filter(modbus ? QRegularExpression("^> 02 12 .* 04 D2 ") : QRegularExpression("04 D2"))
                 .isEmpty());
    QCOMPARE(log["tcp"], log["pty"]);
}

void TestCliTcp::lineLostMidDownload_data() {
    QTest::addColumn<bool>("tcp");
    QTest::newRow("pseudo-terminal") << false;
    QTest::newRow("TCP") << true;
}

// The simulator killed while the command line downloads: it ends at once with
// message 2 and the port's words, not after its retries.
void TestCliTcp::lineLostMidDownload() {
    QFETCH(bool, tcp);
    test::SimProcess sim(tcp ? QStringList{"--tcp", "127.0.0.1:0"} : QStringList{});
    QVERIFY(!sim.device().isEmpty());
    const QStringList line{"--data-dir", test::dataDir(), "--port", sim.device()};
    const QString base = QDir(work_).filePath("base.wnk");
    const CliResult up = RunCli(line + QStringList{"upload", base}, work_);
    QVERIFY2(up.exitCode == 0, qPrintable(up.errText()));

    // The download is started directly rather than through RunCli, so its standard error can be
    // read while it runs.
    QProcess cli;
    cli.setProgram(QStringLiteral(SETKEEPER_CLI_PATH));
    cli.setArguments(line + QStringList{"--verbose", "download", base, "--no-fix"});
    cli.setWorkingDirectory(work_);
    cli.start();
    QVERIFY(cli.waitForStarted(10000));
    cli.closeWriteChannel();
    // Well into the download: block writes going out.
    QByteArray err;
    QDeadlineTimer deadline(60000);
    // Reads standard error every 100 ms until eight requests starting 01 12 have gone out, the
    // program stops, or 60 s pass.
    while (err.count(" > 01 12 ") < 8 && cli.state() == QProcess::Running && !deadline.hasExpired()) {
        cli.waitForReadyRead(100);
        err += cli.readAllStandardError();
    }
    // The program must still be running when the simulator is killed; otherwise the loss would not
    // fall mid-download.
    QVERIFY2(cli.state() == QProcess::Running, err.constData());
    sim.process().kill();
    QVERIFY(sim.process().waitForFinished(5000));
    // Timing starts only once the simulator is gone, so it measures the program's own reaction.
    QElapsedTimer sinceKill;
    sinceKill.start();
    QVERIFY(cli.waitForFinished(10000));
    const qint64 ms = sinceKill.elapsed();
    err += cli.readAllStandardError();
    const QString text = QString::fromUtf8(err);
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY2(text.contains("Communication error."), qPrintable(text));
    QVERIFY2(text.contains("Port " + sim.device() + ": "), qPrintable(text));
    // Under one second: the loss must end the run at once, not after retries and timeouts.
    QVERIFY2(ms < 1000, qPrintable(QString::number(ms)));
}

void TestCliTcp::connectionTrouble_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("says");
    QTest::newRow("nobody listening") << "tcp://127.0.0.1:CLOSED"
                                      << "Cannot open port tcp://127.0.0.1:CLOSED: ";
    // A missing port number and a host containing spaces both get the same malformed-address
    // message.
    QTest::newRow("no port number") << "tcp://127.0.0.1"
                                    << "not an address of the form tcp://HOST:PORT";
    QTest::newRow("not a host") << "tcp://no such host:5020"
                                << "not an address of the form tcp://HOST:PORT";
}

void TestCliTcp::connectionTrouble() {
    QFETCH(QString, port);
    QFETCH(QString, says);
    // A port number that was free a moment ago.
    QTcpServer probe;
    // Listening on port 0 of localhost gets a free port number from the system; closing it at once
    // leaves nobody listening there.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const QString closed = QString::number(probe.serverPort());
    probe.close();
    // Each occurrence of CLOSED in the row becomes that number; the other two rows contain none
    // and stay unchanged.
    port.replace("CLOSED", closed);
    says.replace("CLOSED", closed);
    const CliResult r = RunCli({"--data-dir", test::dataDir(), "--port", port, "identify"}, work_);
    // Every case must end with 1, name the trouble on standard error and print nothing on standard
    // output.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errText().contains(says), qPrintable(r.errText()));
    QVERIFY(r.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliTcp)
#include "tst_cli_tcp.moc"
