/*
 * Tests the Modbus engine against an EngineFixture that joins it to a simulated controller line, a
 * port recording every written frame, a virtual clock and a recorder of progress-window calls.
 * Each test first sets up the station, the image span, the parameters or the controller's faults.
 * It then hands one CommState request flag to serve and checks the frames written, the controller
 * memory, the image buffer, the messages, the progress calls and that the port ends closed. The
 * helpers in the anonymous namespace turn the recorded frames into block lists and function counts
 * that can be compared with expected lists.
 */
#include "EngineFixture.h"

#include "app/Definitions.h"
#include "comm/ModbusEngine.h"

#include <QTest>

using namespace wnk;

namespace {

// Binds the fixture to ModbusEngine and the simulated Modbus protocol; timing defaults to
// LinkTiming::Classic, and only storePacedByItsTiming passes another.
struct Fx : test::EngineFixture<ModbusEngine> {
    explicit Fx(const LinkTiming& timing = LinkTiming::Classic())
        : EngineFixture(sim::Protocol::Modbus, timing) {}
};

// One memory-block request decoded from a written frame; the defaulted == lets QCOMPARE compare
// whole lists of them.
struct Block {
    int address;
    int size; // words for reads, bytes for writes
    bool operator==(const Block&) const = default;
};

// The memory-block requests written, 'R' or 'W'.
QList<Block> blocks(const QList<QByteArray>& written, char kind) {
    QList<Block> out;
    // Frames under 12 bytes are skipped before any byte is indexed. A frame counts only if byte 1
    // is function 0x12 and byte 6 is the kind. The address is bytes 2 and 3, high byte first, and
    // the size is byte 9. For example, the station 5 frame in exampleFrames, with its two CRC
    // bytes, gives {0x0123, 2}.
    for (const QByteArray& w : written)
        if (w.size() >= 12 && uint8_t(w[1]) == 0x12 && w[6] == kind)
            out.append({(uint8_t(w[2]) << 8) | uint8_t(w[3]), uint8_t(w[9])});
    return out;
}

// Counts recorded frames whose byte 1 equals fn; there is no length check, so every recorded frame
// must hold at least two bytes.
int countFunction(const QList<QByteArray>& written, uint8_t fn) {
    return int(std::count_if(written.begin(), written.end(),
                             [fn](const QByteArray& w) { return uint8_t(w[1]) == fn; }));
}

// Builds back-to-back blocks, each starting where the one before ended: start advances by size
// times bytesPerUnit, which is 2 for word reads and 1 for byte writes. For example, start 0x100
// with sizes {60, 40} and 2 gives {0x100, 60} and {0x178, 40}.
QList<Block> evenBlocks(int start, QList<int> sizes, int bytesPerUnit) {
    QList<Block> out;
    for (int n : sizes) {
        out.append({start, n});
        start += n * bytesPerUnit;
    }
    return out;
}

} // namespace

// Registers QList<int> with the meta-type system so it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(QList<int>)

class TestModbusEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exampleFrames();
    void upload_data();
    void upload();
    void oddSpanFetchesItsLastByte();
    void downloadWritesMarkedBytesOnly();
    void downloadWriteBlocks_data();
    void downloadWriteBlocks();
    void store();
    void storeNeverEnds();
    void storePacedByItsTiming();
    void storeCheck_data();
    void storeCheck();
    void typeRead_data();
    void typeRead();
    void identificationThroughTheTimer();
    void breakDuringUpload_data();
    void breakDuringUpload();
    void breakDuringDownload();
    void faults_data();
    void faults();
    void readsAnsweredWritesNot();
    void lateAnswersInTurn_data();
    void lateAnswersInTurn();
    void stationDownloadStoresWithoutWaiting();
    void tickNeverNests();
    void portSettingsInForce();
};

