/*
 * Drives OwnEngine through each request it serves (upload, download, store and type-code read)
 * against a simulated controller on a virtual clock. After each run it checks the request frames
 * written to the port, the image and parameter table, the messages shown, the progress calls and
 * that the port is closed again. Fx binds the shared engine fixture to the own protocol and a link
 * timing. Tests set the image span and parameters, arm faults on the controller, then call serve
 * with the request flag to raise. frames() decodes what the port saw into command, address and
 * data so expectations stay readable.
 */
#include "EngineFixture.h"

#include "comm/OwnEngine.h"

#include <QTest>

using namespace wnk;

namespace {

struct Fx : test::EngineFixture<OwnEngine> {
    // Classic timing unless a test passes its own pacing, as storePacedByItsTiming does.
    explicit Fx(const LinkTiming& timing = LinkTiming::Classic())
        : EngineFixture(sim::Protocol::Own, timing) {}
    // The store command register.
    void testCmd(int address) {
        // Parameter index 0, not change-marked. The store finds its register by this name, so
        // storeWithoutCommandRegister gives a different name to make it absent.
        param(0, address, 8, 0, false, "TEST_CMD");
        // Tells the simulated controller which address is the command register.
        ctl.testCmdAddress = address;
    }
};

// One request as sent, without its leading checksum byte. The defaulted == lets QCOMPARE and list
// comparison work on it.
struct Frame {
    int command;
    int address;
    int data;
    bool operator==(const Frame&) const = default;
};

// Byte 0 is skipped. Byte 1 is the command, bytes 2–3 are the address and bytes 4–5 the data, each
// high byte first. The uint8_t casts stop a char above 0x7F from sign-extending. For example, 43
// 01 00 42 00 00 becomes {1, 0x42, 0}.
QList<Frame> frames(const QList<QByteArray>& written) {
    QList<Frame> out;
    for (const QByteArray& w : written)
        out.append(
            {uint8_t(w[1]), (uint8_t(w[2]) << 8) | uint8_t(w[3]), (uint8_t(w[4]) << 8) | uint8_t(w[5])});
    return out;
}

} // namespace

class TestOwnEngine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void uploadWholeImage();
    void oddSpanLeavesTheLastByte();
    void downloadWithoutMarksSendsNothing();
    void downloadWritesWordsWithMarks();
    void store();
    void storeNeverEnds();
    void storePacedByItsTiming();
    void storeWithoutCommandRegister();
    void typeRead_data();
    void typeRead();
    void lateAnswers_data();
    void lateAnswers();
    void shortAnswerIsRetried();
    void breakDuringUpload();
    void faults_data();
    void faults();
    void noStationDownload();
};

// The 680 bytes from 0x100 are read as 340 word reads (command 1) at 0x100, 0x102 … 0x100+678. The
// buffer is first filled with 0xEE and marked changed, so the loop shows every cell was
// overwritten with the controller's pattern and its change mark cleared.
void TestOwnEngine::uploadWholeImage() {
    Fx x;
    x.useImage(0x100, 0x100 + 680);
    x.fillController(0, 0x800);
    x.comm().ImageBuffer.fill({0xEE, kTrue16});
    x.serve(&CommState::UploadRequest);
    QVERIFY(!x.comm().UploadRequest);
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());
    const QList<Frame> sent = frames(x.port.written);
    QCOMPARE(sent.size(), 340);
    QCOMPARE(sent.first(), (Frame{1, 0x100, 0}));
    QCOMPARE(sent.last(), (Frame{1, 0x100 + 678, 0}));
    for (int k = 0; k < kImageSize; ++k) {
        QCOMPARE(x.comm().ImageBuffer[std::size_t(k)].CellValue, Fx::pattern(0x100 + k));
        QCOMPARE(x.comm().ImageBuffer[std::size_t(k)].Changed, kFalse16);
    }
    // Progress is loaded, paced, shown and unloaded once, with none of the break or label calls
    // the store makes.
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 6.66666666666667", "show", "unload"}));
}

