/*
 * Tests for loading parameter definition files. The file has a header (last index, image start and
 * end, a title line) followed by one record per parameter, each a quoted code and name and ten
 * numbers. LoadDefinitions fills every station record, and ReloadStationDefinitions rereads into
 * the current record while keeping run-time values. IdentifyAndLoadDefinitions first asks the
 * controller for its map version through the comm flags, and ReadDefinitionFile works on a lone
 * StationRecord and returns errors instead of showing them. Each test builds a fresh
 * test::Fixture; writeFile puts files into its scratch folder, and answers records every message
 * box the code would have shown.
 */
#include "TestSupport.h"
#include "app/Definitions.h"
#include "files/DefinitionFile.h"
#include "values/Lookup.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace wnk;

namespace {

// Three parameters; the third lies beyond the image.
const QByteArray kSmallFile = "2,0\r\n"
                              "100,110,0\r\n"
                              "\"Test map\"\r\n"
                              "\":PVT\",\"INPUT_TYPE\",3,14,0,0,0,0,19,100,0,3\r\n"
                              "\"PVOF\",\"PV_OFFSET, main\",1,0,0,1,4,-1000,1000,102,7,-5\r\n"
                              "\"MEMO\",\"NOTE\",2,0,0,0,0,0,9999,500,0,1234\r\n";

// Builds the three header lines for the edge-case tests: the last parameter index, an image range
// of 100 to 110 and a one-letter title. header(2) announces three records, indices 0 to 2.
QByteArray header(int lastIndex) {
    return QByteArray::number(lastIndex) + ",0\r\n100,110,0\r\n\"t\"\r\n";
}

} // namespace

// QTest runs each slot as its own test case; each _data slot feeds rows to the slot of the same
// name.
class TestDefinitions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsIntoEveryRecord();
    void lastIndexZeroHoldsOneRecord();
    void errors_data();
    void errors();
    void namedPipeIsRefused();
    void reloadKeepsValues();
    void identification_data();
    void identification();
    void shippedFileLoads();
    void readsIntoALoneRecord();
};

// A successful load shows no message and gives all kStationCount records the same map, even though
// a current station was chosen beforehand.
void TestDefinitions::loadsIntoEveryRecord() {
    test::Fixture f;
    f.app.stations().CurrentStation = 7; // a station chosen before the connection was confirmed
    f.writeFile("map.dat", kSmallFile);
    QVERIFY(LoadDefinitions(f.app, "map.dat"));
    QVERIFY(f.answers.asked().isEmpty());
    for (int k = 0; k < kStationCount; ++k) {
        const auto& s = f.app.stations()[static_cast<std::size_t>(k)];
        QCOMPARE(s.LastIndex, int16_t(2));
        QCOMPARE(s.ImageStart, 100);
        QCOMPARE(s.ImageEnd, 110);
        QCOMPARE(s.Params[1].Code.view(), std::string_view("PVOF"));
        // The expected view ends with a blank after the file's 15 characters, so Name.view() holds
        // the stored field untrimmed; the quoted comma stays part of the name.
        QCOMPARE(s.Params[1].Name.view(), std::string_view("PV_OFFSET, main "));
        QCOMPARE(s.Params[1].DataType, uint8_t(1));
        QCOMPARE(s.Params[1].MaskWordIndex, int16_t(1));
        QCOMPARE(s.Params[1].MaskBit, uint8_t(4));
        QCOMPARE(s.Params[1].LowLimit, -1000);
        QCOMPARE(s.Params[1].Address, 102);
        QCOMPARE(s.Params[1].Spare, 7);
        // After a load, each value up to LastIndex equals its default, which is the last number of
        // its record (3, -5 and 1234 in kSmallFile).
        for (int p = 0; p <= 2; ++p)
            QCOMPARE(s.Params[static_cast<std::size_t>(p)].Value,
                     s.Params[static_cast<std::size_t>(p)].DefaultValue);
        // Station numbers follow position: k=0 gets 1 and k=254 gets 255, while every record from
        // index 255 on gets 0.
        QCOMPARE(s.StationNo, int16_t(k < 255 ? k + 1 : 0));
    }
    // Lookups run on the current record: NOTE is found by name at 2 and :PVT by code at 0. The
    // lower-case :pvt matches nothing and gives 3, one past LastIndex 2.
    QCOMPARE(FindParamByName(f.app.current(), "NOTE"), 2);
    QCOMPARE(FindParamByCode(f.app.current(), ":PVT"), 0);
    QCOMPARE(FindParamByCode(f.app.current(), ":pvt"), 3);
}