// Station 1's store command, status poll and type read, byte for byte.
void TestModbusEngine::exampleFrames() {
    Fx x;
    // With no busy polls the simulated controller reports the store done on the first status read,
    // so store writes just the command and one poll, and the type read makes the third frame.
    x.ctl.storeBusyPolls = 0;
    x.engine.store(x.station());
    x.engine.readTypeCode(x.station());
    QCOMPARE(x.port.written.size(), 3);
    QCOMPARE(x.port.written[0], test::hex("01 06 00 00 00 01 48 0A"));
    QCOMPARE(x.port.written[1], test::hex("01 03 00 00 00 01 84 0A"));
    QCOMPARE(x.port.written[2], test::hex("01 04 00 10 00 04 F0 0C"));

    // A block read of station 5 at 0x0123.
    x.station().StationNo = 5;
    // Station 5 must exist on the simulated line so the block read has a controller to answer it.
    x.line.addStation(5);
    x.useImage(0x0123, 0x0123 + 4);
    x.engine.readImage(x.station(), x.comm().ImageBuffer, Fx::neverStop);
    // The 4-byte span is asked for as 2 words in the last byte; WithCrc appends the checksum.
    QCOMPARE(x.port.written.last(), WithCrc(test::hex("05 12 01 23 F8 64 52 52 00 02")));
}

void TestModbusEngine::upload_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QList<int>>("words");
    // Reads come in blocks of at most 60 words. The 680-byte image is 340 words, which is 5 x 60 +
    // 40. 0x1C8 - 0x100 is 200 bytes, which is 100 words, split 60 + 40. 0x78 is 120 bytes,
    // exactly one block. A span of 1000 yields the whole-image blocks, so it is cut to 680 bytes.
    QTest::newRow("whole image") << 0 << 680 << QList<int>{60, 60, 60, 60, 60, 40};
    QTest::newRow("200 bytes") << 0x100 << 0x1C8 << QList<int>{60, 40};
    QTest::newRow("one block") << 0x300 << 0x378 << QList<int>{60};
    QTest::newRow("span over 680 is cut") << 0x40 << 0x40 + 1000 << QList<int>{60, 60, 60, 60, 60, 40};
}

void TestModbusEngine::upload() {
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QList<int>, words);
    Fx x;
    x.useImage(start, end);
    x.fillController(0, 0x800);
    // Every cell starts as 0xEE and marked changed, so the checks below prove that each cell was
    // either overwritten or cleared.
    x.comm().ImageBuffer.fill({0xEE, kTrue16}); // whatever was there goes
    x.serve(&CommState::UploadRequest);

    QVERIFY(!x.comm().UploadRequest);
    QVERIFY(!x.comm().CommBusy);
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());
    QCOMPARE(x.port.opens, 1);
    // Read blocks are counted in words, hence the 2 bytes per unit.
    QCOMPARE(blocks(x.port.written, 'R'), evenBlocks(start, words, 2));
    // The expected span is capped at kImageSize; the "span over 680" row gives min(1000, 680) =
    // 680.
    const int span = std::min(end - start, kImageSize);
    for (int k = 0; k < kImageSize; ++k) {
        const ImageCell& cell = x.comm().ImageBuffer[std::size_t(k)];
        // Cell k holds the controller byte at start + k; cells past the span come back as zero,
        // not as the stale 0xEE.
        QCOMPARE(cell.CellValue, k < span ? Fx::pattern(start + k) : uint8_t(0));
        QCOMPARE(cell.Changed, kFalse16);
    }
    // The progress window is loaded, paced, shown and unloaded, in exactly that order.
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 100", "show", "unload"}));
}

// An odd span fetches its last byte with one more word and keeps only that byte.
void TestModbusEngine::oddSpanFetchesItsLastByte() {
    Fx x;
    x.useImage(0, 121);
    x.fillController(0, 0x100);
    x.serve(&CommState::UploadRequest);
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.messages().isEmpty());
    // 60 words cover bytes 0 to 119, so byte 120 needs one more word read at address 120; that
    // word's second byte, 121, is dropped.
    QCOMPARE(blocks(x.port.written, 'R'), (QList<Block>{{0, 60}, {120, 1}}));
    QCOMPARE(x.comm().ImageBuffer[120].CellValue, Fx::pattern(120));
    QCOMPARE(x.comm().ImageBuffer[121].CellValue, uint8_t(0)); // beyond the span: not taken
    QVERIFY(!x.port.isOpen());
}