// The span 0x10..0x17 is seven bytes, and only whole words are read. Three reads cover six bytes,
// and the seventh, at 0x16, is left at 0 in the image.
void TestOwnEngine::oddSpanLeavesTheLastByte() {
    Fx x;
    x.useImage(0x10, 0x17);
    x.fillController(0, 0x40);
    x.serve(&CommState::UploadRequest);
    QVERIFY(x.comm().LastTransferOk);
    QCOMPARE(frames(x.port.written), (QList<Frame>{{1, 0x10, 0}, {1, 0x12, 0}, {1, 0x14, 0}}));
    for (int k = 0; k < 6; ++k)
        QCOMPARE(x.comm().ImageBuffer[std::size_t(k)].CellValue, Fx::pattern(0x10 + k));
    QCOMPARE(x.comm().ImageBuffer[6].CellValue, uint8_t(0));

    // The download neither reads nor writes it either, marked or not.
    x.port.written.clear();
    // A marked parameter on that last byte, with ReadValue preset to 5 to see whether the download
    // touches it.
    x.param(1, 0x16, 3, 0x77, true).ReadValue = 5;
    x.serve(&CommState::DownloadRequest);
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.port.written.isEmpty());
    // The controller byte keeps its filled pattern, so nothing was written there.
    QCOMPARE(x.ctl.byteAt(0x16), Fx::pattern(0x16));
    QCOMPARE(x.station().Params[1].ReadValue, 5); // not taken for written
}

void TestOwnEngine::downloadWithoutMarksSendsNothing() {
    Fx x;
    x.useImage(0, 680);
    // Starts false so the check below shows that an empty download counts as success. The port is
    // still opened once and closed.
    x.comm().LastTransferOk = false;
    x.serve(&CommState::DownloadRequest);
    QVERIFY(!x.comm().DownloadRequest);
    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.port.written.isEmpty());
    QVERIFY(x.messages().isEmpty());
    QCOMPARE(x.port.opens, 1);
    QVERIFY(!x.port.isOpen());
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 6.66666666666667", "show", "unload"}));
}

// Whole words go as they are; a half-marked word is read first and the
// controller's other byte written back with it.
void TestOwnEngine::downloadWritesWordsWithMarks() {
    Fx x;
    // The controller is filled a little wider than the image (0x1F0..0x250), so a stray write just
    // outside it would also show in the byte comparison.
    x.useImage(0x200, 0x240);
    x.fillController(0x1F0, 0x250);
    const QByteArray before = x.ctl.bytes(0x1F0, 0x60);
    x.param(0, 0x204, 1, -2, true);   // both bytes
    x.param(1, 0x210, 3, 0xA1, true); // first byte only
    x.param(2, 0x221, 4, 0xB2, true); // second byte only
    x.param(3, 0x230, 1, 5, false);   // not marked
    x.serve(&CommState::DownloadRequest);

    QVERIFY(x.comm().LastTransferOk);
    QVERIFY(x.messages().isEmpty());
    // The even address holds the word's high byte. The write at 0x210 keeps the controller's byte
    // at 0x211 as its low half, and the one at 0x220 keeps the byte at 0x220 as its high half
    // around the new 0xB2 at 0x221.
    const int controllerLow = Fx::pattern(0x211);
    const int controllerHigh = Fx::pattern(0x220);
    // The value -2 goes out as the 16-bit 0xFFFE in a single write with no read. Each half-marked
    // word costs a read (command 1) and then a write (command 2). The unmarked parameter at 0x230
    // sends nothing.
    QCOMPARE(frames(x.port.written), (QList<Frame>{{2, 0x204, 0xFFFE},
                                                   {1, 0x210, 0},
                                                   {2, 0x210, 0xA100 | controllerLow},
                                                   {1, 0x220, 0},
                                                   {2, 0x220, (controllerHigh << 8) | 0xB2}}));
    // Offsets are counted from 0x1F0: 0x14 and 0x15 are 0x204 and 0x205, 0x20 is 0x210 and 0x31 is
    // 0x221.
    QByteArray expected = before;
    expected[0x14] = char(0xFF);
    expected[0x15] = char(0xFE);
    expected[0x20] = char(0xA1);
    expected[0x31] = char(0xB2);
    QCOMPARE(x.ctl.bytes(0x1F0, 0x60), expected);
    // After a good download every image cell and every parameter's change mark is cleared,
    // including the parameter that was never marked.
    for (const ImageCell& cell : x.comm().ImageBuffer) QCOMPARE(cell.Changed, kFalse16);
    for (int p = 0; p <= 3; ++p) QCOMPARE(x.station().Params[std::size_t(p)].ChangeMark, kFalse16);
}

