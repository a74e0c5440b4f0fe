/*
 * Tests writing and reading parameter set files. ParameterSetBytes turns records made by
 * TextRecord, NumberRecord and LogicalRecord into lines that pair a quoted code with a quoted
 * text, a bare number or #TRUE#/#FALSE#, each ending in CR LF. ReadParameterSet parses bytes back
 * into records plus a damaged flag. A write followed by a read must reproduce both the records and
 * the bytes, and the read rows show which records survive each kind of damage.
 */
#include "files/ParameterSetFile.h"

#include <QTest>

using namespace wnk;

namespace {

// A record as the test tables write it: CODE="text", CODE=number, CODE=true/false.
QString Describe(const ParameterSetRecord& r) {
    // Quoted values are shown in quotes, so text 4 and number 4 give different strings and a lost
    // quote would fail the comparison.
    if (r.value.kind == Field::Kind::Bool) return r.code + (r.value.logical ? "=true" : "=false");
    const QString text = r.value.toQString();
    return r.code + '=' + (r.value.quoted ? '"' + text + '"' : text);
}

QStringList Describe(const std::vector<ParameterSetRecord>& records) {
    QStringList out;
    for (const auto& r : records) out << Describe(r);
    return out;
}

} // namespace

class TestParameterSetFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bytesOfEachKind();
    void read_data();
    void read();
};

void TestParameterSetFile::bytesOfEachKind() {
    // CONT appears twice, once as a number and once as a logical value; both are written in order,
    // nothing is merged.
    const std::vector<ParameterSetRecord> records{TextRecord(":::P", "12.5"),  TextRecord("TM1R", ""),
                                                  NumberRecord(":REV", 4),     NumberRecord("CONT", -1),
                                                  LogicalRecord("CONT", true), LogicalRecord("STBY", false)};
    const QByteArray bytes = ParameterSetBytes(records);
    QCOMPARE(bytes, QByteArray("\":::P\",\"12.5\"\r\n"
                               "\"TM1R\",\"\"\r\n"
                               "\":REV\",4\r\n"
                               "\"CONT\",-1\r\n"
                               "\"CONT\",#TRUE#\r\n"
                               "\"STBY\",#FALSE#\r\n"));
    // What is written reads back as the same records.
    const ParameterSet back = ReadParameterSet(bytes);
    QVERIFY(!back.damaged);
    QCOMPARE(Describe(back.records), Describe(records));
    // Writing the read records gives the same bytes again, so the quoting and the logical form
    // survive a read.
    QCOMPARE(ParameterSetBytes(back.records), bytes);
}

void TestParameterSetFile::read_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("damaged");
    const QByteArray first = "\"PASS\",\"77\"\r\n";
    QTest::newRow("one record") << first << QStringList{"PASS=\"77\""} << false;
    QTest::newRow("no line end after the last record")
        << QByteArray("\"PASS\",\"77\"\r\n\":REV\",4") << QStringList{"PASS=\"77\"", ":REV=4"} << false;
    // Bare LF counts as a line end, and blank lines in between are skipped.
    QTest::newRow("bare line feeds and blank lines") << QByteArray("\"PASS\",\"77\"\n\n\r\n\"STBY\",#TRUE#\n")
                                                     << QStringList{"PASS=\"77\"", "STBY=true"} << false;
    QTest::newRow("comma inside a quoted text")
        << QByteArray("\"PASS\",\"1,5\"\r\n") << QStringList{"PASS=\"1,5\""} << false;
    QTest::newRow("tab before a value")
        << QByteArray("\"PASS\",\t\"7\"\r\n") << QStringList{"PASS=\"7\""} << false;
    // A code without its value counts as damage, but the complete PASS record before it is still
    // returned.
    QTest::newRow("data ends after a code") << first + "\":::I\"" << QStringList{"PASS=\"77\""} << true;
    QTest::newRow("data ends after a code and its comma")
        << first + "\":::I\"," << QStringList{"PASS=\"77\""} << true;
    // No record at all is also damage, whether the data is empty or only blank lines.
    QTest::newRow("no records at all") << QByteArray() << QStringList{} << true;
    QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n\r\n") << QStringList{} << true;
    // With control bytes the read gives no records at all, not even the valid first line, and is
    // marked damaged.
    QTest::newRow("control characters: no text")
        << first + QByteArray("\x00\x01\"x\",\"1\"\r\n", 11) << QStringList{} << true;
}

void TestParameterSetFile::read() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(bool, damaged);
    const ParameterSet set = ReadParameterSet(bytes);
    QCOMPARE(Describe(set.records), records);
    QCOMPARE(set.damaged, damaged);
}

QTEST_GUILESS_MAIN(TestParameterSetFile)
#include "tst_parametersetfile.moc"
