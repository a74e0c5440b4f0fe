// setkeeper-cli diff and export, run as the program, on files and on the
// built-in simulated line (virtual time: no waiting).

#include "CliProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace wnk::test;

// Runs the command-line program as a separate process in one temporary folder shared by all cases.
// initTestCase must fill that folder first, because every later case reads a.wnk, b.wnk,
// damaged.wnk or notes.txt from it.
class TestCliSets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();
    void exportFormatsAgree();

private:
    void write(const QString& name, const QByteArray& bytes);
    QByteArray read(const QString& name) const;
    QTemporaryDir dir_;
};

// A failed open is recorded as a test failure by QVERIFY, and the write is then skipped.
void TestCliSets::write(const QString& name, const QByteArray& bytes) {
    QFile file(QDir(dir_.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing output file shows up as a
// mismatch in the caller's comparison.
QByteArray TestCliSets::read(const QString& name) const {
    QFile file(QDir(dir_.path()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestCliSets::initTestCase() {
    // The folder must exist before any case runs the program in it.
    QVERIFY(dir_.isValid());
    // a.wnk: station 1 of the simulated line as uploaded; b.wnk the same with two changes.
    const CliResult upload = RunCli({"--simulate", "upload", "a.wnk"}, dir_.path());
    // Without a successful upload there is no a.wnk, and every case below depends on it.
    QCOMPARE(upload.exitCode, 0);
    // b.wnk is built from the uploaded bytes, so it differs from a.wnk in exactly the two records
    // that the diff rows expect.
    QByteArray b = read("a.wnk");
    // Both records must be present with CRLF endings; otherwise replace would change nothing and
    // b.wnk would equal a.wnk.
    QVERIFY(b.contains("\"PASS\",\"0\"\r\n") && b.contains("\":PVT\",3\r\n"));
    // PASS goes from 0 to 1234 and :PVT from 3 to 5, the values that the diff and export rows
    // check (3:K against 5:B).
    b.replace("\"PASS\",\"0\"\r\n", "\"PASS\",\"1234\"\r\n").replace("\":PVT\",3\r\n", "\":PVT\",5\r\n");
    write("b.wnk", b);
    // damaged.wnk and notes.txt each hold a single record line and nothing else, yet the rows
    // expect a different message for each.
    write("damaged.wnk", "\":PVT\",99\r\n");
    write("notes.txt", "\"PASS\",\"1\"\r\n");
}

// The rows expect these exit codes: 0 for no differences or a finished export; 1 when diff finds
// differences or export cannot reach the controller; 2 for argument and file errors, and for diff
// on an unreachable port.
void TestCliSets::run_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("outHas"); // whole lines of standard output
    QTest::addColumn<int>("outLines");       // -1: any number
    QTest::addColumn<int>("jsonItems");      // -1: no JSON
    QTest::addColumn<QString>("errHas");

    QTest::newRow("diff: two files, equal")
        << QStringList{"diff", "a.wnk", "a.wnk"} << 0
        << QStringList{"left:  a.wnk", "right: a.wnk", "no differences"} << 3 << -1 << "";
    // Five lines in all: the left and right header lines, one line per changed record with code,
    // name and both values, and the count.
    QTest::newRow("diff: two files, two differences")
        << QStringList{"diff", "a.wnk", "b.wnk"} << 1
        << QStringList{"PASS  PASSWORD    0    1234", ":PVT  INPUT_TYPE  3:K  5:B", "2 differences"} << 5
        << -1 << "";
    // device with --simulate compares against the built-in simulated controller that a.wnk was
    // uploaded from, so nothing differs.
    QTest::newRow("diff: a file and the simulator, equal")
        << QStringList{"diff", "a.wnk", "device", "--simulate"} << 0
        << QStringList{"right: controller (station 1)", "no differences"} << 3 << -1 << "";
    QTest::newRow("diff: own protocol, equal")
        << QStringList{"--protocol", "own", "diff", "device", "a.wnk", "--simulate"} << 0
        << QStringList{"left:  controller", "no differences"} << 3 << -1 << "";
    // The output must parse as a JSON array with one item per changed record, here two; no line
    // checks apply.
    QTest::newRow("diff: the simulator and a file, JSON")
        << QStringList{"diff", "device", "b.wnk", "--simulate", "--json"} << 1 << QStringList{} << -1 << 2
        << "";
    QTest::newRow("diff: equal, JSON")
        << QStringList{"diff", "a.wnk", "a.wnk", "--json"} << 0 << QStringList{} << -1 << 0 << "";
    // An error goes to standard error only: zero lines on standard output.
    QTest::newRow("diff: a missing file") << QStringList{"diff", "a.wnk", "missing.wnk"} << 2 << QStringList{}
                                          << 0 << -1 << "cannot read missing.wnk: no such file";
    QTest::newRow("diff: a damaged file")
        << QStringList{"diff", "damaged.wnk", "a.wnk"} << 2 << QStringList{} << 0 << -1
        << "cannot read damaged.wnk: no parameter set, or a damaged one";
    QTest::newRow("diff: one side") << QStringList{"diff", "a.wnk"} << 2 << QStringList{} << 0 << -1
                                    << "diff needs LEFT and RIGHT";
    QTest::newRow("diff: a text file") << QStringList{"diff", "a.wnk", "notes.txt"} << 2 << QStringList{} << 0
                                       << -1 << "notes.txt is no parameter set";
    // Naming device with neither --simulate nor --port is a usage error.
    QTest::newRow("diff: the controller without a line")
        << QStringList{"diff", "a.wnk", "device"} << 2 << QStringList{} << 0 << -1 << "give --port NAME|PATH";
    QTest::newRow("diff: a port that is not there")
        << QStringList{"diff", "a.wnk", "device", "--port", "/dev/setkeeper-none"} << 2 << QStringList{} << 0
        << -1 << "no answer from station 1";
    // --csv is accepted only by export, and diff rejects it.
    QTest::newRow("diff: --csv") << QStringList{"diff", "a.wnk", "b.wnk", "--csv"} << 2 << QStringList{} << 0
                                 << -1 << "option --csv belongs to the export command";

    // A header and two rows from the simulator; text holds the shown form and raw the stored
    // number, as in 3:K and 3. The line count is not checked, since the set is long.
    QTest::newRow("export: the simulator as CSV")
        << QStringList{"export", "device", "--simulate", "--csv"} << 0
        << QStringList{"code,name,page,text,raw,low,high", "FNSV,SV_FRONT,Trend Display,0.0,0,0.0,400.0",
                       ":PVT,INPUT_TYPE,SET Ch 6,3:K,3,0:JPt100,19:0-100mV"}
        << -1 << -1 << "";
    // b.wnk exports its changed values: PASS as 1234 in both text and raw, and :PVT as 5:B.
    QTest::newRow("export: a file as CSV")
        << QStringList{"export", "b.wnk", "--csv"} << 0
        << QStringList{"PASS,PASSWORD,Trend Display,1234,1234,0,9999",
                       ":PVT,INPUT_TYPE,SET Ch 6,5:B,5,0:JPt100,19:0-100mV"}
        << -1 << -1 << "";
    QTest::newRow("export: without a format")
        << QStringList{"export", "a.wnk"} << 2 << QStringList{} << 0 << -1 << "export needs --csv or --json";
    // Giving both formats is refused, just as giving none is.
    QTest::newRow("export: both formats") << QStringList{"export", "a.wnk", "--csv", "--json"} << 2
                                          << QStringList{} << 0 << -1 << "--csv or --json";
    QTest::newRow("export: a missing file")
        << QStringList{"export", "missing.wnk", "--json"} << 2 << QStringList{} << 0 << -1 << "no such file";
    // Export ends with 1 on an unreachable port, whereas diff ends with 2 for the same port.
    QTest::newRow("export: a port that is not there")
        << QStringList{"export", "device", "--port", "/dev/setkeeper-none", "--csv"} << 1 << QStringList{}
        << 0 << -1 << "no answer from station 1";
    // Writing into a folder that does not exist must fail with 2.
    QTest::newRow("export: to a folder that is not there")
        << QStringList{"export", "a.wnk", "--csv", "-o", "nowhere/set.csv"} << 2 << QStringList{} << 0 << -1
        << "cannot write nowhere/set.csv";
}

void TestCliSets::run() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QStringList, outHas);
    QFETCH(int, outLines);
    QFETCH(int, jsonItems);
    QFETCH(QString, errHas);
    // Each row runs the program anew in the shared folder.
    const CliResult r = RunCli(args, dir_.path());
    QVERIFY(r.finished);
    // The program's error text goes into the failure message, so a wrong exit code shows why.
    QVERIFY2(r.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(r.exitCode).arg(r.errText())));
    // A final newline would leave an empty last element, and it is dropped so that outLines counts
    // real lines. For example, "a\nb\n" gives two lines, and empty output gives zero.
    QStringList lines = r.outText().split('\n');
    if (lines.last().isEmpty()) lines.removeLast();
    // Carriage returns are cut off, so lines compare equal whichever line ending the program
    // writes.
    for (QString& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    // Each expected line must match a whole output line, not a part of one.
    for (const QString& line : outHas)
        QVERIFY2(lines.contains(line), qPrintable(line + " in\n" + r.outText()));
    if (outLines >= 0) QCOMPARE(lines.size(), outLines);
    // The raw output bytes are parsed. Each item must have exactly the keys code, left, name, page
    // and right, in the sorted order that QJsonObject::keys returns.
    if (jsonItems >= 0) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(r.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.array().size(), jsonItems);
        for (const QJsonValue& item : json.array())
            QCOMPARE(item.toObject().keys(), (QStringList{"code", "left", "name", "page", "right"}));
    }
    // errHas is searched as a substring; an empty errHas is contained in any text, so those rows
    // put no condition on standard error.
    QVERIFY2(r.errText().contains(errHas), qPrintable(r.errText()));
}

// The same set in both formats, to standard output or to a file.
void TestCliSets::exportFormatsAgree() {
    // The CSV goes to standard output; one JSON run writes b.json via -o and a third prints JSON,
    // so the file and the printed form can be compared byte for byte.
    const CliResult csv = RunCli({"export", "b.wnk", "--csv"}, dir_.path());
    const CliResult json = RunCli({"export", "b.wnk", "--json", "-o", "b.json"}, dir_.path());
    const CliResult jsonOut = RunCli({"export", "b.wnk", "--json"}, dir_.path());
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(json.exitCode, 0);
    // With -o, nothing goes to standard output.
    QVERIFY(json.out.isEmpty());
    QCOMPARE(read("b.json"), jsonOut.out);
    // Splitting on newlines gives the header, one element per record, and an empty element after
    // the last line end. With 300 items that would be 302 elements.
    const QList<QByteArray> rows = csv.out.split('\n');
    const QJsonArray items = QJsonDocument::fromJson(read("b.json")).array();
    // Requiring more than 300 items keeps a near-empty export from passing.
    QVERIFY(items.size() > 300);
    QCOMPARE(rows.size(), items.size() + 2); // the header and the last line end
    // Row i+1, the one after the header, must begin with item i's code and name, so both formats
    // list the records in the same order.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QJsonObject o = items[i].toObject();
        QVERIFY(rows[i + 1].startsWith((o["code"].toString() + ',' + o["name"].toString() + ',').toUtf8()));
    }
}

QTEST_GUILESS_MAIN(TestCliSets)
#include "tst_cli_sets.moc"