void TestModbusEngine::downloadWritesMarkedBytesOnly() {
    Fx x;
    const int start = 0x200;
    const int end = start + 130;
    x.useImage(start, end);
    // The controller is filled 0x20 bytes beyond each end of the span so the test can show that
    // bytes outside the span stay untouched.
    x.fillController(start - 0x20, end + 0x20);
    const QByteArray before = x.ctl.bytes(start - 0x20, 130 + 0x40);
    x.comm().ImageBuffer.fill({0xEE, kFalse16}); // stale image: the merge replaces it

    // Parameter 0 is marked and lies at start, so its single byte 0xAB lands at offset 0x20 of the
    // snapshot.
    x.param(0, start, 3, 0xAB, true);
    // -200 as 16 bits is 0xFF38, written high byte first at start + 0x10 and start + 0x11, which
    // are offsets 0x30 and 0x31 below.
    x.param(1, start + 0x10, 1, -200, true);
    // Unmarked, so it is not written and its ReadValue keeps 11.
    x.param(2, start + 0x20, 8, 65336, false).ReadValue = 11;
    x.param(3, end - 1, 1, 1234, true).ReadValue = 7; // second byte would lie beyond the image
    x.param(4, end, 3, 0x55, true).ReadValue = 8;     // at ImageEnd: never transferred
    // One byte before ImageStart lies outside the span, so it is not written and its ReadValue
    // stays 9.
    x.param(5, start - 1, 3, 0x66, true).ReadValue = 9;

    x.serve(&CommState::DownloadRequest);

    QCOMPARE(x.engine.link().LastResult, uint8_t(0));
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());
    // Only the two marked, in-range parameters change the controller; everything else equals the
    // snapshot.
    QByteArray expected = before;
    expected[0x20] = char(0xAB);
    expected[0x30] = char(0xFF);
    expected[0x31] = char(0x38);
    QCOMPARE(x.ctl.bytes(start - 0x20, 130 + 0x40), expected);

    // Every change mark is cleared, even on the parameters that were skipped.
    for (int p = 0; p <= 5; ++p) QCOMPARE(x.station().Params[std::size_t(p)].ChangeMark, kFalse16);
    // Written parameters take their written value as ReadValue; the skipped ones keep the value
    // set above.
    QCOMPARE(x.station().Params[0].ReadValue, 0xAB);
    QCOMPARE(x.station().Params[1].ReadValue, -200);
    QCOMPARE(x.station().Params[2].ReadValue, 11);
    QCOMPARE(x.station().Params[3].ReadValue, 7);
    QCOMPARE(x.station().Params[4].ReadValue, 8);
    QCOMPARE(x.station().Params[5].ReadValue, 9);
    for (const ImageCell& cell : x.comm().ImageBuffer) QCOMPARE(cell.Changed, kFalse16);
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 25", "show", "unload"}));
}

void TestModbusEngine::downloadWriteBlocks_data() {
    QTest::addColumn<int>("span");
    QTest::addColumn<QList<int>>("reads");
    QTest::addColumn<QList<int>>("writes");
    // 130 bytes are read as 65 words (60 + 5) and written in 60-byte blocks (60 + 60 + 10). An odd
    // 121 bytes are read as 60 + 1 words and written as 60 + 60 + 1 bytes. 680 bytes are written
    // as 11 x 60 + 20. 700 bytes match 680 because the span is cut.
    QTest::newRow("130") << 130 << QList<int>{60, 5} << QList<int>{60, 60, 10};
    QTest::newRow("odd") << 121 << QList<int>{60, 1} << QList<int>{60, 60, 1};
    QTest::newRow("whole image") << 680 << QList<int>{60, 60, 60, 60, 60, 40}
                                 << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 20};
    QTest::newRow("over 680") << 700 << QList<int>{60, 60, 60, 60, 60, 40}
                              << QList<int>{60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 20};
}

