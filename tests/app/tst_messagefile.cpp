/*
 * Tests the message-file reader: ParseMessageFile splitting quoted, backslash-escaped entries into
 * a fixed-size table, and ReadMessageFile loading the file from the fixture's scratch folder into
 * the application. When the file cannot be read, the start-up must raise MessageFileFailed and put
 * up exactly one OK message. The rows of parse_data pin one parsing rule each, and parse checks
 * them against the table index by index.
 */
#include "TestSupport.h"
#include "app/MessageFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace wnk;

class TestMessageFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void stopsAfterEntry127();
    void missingFileEndsStartup_data();
    void missingFileEndsStartup();
    void readsIntoTableAsLatin1();
};

void TestMessageFile::parse_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain entries") << QByteArray("\"one\"\r\n\"two\"\r\n") << QStringList{"one", "two"};
    QTest::newRow("escaped quote") << QByteArray("\"say \\\"hi\\\"\"") << QStringList{"say \"hi\""};
    QTest::newRow("two backslashes give one") << QByteArray("\"a\\\\b\"") << QStringList{"a\\b"};
    QTest::newRow("escapes r n t") << QByteArray("\"a\\rb\\nc\\td\"") << QStringList{"a\rb\nc\td"};
    QTest::newRow("escape letters compared with case")
        << QByteArray("\"\\R\\N\\T\\x\"") << QStringList{"RNTx"};
    QTest::newRow("line break inside quotes dropped")
        << QByteArray("\"line\r\none\"") << QStringList{"lineone"};
    // Text between two entries is not thrown away but becomes the start of the next entry, blanks
    // included.
    QTest::newRow("text outside quotes prefixes next entry")
        << QByteArray("\"a\" junk \"b\"") << QStringList{"a", " junk b"};
    QTest::newRow("empty entry keeps its number") << QByteArray("\"\"\"x\"") << QStringList{"", "x"};
    // The text of an entry whose closing quote never comes is not kept; its slot reads empty.
    QTest::newRow("unclosed last entry is not stored") << QByteArray("\"a\"\"open") << QStringList{"a", ""};
}

void TestMessageFile::parse() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const auto entries = ParseMessageFile(file);
    // Every slot past the expected entries must be empty, so a table longer than the entries is
    // fine but any stray text there fails the test.
    for (int i = 0; i < expected.size(); ++i) QCOMPARE(entries[static_cast<std::size_t>(i)], expected[i]);
    for (std::size_t i = static_cast<std::size_t>(expected.size()); i < entries.size(); ++i)
        QVERIFY(entries[i].isEmpty());
}

void TestMessageFile::stopsAfterEntry127() {
    QByteArray file;
    // 140 entries are written, but the table holds 128, numbered 0 to 127, so m128 to m139 are not
    // kept.
    for (int i = 0; i < 140; ++i) file += "\"m" + QByteArray::number(i) + "\"\r\n";
    const auto entries = ParseMessageFile(file);
    QCOMPARE(entries.size(), std::size_t(128));
    QCOMPARE(entries[0], QStringLiteral("m0"));
    QCOMPARE(entries[127], QStringLiteral("m127"));
}

void TestMessageFile::missingFileEndsStartup_data() {
    QTest::addColumn<bool>("pipe");
    QTest::newRow("no file") << false;
    // Opening a pipe for reading would wait for a writer that never comes.
    QTest::newRow("a named pipe") << true;
}

void TestMessageFile::missingFileEndsStartup() {
    QFETCH(bool, pipe);
    test::Fixture f;
    // The pipe takes the message file's name in the scratch folder, so the reader meets something
    // that exists yet must still report failure instead of waiting.
    if (pipe)
        QVERIFY(mkfifo(QFile::encodeName(QDir(f.scratch.path()).filePath(kMessageFileName)).constData(),
                       0600) == 0);
    ReadMessageFile(f.app);
    QVERIFY(f.app.settings.MessageFileFailed);
    QCOMPARE(f.answers.asked().size(), 1);
    QCOMPARE(f.answers.asked()[0].text, QStringLiteral("MsgFileWNK.dat file Error"));
    QCOMPARE(f.answers.asked()[0].buttons, Buttons::Ok);
}

void TestMessageFile::readsIntoTableAsLatin1() {
    test::Fixture f;
    // Fewer than 40 entries: the rest are empty, the start-up goes on.
    f.writeFile(kMessageFileName, QByteArray("\"first\"\r\n\"caf\xE9\"\r\n"));
    ReadMessageFile(f.app);
    QVERIFY(!f.app.settings.MessageFileFailed);
    QVERIFY(f.answers.asked().isEmpty());
    QCOMPARE(f.app.message(0), QStringLiteral("first"));
    QCOMPARE(f.app.message(1), QString::fromUtf8("caf\u00e9"));
    QVERIFY(f.app.message(39).isEmpty());
    // An index past the 128 entries still reads as empty text.
    QVERIFY(f.app.message(128).isEmpty());
}

QTEST_GUILESS_MAIN(TestMessageFile)
#include "tst_messagefile.moc"