void TestOwnEngine::store() {
    Fx x;
    // The store writes 0x4000 to the command register, then reads it back until the controller
    // reports it done. storeBusyPolls = 2 makes the first two reads busy.
    x.testCmd(0x0106);
    x.ctl.storeBusyPolls = 2;
    const qint64 t0 = x.f.clock.nowUs();
    x.serve(&CommState::FixRequest);
    QVERIFY(!x.comm().FixRequest);
    const QList<Frame> sent = frames(x.port.written);
    QCOMPARE(sent.first(), (Frame{2, 0x0106, 0x4000}));
    QCOMPARE(sent.size(), 4); // the command, two busy reads, the read that finds it done
    for (int i = 1; i < 4; ++i) QCOMPARE(sent[i], (Frame{1, 0x0106, 0}));
    QCOMPARE(x.ctl.storeCommands, 1);
    // With the classic pacing the whole store takes at least six seconds of virtual time.
    QVERIFY(x.f.clock.nowUs() - t0 >= 6'000'000);
    QVERIFY(x.messages().isEmpty());
    QVERIFY(!x.port.isOpen());
    // Only the store hides the break button and sets a progress label; upload and download show
    // neither call.
    QCOMPARE(x.progress.calls, (QStringList{"load", "pace 100 16.6666666666667", "break hidden",
                                            "label Now Fixing", "show", "unload"}));
}

void TestOwnEngine::storeNeverEnds() {
    Fx x;
    x.testCmd(0x0106);
    // With the controller never finishing, classic timing gives up after the command and 51 status
    // reads and shows M4.
    x.ctl.faults.storeNeverCompletes = true;
    x.serve(&CommState::FixRequest);
    QCOMPARE(x.port.written.size(), 1 + 51);
    QCOMPARE(x.messages(), QStringList{"M4"});
    QVERIFY(!x.port.isOpen());
}

// Another pacing than the classic one is the engine's own: a shorter wait,
// fewer status reads and a pause between them.
void TestOwnEngine::storePacedByItsTiming() {
    LinkTiming timing;
    timing.StoreWaitSeconds = 1.0;
    timing.StorePolls = 4;
    timing.StorePollPauseSeconds = 0.5;
    Fx x(timing);
    x.testCmd(0x0106);
    x.ctl.faults.storeNeverCompletes = true;
    const qint64 t0 = x.f.clock.nowUs();
    x.serve(&CommState::FixRequest);
    // StorePolls = 4 caps the status reads at four. The pause falls only between reads, so four
    // reads take three pauses: 0.5 s + 1.0 s + 1.5 s = 3.0 s in all.
    QCOMPARE(x.port.written.size(), 1 + 4);
    QCOMPARE(x.messages(), QStringList{"M4"});
    // The command and four reads of 100 ms each, the wait and three pauses.
    QCOMPARE(x.f.clock.nowUs() - t0, qint64(5 * 100'000 + 1'000'000 + 3 * 500'000));
}

// No "TEST_CMD" in the table: nothing to store with, said once, nothing sent.
void TestOwnEngine::storeWithoutCommandRegister() {
    Fx x;
    x.param(0, 0x0106, 8, 0, false, "TEST_CMX");
    x.serve(&CommState::FixRequest);
    // M2 is shown a single time, and the request flag is still cleared.
    QCOMPARE(x.messages(), QStringList{"M2"});
    QVERIFY(x.port.written.isEmpty());
    QVERIFY(!x.port.isOpen());
    QVERIFY(!x.comm().FixRequest);
}