void TestModbusEngine::downloadWriteBlocks() {
    QFETCH(int, span);
    QFETCH(QList<int>, reads);
    QFETCH(QList<int>, writes);
    Fx x;
    x.useImage(0x40, 0x40 + span);
    x.fillController(0, 0x800);
    const QByteArray before = x.ctl.bytes(0, 0x800);
    // writeImage is called directly, not through a request flag, and must report Outcome::Done.
    QCOMPARE(x.engine.writeImage(x.station(), x.comm().ImageBuffer, Fx::neverStop).outcome, Outcome::Done);
    QCOMPARE(blocks(x.port.written, 'R'), evenBlocks(0x40, reads, 2));
    QCOMPARE(blocks(x.port.written, 'W'), evenBlocks(0x40, writes, 1));
    QCOMPARE(x.ctl.bytes(0, 0x800), before); // nothing marked: the controller's own bytes go back
}

void TestModbusEngine::store() {
    Fx x;
    // Two busy status reads come before the done one, which gives the three 0x03 polls counted
    // below.
    x.ctl.storeBusyPolls = 2;
    const qint64 t0 = x.f.clock.nowUs();
    x.serve(&CommState::FixRequest);
    QVERIFY(!x.comm().FixRequest);
    QCOMPARE(x.ctl.storeCommands, 1);
    QCOMPARE(countFunction(x.port.written, 0x03), 3); // two busy, then done
    // The store wait lasts at least 6 s of virtual time.
    QVERIFY(x.f.clock.nowUs() - t0 >= 6'000'000);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());
    QCOMPARE(x.port.opens, 2); // closed over the 6 s wait
    // Progress for a store hides the break control and labels the window before showing it.
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 16.6666666666667", "break hidden",
                                            "label Now Fixing", "show", "unload"}));
}

void TestModbusEngine::storeNeverEnds() {
    Fx x;
    x.ctl.faults.storeNeverCompletes = true;
    // Preset to true so the check at the end shows that a failed store does not clear it.
    x.comm().LastTransferOk = true;
    x.serve(&CommState::FixRequest);
    QCOMPARE(countFunction(x.port.written, 0x06), 1);
    // Classic timing gives up after 51 status polls and then shows message M4.
    QCOMPARE(countFunction(x.port.written, 0x03), 51);
    QCOMPARE(x.messages(), QStringList{"M4"});
    QVERIFY(x.comm().LastTransferOk); // the store leaves it alone
    QVERIFY(!x.port.isOpen());
}

// Another pacing than the classic one is the engine's own: a shorter wait,
// fewer status reads and a pause between them.
void TestModbusEngine::storePacedByItsTiming() {
    LinkTiming timing;
    timing.StoreWaitSeconds = 1.0;
    timing.StorePolls = 4;
    timing.StorePollPauseSeconds = 0.5;
    Fx x(timing);
    x.ctl.faults.storeNeverCompletes = true;
    const qint64 t0 = x.f.clock.nowUs();
    x.serve(&CommState::FixRequest);
    // StorePolls caps the status reads at four.
    QCOMPARE(countFunction(x.port.written, 0x03), 4);
    QCOMPARE(x.messages(), QStringList{"M4"});
    // The command and four reads of 210 ms each, the wait and three pauses.
    QCOMPARE(x.f.clock.nowUs() - t0, qint64(5 * 210'000 + 1'000'000 + 3 * 500'000));
}

void TestModbusEngine::storeCheck_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("polls");
    QTest::newRow("done after two busy reads") << "" << true << 3;
    QTest::newRow("never done") << "never" << false << 51;
    QTest::newRow("silent") << "silent" << false << 3; // one exchange, three attempts
}