// A last index of 0 reads exactly one record, so the second record in the file never reaches
// Params[1], whose code stays blank.
void TestDefinitions::lastIndexZeroHoldsOneRecord() {
    test::Fixture f;
    f.writeFile("one.dat", header(0) + "\"STNO\",\"STATION\",6,0,0,0,0,1,255,100,0,1\r\n"
                                       "\"MORE\",\"IGNORED\",6,0,0,0,0,1,255,102,0,1\r\n");
    QVERIFY(LoadDefinitions(f.app, "one.dat"));
    QCOMPARE(f.app.current().LastIndex, int16_t(0));
    QCOMPARE(f.app.current().Params[0].Code.view(), std::string_view("STNO"));
    QVERIFY(f.app.current().Params[1].Code.trimmedRight().empty());
}

// Each row gives the file content, the expected message number and how many leading records must
// hold the code AAAA afterwards.
void TestDefinitions::errors_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("recordsKept");

    // Empty content means no file is written and gives message 39; every other row gives 40.
    QTest::newRow("missing file") << QByteArray() << 39 << 0;
    // Three records are promised but only one follows, so the load fails at the end of data after
    // record 0 was stored.
    QTest::newRow("early end after a record") << header(2) + "\"AAAA\",\"A\",6,0,0,0,0,0,9,100,0,1\r\n"
                                              << 40 << 1;
    QTest::newRow("cut inside a record") << header(1) + "\"AAAA\",\"A\",6,0,0" << 40 << 0;
    // A last index of 501 fails on the header alone; the test still checks that LastIndex never
    // ends above kMaxLastIndex.
    QTest::newRow("count above 500") << QByteArray("501,0\r\n100,110,0\r\n\"t\"\r\n") << 40 << 0;
    // 300 does not fit the byte-sized third field, the one compared as uint8_t DataType above, so
    // the load fails.
    QTest::newRow("byte field does not fit") << header(0) + "\"AAAA\",\"A\",300,0,0,0,0,0,9,100,0,1\r\n"
                                             << 40 << 0;
    QTest::newRow("text in a number") << header(0) + "\"AAAA\",\"A\",6,0,0,0,0,0,nine,100,0,1\r\n" << 40 << 0;
    // The ninth field is the high limit, which kSmallFile's reload test restores to 1000;
    // 9999999999 exceeds 32 bits there, and the word nine is no number at all.
    QTest::newRow("32-bit field overflows") << header(0) + "\"AAAA\",\"A\",6,0,0,0,0,0,9999999999,100,0,1\r\n"
                                            << 40 << 0;
    // A single blank is enough to create the file, so this row reaches the parser instead of the
    // missing-file path.
    QTest::newRow("empty file") << QByteArray(" ") << 40 << 0;
    // The explicit length keeps the leading zero byte; without it the literal would end at the
    // first \x00.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe,\x80", 6) << 40 << 0;
}

