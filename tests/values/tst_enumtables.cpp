/*
 * Checks the fixed text tables that turn enumerated setting values into short display words.
 * EnumTable(kind) gives a kind's whole list and EnumText(kind, value) gives one entry. A value
 * outside the list comes back as its decimal digits, and a kind without a table gives a single
 * blank. Most kinds are checked only by sampled entries, while two tables are compared in full.
 */
#include "values/EnumTables.h"

#include <QTest>

using namespace wnk;

class TestEnumTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tables_data();
    void tables();
    void programSegmentsInFull();
    void displayCharactersInFull();
    void textsFitTheDisplay();
    void valuesWithoutText_data();
    void valuesWithoutText();
};

// Each row gives a kind, its table's length and a few value/text pairs taken from it, usually the
// first and last entries and some around a boundary. Values and texts pair up by position, so both
// lists must stay the same length. The rows cover kinds 0 to 31.
void TestEnumTables::tables_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("texts");
    const auto row = [](int kind, int count, QList<int> values, QStringList texts) {
        QTest::addRow("table %d", kind) << kind << count << values << texts;
    };
    row(0, 2, {0, 1}, {"OFF", "ON"});
    row(1, 5, {0, 3, 4}, {"PV", "DV", "PFB"});
    row(2, 5, {1, 2, 4}, {"RUN", "HLD", "GS"});
    // This kind's 34 entries are OFF, then two per segment for 16 segments, then END: 1 + 32 + 1 =
    // 34. That makes value 31 the sixteenth segment's first entry and value 33 END.
    row(3, 34, {0, 1, 2, 17, 18, 19, 20, 31, 33},
        {"OFF", "1-RP", "1-SK", "9-RP", "9-SK", "10RP", "10SK", "16RP", "END"});
    row(4, 2, {0, 1}, {"C", "F"});
    row(5, 2, {0, 1}, {"RMP", "TRG"});
    row(6, 4, {0, 1, 3}, {"PID", "FU2Y", "PID2"});
    row(7, 2, {0, 1}, {"LOCL", "REM"});
    row(8, 2, {0, 1}, {"ASC", "MOD"});
    row(9, 6, {2, 4, 5}, {"LO", "2LOW", "2"});
    row(10, 2, {0, 1}, {"SEC", "MIN"});
    row(11, 6, {0, 3, 5}, {"RV--", "NORV", "NONO"});
    row(12, 2, {0, 1}, {"hhmm", "mmss"});
    row(13, 3, {0, 2}, {"RES", "INI"});
    row(14, 20, {0, 9, 12, 13, 14, 15, 16, 19}, {"JPT", "PR40", "N", "PL-2", "W", "0=5V", "1-5V", "100M"});
    row(15, 3, {0, 2}, {"HOUR", "SEC"});
    row(16, 4, {0, 3}, {"0-5", "4-20"});
    row(17, 3, {0, 2}, {"AIR", "WATR"});
    row(18, 6, {2, 3, 5}, {"0-10", "2-10", "4-20"});
    row(19, 4, {0, 3}, {"NON", "HLD"});
    row(20, 4, {0, 3}, {"AUTO", "STBY"});
    row(21, 9, {0, 2, 4, 8}, {"96OD", "96NO", "19EV", "38NO"});
    row(22, 26, {0, 2, 3, 6, 14, 24, 25}, {"0", "4", ":", "A", "J", "Y", "2"});
    row(23, 7, {0, 3, 6}, {"NONE", "PLNC", "RAMP"});
    row(24, 4, {0, 3}, {"OFF", "LOAD"});
    row(25, 15, {0, 8, 9, 14}, {"CH:1", "CH:9", "CH10", "CH15"});
    row(26, 59, {0, 15, 16, 25, 26, 32, 33, 58}, {"-", "-", "0", "9", "-", "-", "A", "Z"});
    row(27, 6, {0, 3, 5}, {"15:S", ":5:M", ":NON"});
    row(28, 9, {0, 7, 8}, {"PID0", "PID7", "DI"});
    row(29, 9, {0, 7, 8}, {":SV0", ":SV7", "DI"});
    row(30, 2, {0, 1}, {"R", "RW"});
    row(31, 3, {0, 2}, {"SRV1", "PFB"});
}

// Besides the sampled pairs, the first index past the table must fall back to its own number. For
// example, kind 0 has two entries, so value 2 gives "2".
void TestEnumTables::tables() {
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QList<int>, values);
    QFETCH(QStringList, texts);
    QCOMPARE(EnumTable(kind).size(), count);
    for (int i = 0; i < values.size(); ++i) QCOMPARE(EnumText(kind, values.at(i)), texts.at(i));
    // One past the end has no entry.
    QCOMPARE(EnumText(kind, count), QString::number(count));
}

void TestEnumTables::programSegmentsInFull() {
    const QStringList expected{"OFF",  "1-RP", "1-SK", "2-RP", "2-SK", "3-RP", "3-SK", "4-RP", "4-SK",
                               "5-RP", "5-SK", "6-RP", "6-SK", "7-RP", "7-SK", "8-RP", "8-SK", "9-RP",
                               "9-SK", "10RP", "10SK", "11RP", "11SK", "12RP", "12SK", "13RP", "13SK",
                               "14RP", "14SK", "15RP", "15SK", "16RP", "16SK", "END"};
    QCOMPARE(EnumTable(3), expected);
}

// Joined, the 59 one-character entries are 16 dashes, ten digits, seven dashes and 26 letters. So
// value 16 is "0" and value 33 is "A", which matches the row for kind 26.
void TestEnumTables::displayCharactersInFull() {
    const QString expected = QStringLiteral("----------------0123456789-------ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QCOMPARE(EnumTable(26).join(QString()), expected);
}

// Every kind below kEnumTableCount must have a non-empty table, and each text must be one to four
// characters long. The failure message names the kind and the offending text.
void TestEnumTables::textsFitTheDisplay() {
    for (int kind = 0; kind < kEnumTableCount; ++kind) {
        QVERIFY2(!EnumTable(kind).isEmpty(), qPrintable(QString::number(kind)));
        for (const QString& text : EnumTable(kind))
            QVERIFY2(!text.isEmpty() && text.size() <= 4,
                     qPrintable(QStringLiteral("%1: %2").arg(kind).arg(text)));
    }
}

// Inside a table, a missing value prints as its decimal number, even a negative one or one far
// past the end. A kind with no table prints a single blank whatever the value.
void TestEnumTables::valuesWithoutText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("negative value") << 0 << -1 << "-1";
    QTest::newRow("far beyond the table") << 14 << 70000 << "70000";
    QTest::newRow("no table at 32") << 32 << 0 << " ";
    QTest::newRow("no table at 40") << 40 << 5 << " ";
    QTest::newRow("no table at 255, any value") << 255 << -7 << " ";
}

void TestEnumTables::valuesWithoutText() {
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(EnumText(kind, value), expected);
    // Only kinds at or past kEnumTableCount are required to have an empty table.
    if (kind >= kEnumTableCount) QVERIFY(EnumTable(kind).isEmpty());
}

QTEST_GUILESS_MAIN(TestEnumTables)
#include "tst_enumtables.moc"