// The multi-station run's store check: the fix's status polls, without its store
// command, wait, progress window or messages.
void TestModbusEngine::storeCheck() {
    QFETCH(QString, fault);
    QFETCH(bool, confirmed);
    QFETCH(int, polls);
    Fx x;
    x.ctl.storeBusyPolls = 2;
    // Sanity check that the simulated controller answers a store command; the engine itself must
    // not send one here, as the frame count below shows.
    QCOMPARE(x.ctl.answer(sim::Protocol::Modbus, WithCrc(test::hex("01 06 00 00 00 01"))).size(), 8);
    x.ctl.faults.storeNeverCompletes = fault == "never";
    x.ctl.faults.silent = fault == "silent";
    // Starts as the opposite of the expected result, so the check must set the flag itself.
    x.comm().StoreConfirmed = !confirmed;
    x.serve(&CommState::StoreCheckRequest);
    QVERIFY(!x.comm().StoreCheckRequest);
    QCOMPARE(x.comm().StoreConfirmed, confirmed);
    QCOMPARE(countFunction(x.port.written, 0x03), polls);
    // Nothing but status polls goes out: every written frame is a 0x03 read.
    QCOMPARE(x.port.written.size(), polls);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(x.progress.calls.isEmpty());
    QVERIFY(!x.port.isOpen());
}

void TestModbusEngine::typeRead_data() {
    QTest::addColumn<QString>("identification"); // empty: the controller does not answer the type read
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("mapVersion");
    QTest::addColumn<QStringList>("messages");
    // "R049" and "r050" are both stored as read; with no answer MapVersion becomes four spaces,
    // and message M2 appears only when the read is not quiet.
    QTest::newRow("R049") << "R049" << false << "R049" << QStringList{};
    QTest::newRow("other map") << "r050" << true << "r050" << QStringList{};
    QTest::newRow("no answer") << "" << false << "    " << QStringList{"M2"};
    QTest::newRow("no answer, quiet") << "" << true << "    " << QStringList{};
}

void TestModbusEngine::typeRead() {
    QFETCH(QString, identification);
    QFETCH(bool, quiet);
    QFETCH(QString, mapVersion);
    QFETCH(QStringList, messages);
    Fx x;
    x.ctl.identification = identification;
    // Preset so the test sees MapVersion overwritten, either with the identification or with
    // blanks.
    x.station().MapVersion = "XXXX";
    x.comm().QuietTypeRead = quiet;
    x.serve(&CommState::TypeReadRequest);
    QVERIFY(!x.comm().TypeReadRequest);
    QCOMPARE(x.station().MapVersion.toQString(), mapVersion);
    // LastTransferOk follows whether the controller answered the type read at all.
    QCOMPARE(x.comm().LastTransferOk, !identification.isEmpty());
    QCOMPARE(x.messages(), messages);
    QVERIFY(!x.port.isOpen());
    QVERIFY(x.progress.calls.isEmpty());
}

// The requester raises the flag and waits; the dispatcher's own timer serves it.
void TestModbusEngine::identificationThroughTheTimer() {
    Fx x;
    // AppDir points at the test data so the definitions for the identified map can be loaded.
    x.app().settings.AppDir = test::dataDir();
    // The dispatcher's timer is what serves the flag, so it must run while
    // IdentifyAndLoadDefinitions waits.
    x.dispatcher.timer().setInterval(100);
    QVERIFY(IdentifyAndLoadDefinitions(x.app()));
    QCOMPARE(x.station().MapVersion.toQString(), QString("R049"));
    QVERIFY(x.app().settings.DefinitionsLoaded);

    // With a silent controller the second identification fails, blanks MapVersion and does not set
    // DefinitionsLoaded again.
    x.ctl.faults.silent = true;
    x.station().MapVersion = "R049";
    x.app().settings.DefinitionsLoaded = false;
    QVERIFY(!IdentifyAndLoadDefinitions(x.app()));
    QCOMPARE(x.station().MapVersion.toQString(), QString("    "));
    QVERIFY(x.messages().isEmpty()); // quiet
    QVERIFY(!x.app().settings.DefinitionsLoaded);
}