void TestOwnEngine::typeRead_data() {
    // Each row gives the controller's identification, whether the read is quiet, the map version
    // expected and the messages shown.
    QTest::addColumn<QString>("identification");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("mapVersion");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("R049") << "R049" << false << "R049" << QStringList{};
    // With no answer the map version is four spaces and M2 is shown. Quiet suppresses only the
    // message.
    QTest::newRow("no answer") << "" << false << "    " << QStringList{"M2"};
    QTest::newRow("no answer, quiet") << "" << true << "    " << QStringList{};
}

void TestOwnEngine::typeRead() {
    QFETCH(QString, identification);
    QFETCH(bool, quiet);
    QFETCH(QString, mapVersion);
    QFETCH(QStringList, messages);
    Fx x;
    x.ctl.identification = identification;
    x.comm().QuietTypeRead = quiet;
    x.serve(&CommState::TypeReadRequest);
    QCOMPARE(x.station().MapVersion.toQString(), mapVersion);
    QCOMPARE(x.messages(), messages);
    QVERIFY(!x.port.isOpen());
    // Without an answer the first word is retried, so the exact frames are compared only for a
    // good read.
    if (identification.isEmpty()) return;
    // The code comes as two words, 0x42 then 0x44, each giving two characters: R0 and 49 in
    // shortAnswerIsRetried.
    QCOMPARE(frames(x.port.written), (QList<Frame>{{1, 0x42, 0}, {1, 0x44, 0}}));
    QCOMPARE(x.port.written[0], test::hex("43 01 00 42 00 00"));
}

void TestOwnEngine::lateAnswers_data() {
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<bool>("ok");
    // Request and answer take about 13 ms at 9600 baud with the turnaround.
    QTest::newRow("in time") << 80 << true;
    QTest::newRow("too late") << 95 << false;
}

// Answers that start after 100 ms count as none and never pass for a later one.
void TestOwnEngine::lateAnswers() {
    QFETCH(int, lateMs);
    QFETCH(bool, ok);
    Fx x;
    // The controller delays the start of every answer by lateMs.
    x.ctl.faults.lateUs = lateMs * 1000;
    x.serve(&CommState::TypeReadRequest);
    QCOMPARE(x.comm().LastTransferOk, ok);
    QCOMPARE(x.station().MapVersion.toQString(), ok ? QString("R049") : QString("    "));
    // A good read is the two word reads. A late one gives up after three attempts at the first
    // word and leaves LastResult 1, the no-answer result.
    QCOMPARE(x.port.written.size(), ok ? 2 : 3);
    QCOMPARE(int(x.engine.link().LastResult), ok ? 0 : 1);
}

// Fewer than four bytes fail the checksum test and are asked for again.
void TestOwnEngine::shortAnswerIsRetried() {
    // Builds the engine directly on a scripted port, without the simulated controller, so each
    // reply is given byte for byte.
    test::Fixture f;
    test::ScriptedPort port(f.clock);
    OwnEngine engine(port, f.clock, f.app.settings);
    port.queueReply(test::hex("82 00 52"));    // "R0" cut short
    // In each good reply the first byte is the sum of the other three: 0x00+0x52+0x30 = 0x82 and
    // 0x00+0x34+0x39 = 0x6D.
    port.queueReply(test::hex("82 00 52 30")); // "R0"
    port.queueReply(test::hex("6D 00 34 39")); // "49"
    QCOMPARE(engine.readTypeCode(f.app.current()).code, QString("R049"));
    QCOMPARE(port.writes.size(), 3);
    // The retry repeats the first request unchanged; the third write then asks for the second
    // word.
    QCOMPARE(port.writes[1].bytes, port.writes[0].bytes);
    // No question was put to the user.
    QVERIFY(f.answers.asked().isEmpty());
    QVERIFY(!port.isOpen());
}