// Every failure shows exactly one OK-only box titled kAppTitle, whose text is M, the message
// number and the file name.
void TestDefinitions::errors() {
    QFETCH(QByteArray, content);
    QFETCH(int, message);
    QFETCH(int, recordsKept);
    test::Fixture f;
    // Only non-empty content is written, so the missing-file row leaves no WNKG049.dat in the
    // scratch folder.
    if (!content.isEmpty()) f.writeFile("WNKG049.dat", content);
    QVERIFY(!LoadDefinitions(f.app, "WNKG049.dat"));
    QCOMPARE(f.answers.asked().size(), 1);
    QCOMPARE(f.answers.asked()[0].text, QStringLiteral("M%1WNKG049.dat").arg(message));
    QCOMPARE(f.answers.asked()[0].title, kAppTitle);
    QCOMPARE(f.answers.asked()[0].buttons, Buttons::Ok);
    QVERIFY(f.app.current().LastIndex <= kMaxLastIndex);
    // What was read before the error stays, in every record it was copied to.
    for (int p = 0; p < recordsKept; ++p) {
        QCOMPARE(f.app.current().Params[static_cast<std::size_t>(p)].Code.view(), std::string_view("AAAA"));
        // Station 200 shows that the partly read data was copied beyond the current record as
        // well.
        QCOMPARE(f.app.stations()[200].Params[static_cast<std::size_t>(p)].Code.view(),
                 std::string_view("AAAA"));
    }
}

void TestDefinitions::namedPipeIsRefused() {
    // Opening a pipe for reading would wait for a writer that never comes.
    test::Fixture f;
    // The pipe is created in the same scratch folder the other tests write into, so the load meets
    // it under the usual name and must fail with message 40.
    QVERIFY(mkfifo(QFile::encodeName(QDir(f.scratch.path()).filePath("WNKG049.dat")).constData(), 0600) == 0);
    QVERIFY(!LoadDefinitions(f.app, "WNKG049.dat"));
    QCOMPARE(f.answers.texts(), QStringList{"M40WNKG049.dat"});
}

// A reload rereads the file named in settings.DefinitionFileName. Value, ReadValue and ChangeMark
// survive, while limits come back from the file, so the HighLimit of 5 returns to 1000.
void TestDefinitions::reloadKeepsValues() {
    test::Fixture f;
    f.writeFile("map.dat", kSmallFile);
    f.app.settings.DefinitionFileName = "map.dat";
    QVERIFY(LoadDefinitions(f.app, "map.dat"));
    auto& s = f.app.current();
    s.Params[1].Value = 321;
    s.Params[1].ReadValue = 320;
    s.Params[1].ChangeMark = kTrue16;
    s.Params[1].HighLimit = 5; // changed at run time, the file's value returns
    QVERIFY(ReloadStationDefinitions(f.app.stations(), f.app.messages, f.app.settings));
    QCOMPARE(s.Params[1].Value, 321);
    QCOMPARE(s.Params[1].ReadValue, 320);
    QCOMPARE(s.Params[1].ChangeMark, kTrue16);
    QCOMPARE(s.Params[1].HighLimit, 1000);
    // Other records are not touched by a reload.
    f.app.stations()[3].Params[1].HighLimit = 5;
    QVERIFY(ReloadStationDefinitions(f.app.stations(), f.app.messages, f.app.settings));
    QCOMPARE(f.app.stations()[3].Params[1].HighLimit, 5);
}

// Rows pair the controller's answer and the ForceLoad setting with the MapVersion expected
// afterwards and whether definitions end up loaded. Where a load happens for an answer that is not
// a known map, the expected version is ::::.
void TestDefinitions::identification_data() {
    QTest::addColumn<QString>("reported"); // what the controller answered ("    ": nothing)
    QTest::addColumn<bool>("forceLoad");
    QTest::addColumn<QString>("mapVersion");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("known map") << "R049" << false << "R049" << true;
    QTest::newRow("known map in lower case") << "r049" << false << "r049" << true;
    QTest::newRow("other map served as R049") << "R050" << false << "::::" << true;
    // Without ForceLoad, a blank answer loads nothing and leaves the blank version in place.
    QTest::newRow("silent controller") << "    " << false << "    " << false;
    QTest::newRow("silent controller with F12") << "    " << true << "::::" << true;
}