void TestModbusEngine::breakDuringUpload_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    // The first queued answer goes to the break question. Cancel lets the upload finish with only
    // M0 shown; OK stops it and adds M42.
    QTest::newRow("Cancel goes on") << kAnswerCancel << true << QStringList{"M0"};
    QTest::newRow("OK stops") << kAnswerOk << false << QStringList{"M0", "M42"};
}

void TestModbusEngine::breakDuringUpload() {
    QFETCH(int, answer);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    Fx x;
    x.useImage(0, 680);
    x.f.answers.queue(answer);
    x.f.answers.queue(kAnswerOk);
    // 100 ms falls within the first block, so a stopped upload has sent exactly one read block.
    const auto pressed = x.breakAfterMs(100); // during the first block
    x.serve(&CommState::UploadRequest);
    QCOMPARE(x.messages(), messages);
    QCOMPARE(x.f.answers.asked()[0].buttons, Buttons::OkCancel);
    QCOMPARE(x.f.answers.asked()[0].title, kAppTitle);
    QVERIFY(!x.comm().BreakRequested);
    QCOMPARE(x.comm().LastTransferOk, ok);
    QCOMPARE(blocks(x.port.written, 'R').size(), ok ? 6 : 1); // the block in progress is finished
    QVERIFY(!x.port.isOpen());
}

void TestModbusEngine::breakDuringDownload() {
    Fx x;
    x.useImage(0, 680);
    x.fillController(0, 680);
    const QByteArray before = x.ctl.bytes(0, 680);
    x.param(0, 0x10, 3, 0x99, true);
    const auto pressed = x.breakAfterMs(1500); // in the merge reads
    x.serve(&CommState::DownloadRequest);
    QCOMPARE(x.messages(), (QStringList{"M0", "M42"}));
    QVERIFY(!x.comm().LastTransferOk);
    // The break comes before any write block, so the controller keeps its bytes.
    QVERIFY(blocks(x.port.written, 'W').isEmpty());
    QCOMPARE(x.ctl.bytes(0, 680), before);
    QVERIFY(!x.port.isOpen());
}

void TestModbusEngine::faults_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("lastResult"); // -1: no exchange at all
    // Each fault maps to the LastResult code the link must end with; -1 marks the port that never
    // opens, so nothing is written.
    const QList<std::pair<const char*, int>> faults{
        {"silent", 1}, {"bad CRC", 2}, {"exception", 3}, {"wrong length", 4}, {"port missing", -1}};
    // Five operations times five faults gives 25 rows.
    for (const char* op : {"upload", "download", "fix", "type read", "station download"})
        for (const auto& [fault, result] : faults)
            QTest::addRow("%s, %s", op, fault) << QString(op) << QString(fault) << result;
}