void TestOwnEngine::breakDuringUpload() {
    Fx x;
    x.useImage(0, 680);
    // Presses break after one second of virtual time, long before the upload's 340 reads could
    // finish.
    const auto pressed = x.breakAfterMs(1000);
    x.serve(&CommState::UploadRequest); // OK is the default answer
    QCOMPARE(x.messages(), (QStringList{"M0", "M42"}));
    QVERIFY(!x.comm().LastTransferOk);
    QVERIFY(x.port.written.size() < 20);
    // The break request is reset once it has been handled.
    QVERIFY(!x.comm().BreakRequested);
    QVERIFY(!x.port.isOpen());
}

void TestOwnEngine::faults_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("fault");
    // Four operations meet each of three faults, giving twelve rows, plus two rows where the
    // controller ignores writes. lastResult is the link result expected after the last exchange.
    QTest::addColumn<int>("lastResult"); // -1: no exchange at all
    const QList<std::pair<const char*, int>> faults{{"silent", 1}, {"bad checksum", 2}, {"port missing", -1}};
    for (const char* op : {"upload", "download", "fix", "type read"})
        for (const auto& [fault, result] : faults)
            QTest::addRow("%s, %s", op, fault) << QString(op) << QString(fault) << result;
    QTest::newRow("download, writes ignored") << "download"
                                              << "writes ignored" << 1;
    QTest::newRow("fix, command ignored") << "fix"
                                          << "writes ignored" << 1;
}

void TestOwnEngine::faults() {
    QFETCH(QString, operation);
    QFETCH(QString, fault);
    QFETCH(int, lastResult);
    Fx x;
    x.useImage(0, 0x40);
    x.testCmd(0x30);
    x.param(1, 0x10, 1, 0x1234, true);
    // Only the fault named by the row is switched on. LastTransferOk starts true so that its
    // clearing can be seen.
    x.ctl.faults.silent = fault == "silent";
    x.ctl.faults.badCrc = fault == "bad checksum";
    x.ctl.faults.ignoreWrites = fault == "writes ignored";
    x.port.failOpen = fault == "port missing";
    x.comm().LastTransferOk = true;

    if (operation == "upload") {
        x.serve(&CommState::UploadRequest);
    } else if (operation == "download") {
        x.serve(&CommState::DownloadRequest);
    } else if (operation == "fix") {
        x.serve(&CommState::FixRequest);
    } else {
        x.serve(&CommState::TypeReadRequest);
        // A failed type read leaves the map version as four spaces.
        QCOMPARE(x.station().MapVersion.toQString(), QString("    "));
    }
    // A port that cannot be opened says why, after message 2.
    if (fault == "port missing") {
        QVERIFY(!x.port.errorString().isEmpty());
        QCOMPARE(x.messages(), QStringList{"M2\n" + x.port.errorString()});
    } else {
        QCOMPARE(x.messages(), QStringList{"M2"});
    }
    if (operation != "fix") QVERIFY(!x.comm().LastTransferOk);
    QVERIFY(!x.port.isOpen());
    // CommBusy is cleared on every one of these failure paths.
    QVERIFY(!x.comm().CommBusy);
    // Without a port nothing is written. In every other case the first exchange is tried three
    // times and the operation stops there, whatever its kind.
    if (lastResult < 0) {
        QVERIFY(x.port.written.isEmpty());
    } else {
        QCOMPARE(int(x.engine.link().LastResult), lastResult);
        QCOMPARE(x.port.written.size(), 3);
    }
}

// The multi-station download is MODBUS only: its request is left alone.
void TestOwnEngine::noStationDownload() {
    Fx x;
    x.comm().StationDownloadRequest = true;
    // One dispatcher pass. The own engine leaves the station download request set and never opens
    // the port.
    x.dispatcher.tick();
    QVERIFY(x.comm().StationDownloadRequest);
    QVERIFY(x.port.written.isEmpty());
    QCOMPARE(x.port.opens, 0);
}

QTEST_GUILESS_MAIN(TestOwnEngine)
#include "tst_ownengine.moc"