void TestDefinitions::identification() {
    QFETCH(QString, reported);
    QFETCH(bool, forceLoad);
    QFETCH(QString, mapVersion);
    QFETCH(bool, loaded);

    // The fixture is built on test::dataDir(), so the map loaded after identification comes from
    // there and not from files written by the test.
    test::Fixture f(test::dataDir());
    f.app.settings.ForceLoad = forceLoad;
    // Stand-in for the protocol dispatcher: serves the type read on a 100 ms tick.
    bool quietSeen = false;
    // The callback answers the type read: whenever TypeReadRequest is raised, it notes whether the
    // read was marked quiet, writes the reported version into the current record and clears the
    // request.
    auto timer = f.clock.createTimer([&] {
        if (!f.app.comm.TypeReadRequest) return;
        quietSeen = f.app.comm.QuietTypeRead;
        f.app.current().MapVersion.assign(reported);
        f.app.comm.TypeReadRequest = false;
    });
    timer->setInterval(100);

    const bool result = IdentifyAndLoadDefinitions(f.app);
    // The type read must be issued as quiet, and QuietTypeRead must be cleared again once
    // identification ends, whatever the outcome.
    QVERIFY(quietSeen);
    QVERIFY(!f.app.comm.QuietTypeRead);
    QCOMPARE(f.app.current().MapVersion.toQString(), mapVersion);
    QCOMPARE(result, loaded);
    QCOMPARE(f.app.settings.DefinitionsLoaded, loaded);
    // LastIndex above zero serves here as the sign that a map was read into the current record.
    QCOMPARE(f.app.current().LastIndex > 0, loaded);
    QVERIFY(f.answers.asked().isEmpty());
}

// The definitions delivered with the application load without any message, and in every station
// each value up to LastIndex starts at its default.
void TestDefinitions::shippedFileLoads() {
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    QVERIFY(f.answers.asked().isEmpty());
    for (const auto& s : f.app.stations())
        for (int p = 0; p <= s.LastIndex; ++p)
            QCOMPARE(s.Params[static_cast<std::size_t>(p)].Value,
                     s.Params[static_cast<std::size_t>(p)].DefaultValue);
}

// Without the application: a record of its own, as the simulated line seeds its
// controllers. A load gives defaults and a stale record is cleared; a reload
// keeps the values; errors come back as such.
void TestDefinitions::readsIntoALoneRecord() {
    test::Fixture f;
    const QString path = f.writeFile("map.dat", kSmallFile);
    auto s = std::make_unique<StationRecord>();
    s->Params[5].Code = "OLD.";
    s->Params[1].Value = 99;
    // A reload into a record never loaded keeps Value 99 and the stale code at index 5.
    QCOMPARE(ReadDefinitionFile(path, *s, DefinitionRead::Reload), DefinitionFileError::None);
    QCOMPARE(s->Params[1].Value, 99);
    QCOMPARE(s->Params[5].Code.view(), std::string_view("OLD."));
    // A load resets the record: LastIndex becomes 2, values take their defaults (-5, 1234), and
    // index 5, beyond LastIndex, is cleared.
    QCOMPARE(ReadDefinitionFile(path, *s, DefinitionRead::Load), DefinitionFileError::None);
    QCOMPARE(s->LastIndex, int16_t(2));
    QCOMPARE(s->Params[1].Value, -5);
    QCOMPARE(s->Params[2].Value, 1234);
    QVERIFY(s->Params[5].Code.trimmedRight().empty());
    // Errors come back as DefinitionFileError values: a missing path gives Missing, and three
    // promised records with one short line give Damaged.
    QCOMPARE(ReadDefinitionFile(f.scratch.filePath("none.dat"), *s, DefinitionRead::Load),
             DefinitionFileError::Missing);
    const QString damaged = f.writeFile("bad.dat", header(2) + "\"X\"\r\n");
    QCOMPARE(ReadDefinitionFile(damaged, *s, DefinitionRead::Load), DefinitionFileError::Damaged);
    QVERIFY(f.answers.asked().isEmpty());
}

QTEST_GUILESS_MAIN(TestDefinitions)
#include "tst_definitionfile.moc"
