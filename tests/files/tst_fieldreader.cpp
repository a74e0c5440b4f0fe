/*
 * Tests for FieldReader, which splits bytes separated by commas and line ends into fields, one per
 * next() call, until next() returns an empty optional and atEnd() holds. Quoted fields keep their
 * commas and count as text, while bare #TRUE# and #FALSE# become logical fields. toInteger()
 * converts a field's text to a number, or to an empty optional when the text is no number.
 */
#include "files/FieldReader.h"

#include <QTest>

using namespace wnk;

class TestFieldReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fields_data();
    void fields();
    void integers_data();
    void integers();
};

void TestFieldReader::fields_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected"); // "B:" prefix marks a logical field

    QTest::newRow("commas and line ends") << QByteArray("a,b\r\nc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("quoted keeps commas") << QByteArray("\"x,y\",z") << QStringList{"x,y", "z"};
    QTest::newRow("leading blanks skipped") << QByteArray("  a,   \"b\"") << QStringList{"a", "b"};
    QTest::newRow("logical values") << QByteArray("\"CONT\",#TRUE#\r\n\"X\",#FALSE#\r\n")
                                    << QStringList{"CONT", "B:1", "X", "B:0"};
    QTest::newRow("quoted #TRUE# stays text") << QByteArray("\"#TRUE#\"") << QStringList{"#TRUE#"};
    // Empty lines between records give no fields at all, unlike an empty gap between two commas,
    // which gives an empty field.
    QTest::newRow("blank lines between records") << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{"a", "b"};
    // Characters after a closing quote, up to the next comma, are dropped.
    QTest::newRow("text after closing quote ignored") << QByteArray("\"a\"xx,b") << QStringList{"a", "b"};
    QTest::newRow("unclosed quote runs to the end") << QByteArray("\"abc") << QStringList{"abc"};
    QTest::newRow("empty between commas") << QByteArray("a,,b") << QStringList{"a", "", "b"};
}

void TestFieldReader::fields() {
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    FieldReader reader(input);
    QStringList got;
    // The loop ends on the first empty optional; atEnd() must then be true, so no input is left
    // unread.
    while (auto f = reader.next()) {
        if (f->kind == Field::Kind::Bool)
            got.append(f->logical ? "B:1" : "B:0");
        else
            got.append(f->toQString());
    }
    QCOMPARE(got, expected);
    QVERIFY(reader.atEnd());
}

void TestFieldReader::integers_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qlonglong>("value");
    QTest::newRow("plain") << QByteArray("42") << true << 42LL;
    QTest::newRow("negative") << QByteArray("-1999") << true << -1999LL;
    QTest::newRow("blanks around") << QByteArray("  7  ") << true << 7LL;
    QTest::newRow("letters") << QByteArray("12a") << false << 0LL;
    QTest::newRow("empty") << QByteArray("") << false << 0LL;
    // Quotes do not block conversion: toInteger reads the digits inside them.
    QTest::newRow("quoted number") << QByteArray("\"15\"") << true << 15LL;
}

void TestFieldReader::integers() {
    QFETCH(QByteArray, input);
    QFETCH(bool, valid);
    QFETCH(qlonglong, value);
    // The appended ,end makes the number a field ended by a comma rather than by the end of data.
    FieldReader reader(input + ",end");
    const auto f = reader.next();
    QVERIFY(f.has_value());
    const auto v = f->toInteger();
    QCOMPARE(v.has_value(), valid);
    if (valid) QCOMPARE(static_cast<qlonglong>(*v), value);
}

QTEST_GUILESS_MAIN(TestFieldReader)
#include "tst_fieldreader.moc"