// Every failure ends with its result, message 2 where one is due, and the port closed.
void TestModbusEngine::faults() {
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(int, lastResult);
    Fx x;
    x.useImage(0, 240);
    x.ctl.faults.silent = fault == "silent";
    x.ctl.faults.badCrc = fault == "bad CRC";
    x.ctl.faults.exceptionReply = fault == "exception";
    x.ctl.faults.wrongLength = fault == "wrong length";
    x.port.failOpen = fault == "port missing";
    // LastTransferOk and LastResult are reset first, so the checks below show what the failure
    // itself left; FixAfterDownload makes the station download try a store as well.
    x.comm().LastTransferOk = true;
    x.comm().LastResult = {};
    x.comm().FixAfterDownload = true;

    QStringList messages{"M2"};
    if (operation == "upload") {
        x.serve(&CommState::UploadRequest);
    } else if (operation == "download") {
        x.serve(&CommState::DownloadRequest);
    } else if (operation == "fix") {
        x.serve(&CommState::FixRequest);
    } else if (operation == "type read") {
        x.serve(&CommState::TypeReadRequest);
        QCOMPARE(x.station().MapVersion.toQString(), QString("    "));
    } else {
        x.serve(&CommState::StationDownloadRequest);
        QCOMPARE(x.comm().LastResult.outcome, Outcome::Failed);
        // The station download reports its failure only through LastResult, with no message.
        messages.clear();
    }
    // A port that cannot be opened says why, after message 2.
    if (fault == "port missing" && !messages.isEmpty()) {
        QVERIFY(!x.port.errorString().isEmpty());
        messages = QStringList{"M2\n" + x.port.errorString()};
    }
    QCOMPARE(x.messages(), messages);
    // A fix is left out because a store does not touch LastTransferOk (see storeNeverEnds).
    if (operation != "fix") QVERIFY(!x.comm().LastTransferOk);
    QVERIFY(!x.port.isOpen());
    if (lastResult < 0) {
        QVERIFY(x.port.written.isEmpty());
    } else {
        QCOMPARE(int(x.engine.link().LastResult), lastResult);
        QCOMPARE(x.port.written.size(), 3); // the first exchange, three times
    }
    QVERIFY(!x.comm().CommBusy);
}

// Reads answered, writes not: result 1, message 2, the merge's marks gone.
void TestModbusEngine::readsAnsweredWritesNot() {
    Fx x;
    x.useImage(0, 120);
    // The controller answers reads but ignores writes, so the merge's reads succeed and the first
    // write fails.
    x.ctl.faults.ignoreWrites = true;
    x.param(0, 4, 1, 0x1234, true);
    x.serve(&CommState::DownloadRequest);
    QCOMPARE(x.messages(), QStringList{"M2"});
    QVERIFY(!x.comm().LastTransferOk);
    QCOMPARE(x.ctl.memoryWrites, 0);
    QCOMPARE(x.comm().ImageBuffer[4].Changed, kFalse16);
    QCOMPARE(x.comm().ImageBuffer[4].CellValue, uint8_t(0x12)); // the program's byte kept
    QVERIFY(!x.port.isOpen());
}

void TestModbusEngine::lateAnswersInTurn_data() {
    QTest::addColumn<bool>("download");
    QTest::newRow("upload") << false;
    QTest::newRow("download") << true;
}

// Answers 0.5 s and 0.2 s late in turn: a block's late answer must never be
// taken for the next request's. Every block still arrives whole and in its place.
void TestModbusEngine::lateAnswersInTurn() {
    QFETCH(bool, download);
    Fx x;
    x.useImage(0, 680);
    x.fillController(0, 0x800);
    QByteArray expected = x.ctl.bytes(0, 0x800);
    // Answers alternate between 0.5 s and 0.2 s late.
    x.ctl.faults.lateInTurnUs = {500'000, 200'000};
    if (download) {
        x.param(0, 0x10, 3, 0x99, true);
        // Only the byte of the one marked parameter changes on the controller.
        expected[0x10] = char(0x99);
        x.serve(&CommState::DownloadRequest);
    } else {
        x.serve(&CommState::UploadRequest);
        for (int k = 0; k < kImageSize; ++k)
            QCOMPARE(x.comm().ImageBuffer[std::size_t(k)].CellValue, Fx::pattern(k));
    }
    QCOMPARE(x.messages(), QStringList{});
    QVERIFY(x.comm().LastTransferOk);
    QCOMPARE(x.ctl.bytes(0, 0x800), expected);
}

void TestModbusEngine::stationDownloadStoresWithoutWaiting() {
    Fx x;
    x.station().StationNo = 7;
    // The engine addresses station 7, while x.ctl stays station 1 and must receive nothing.
    sim::SimController& seven = x.line.addStation(7);
    x.useImage(0, 120);
    x.param(0, 2, 3, 0x42, true);
    x.comm().FixAfterDownload = true;
    const qint64 t0 = x.f.clock.nowUs();
    x.serve(&CommState::StationDownloadRequest);
    QVERIFY(!x.comm().StationDownloadRequest);
    QCOMPARE(x.comm().LastResult.outcome, Outcome::Done);
    QCOMPARE(seven.byteAt(2), uint8_t(0x42));
    QCOMPARE(seven.storeCommands, 1);
    // No status poll and under 6 s: the station download sends the store command without waiting
    // for it to finish.
    QCOMPARE(countFunction(x.port.written, 0x03), 0);
    QVERIFY(x.f.clock.nowUs() - t0 < 6'000'000);
    QCOMPARE(x.ctl.requests, 0); // station 1 heard nothing addressed to it
    QVERIFY(x.progress.calls.isEmpty());
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());

    // Without the fix flag no store follows.
    x.param(0, 2, 3, 0x43, true);
    x.comm().FixAfterDownload = false;
    x.serve(&CommState::StationDownloadRequest);
    QCOMPARE(seven.byteAt(2), uint8_t(0x43));
    QCOMPARE(seven.storeCommands, 1);
}

// A tick that falls due while one runs does nothing; one request is served per tick.
void TestModbusEngine::tickNeverNests() {
    Fx x;
    x.useImage(0, 240);
    bool busyInside = false;
    bool servedInside = false;
    bool busyAfterInside = false;
    auto self = std::make_shared<Timer*>(nullptr);
    // Runs during the upload: it records CommBusy, raises a type read and calls tick re-entrantly,
    // which must neither serve the request nor clear CommBusy.
    auto poke = x.f.clock.createTimer([&, self] {
        busyInside = x.comm().CommBusy;
        x.comm().TypeReadRequest = true;
        x.dispatcher.tick();
        servedInside = !x.comm().TypeReadRequest;
        busyAfterInside = x.comm().CommBusy;
        (*self)->setInterval(0);
    });
    *self = poke.get();
    // 50 ms falls inside the upload's first block exchange.
    poke->setInterval(50);
    // A pending download is raised too; because one request is served per tick, it stays pending
    // after the upload.
    x.comm().DownloadRequest = true;
    x.serve(&CommState::UploadRequest);
    QVERIFY(busyInside);
    QVERIFY(!servedInside);
    QVERIFY(busyAfterInside);
    // The 240-byte image is 120 words, which is two 60-word read blocks.
    QCOMPARE(blocks(x.port.written, 'R').size(), 2); // one upload
    QVERIFY(!x.comm().UploadRequest);
    QVERIFY(x.comm().DownloadRequest);
    QVERIFY(x.comm().TypeReadRequest);
    QCOMPARE(countFunction(x.port.written, 0x04), 0);
    QVERIFY(!x.comm().CommBusy);
    // The next tick serves the download and leaves the type read pending; the tick after that
    // serves the type read.
    x.dispatcher.tick();
    QVERIFY(!x.comm().DownloadRequest);
    QVERIFY(x.comm().TypeReadRequest);
    x.dispatcher.tick();
    QVERIFY(!x.comm().TypeReadRequest);
}

// The port named in the settings is opened with the line settings chosen.
void TestModbusEngine::portSettingsInForce() {
    Fx x;
    x.app().settings.PortName = "/dev/pts/9";
    x.app().settings.BaudRate = 19200;
    x.app().settings.ParityLetter = "E";
    x.serve(&CommState::TypeReadRequest);
    QCOMPARE(x.port.portName(), QString("/dev/pts/9"));
    // The settings string reads baud rate, parity letter, 8 data bits and 1 stop bit; the
    // simulated line must match it.
    QCOMPARE(x.port.settings(), QString("19200,E,8,1"));
    QCOMPARE(x.line.lineSettings(), QString("19200,E,8,1"));
    QVERIFY(x.comm().LastTransferOk);
}

QTEST_GUILESS_MAIN(TestModbusEngine)
#include "tst_modbusengine.moc"
