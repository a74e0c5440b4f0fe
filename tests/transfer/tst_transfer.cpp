/*
 * Exercises the transfer layer between the parameter editor and a controller: decoding a raw
 * uploaded image into parameter records, and whole upload, download, store and close-editor
 * commands. Decoding tests build a station by hand with ImageFixture, fill the image buffer and
 * call DecodeUploadedImage directly. The command tests use TransferFixture, which pairs the
 * application with a simulated controller, a headless editor form, queued dialog answers and a
 * progress recorder. A typical command test connects and uploads with UploadAll, so the editor
 * starts from the controller's values. It then edits controls, runs DownloadCommand, FixParameters
 * or CloseEditorCommand, and compares the controller's bytes, the asked message keys and the
 * change marks.
 */
#include "TransferFixture.h"

#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "editor/ParameterSetForm.h"
#include "transfer/Transfer.h"
#include "values/Codec.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace wnk;
using namespace wnk::editor;
using test::TransferFixture;

namespace {

// A station of a few parameters over an image of span bytes from 100.
struct ImageFixture {
    // Sets an exclusive image window from 100 to 100 + span. With the default 40, bytes 100..139
    // count as transferred and 140 does not, which the boundary rows of decodeValue rely on.
    explicit ImageFixture(int span = 40) {
        s().ImageStart = 100;
        s().ImageEnd = 100 + span;
    }
    // Returns the application's current station by reference, so changes made through it are what
    // DecodeUploadedImage sees.
    StationRecord& s() { return f.app.current(); }
    // Fills parameter slot p with an address, data type and name, and returns it by reference so a
    // test can seed its Value afterwards. The names PILC_CODE+0 and SERIAL_NO route bytes into
    // TypeCode and SerialNo, as decodeTexts shows.
    ParamRecord& param(int p, int address, int dataType, const char* name = "") {
        ParamRecord& r = s().Params[static_cast<std::size_t>(p)];
        r.Address = address;
        r.DataType = static_cast<uint8_t>(dataType);
        r.Name = name;
        // Keeps slot p inside the range up to LastIndex. Adding slot 1 after slot 4 leaves
        // LastIndex at 4.
        if (s().LastIndex < p) s().LastIndex = static_cast<int16_t>(p);
        return r;
    }
    // Writes bytes into the buffer cell for address, offset by the image start 100, so put(110,
    // ...) fills cells 10 and 11. ImageStart and ImageEnd are untouched, so bytes put at or past
    // ImageEnd sit in the buffer without counting as transferred.
    void put(int address, const QByteArray& bytes) {
        for (int i = 0; i < bytes.size(); ++i)
            f.app.comm.ImageBuffer[static_cast<std::size_t>(address - 100 + i)].CellValue =
                static_cast<uint8_t>(bytes[i]);
    }
    // Holds the application and its communication buffer; each ImageFixture has its own.
    test::Fixture f;
};

// Lines of the limit report (" *\"..." lines) in a question.
int ReportLines(const QString& text) {
    // Splits the question on CRLF and counts each line that opens with a space, an asterisk and a
    // double quote as one value beyond its limit. The report in limitedValues gives 2.
    int n = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral(" *\""))) ++n;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test function. A slot with a _data partner runs once per row
// that partner adds.
class TestTransfer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodeValue_data();
    void decodeValue();
    void decodeOddSpanOwnProtocol();
    void decodeTexts();
    void decodeTextsNeverLeaveTheImage_data();
    void decodeTextsNeverLeaveTheImage();

    void wholeJob_data();
    void wholeJob();
    void uploadCancelledOrFailed();
    void downloadCancelled();
    void failedDownloadKeepsTheEdits_data();
    void failedDownloadKeepsTheEdits();
    void limitedValues_data();
    void limitedValues();
    void limitedHourBoxIsWrittenLimited();
    void limitedListIsWrittenLimited_data();
    void limitedListIsWrittenLimited();
    void linkSettingsAreNeverWritten_data();
    void linkSettingsAreNeverWritten();
    void uploadedWordsShowWhole();
    void fixAsksNothing();
    void closeEditor_data();
    void closeEditor();
};

// ---------------------------------------------------------------- decoding

void TestTransfer::decodeValue_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expected"); // -99999: left as it was
    // Words are read high byte first: 0xFF then 0x38 is 0xFF38. Type 2 reads it as signed, 65336 -
    // 65536 = -200; type 8 keeps 65336.
    QTest::newRow("signed word") << 110 << 2 << QByteArray("\xFF\x38", 2) << -200;
    QTest::newRow("signed word, highest") << 110 << 0 << QByteArray("\x7F\xFF", 2) << 32767;
    QTest::newRow("unsigned word (8)") << 110 << 8 << QByteArray("\xFF\x38", 2) << 65336;
    QTest::newRow("one byte (3)") << 110 << 3 << QByteArray("\xC8", 1) << 200;
    // Types 3, 4 and 10 read one byte. With type 4 the second byte 0x01 is ignored, and 0xC8 gives
    // 200.
    QTest::newRow("one byte (4)") << 110 << 4 << QByteArray("\xC8\x01", 2) << 200;
    QTest::newRow("one byte (10)") << 110 << 10 << QByteArray("\xFF", 1) << 255;
    // Address 100 is cell 0 of the buffer: 0x01 then 0x02 gives 1 * 256 + 2 = 258.
    QTest::newRow("at ImageStart") << 100 << 2 << QByteArray("\x01\x02", 2) << 258;
    // No bytes are put, and the sentinel -99999 must survive because 99 lies before ImageStart.
    QTest::newRow("below ImageStart") << 99 << 3 << QByteArray() << -99999;
    // 139 is the last transferred byte of the default 40-byte span. A word at 138 uses 138 and
    // 139, so both rows decode.
    QTest::newRow("last byte of the span") << 139 << 3 << QByteArray("\x07", 1) << 7;
    QTest::newRow("word on the last two bytes") << 138 << 2 << QByteArray("\x01\x02", 2) << 258;
    // Bytes at ImageEnd were never transferred, whatever the buffer's cell holds.
    QTest::newRow("at ImageEnd") << 140 << 3 << QByteArray("\x07", 1) << -99999;
    // A word at 139 needs 140 as its second byte, which equals ImageEnd. The whole value is
    // therefore left as it was rather than half-decoded.
    QTest::newRow("second byte at ImageEnd") << 139 << 2 << QByteArray("\x01\x02", 2) << -99999;
    QTest::newRow("after ImageEnd") << 141 << 3 << QByteArray("\x07", 1) << -99999;
}

// Puts one parameter in slot 3 and seeds both Value and ReadValue with -99999, then writes the
// row's bytes and decodes. A decoded value updates both fields; a skipped one leaves both at the
// sentinel.
void TestTransfer::decodeValue() {
    QFETCH(int, address);
    QFETCH(int, dataType);
    QFETCH(QByteArray, bytes);
    QFETCH(int, expected);
    ImageFixture x;
    ParamRecord& p = x.param(3, address, dataType);
    p.Value = p.ReadValue = -99999;
    // Empty bytes leave the buffer untouched. This is the row whose address lies below the image,
    // where put would index before cell 0.
    if (!bytes.isEmpty()) x.put(address, bytes);
    DecodeUploadedImage(x.f.app.transferContext());
    QCOMPARE(p.ReadValue, expected);
    QCOMPARE(p.Value, expected);
}

// The own protocol moves whole words: the last byte of an odd span never
// arrives, and a value on it keeps its value.
void TestTransfer::decodeOddSpanOwnProtocol() {
    // Span 41 gives ImageEnd 141, so address 140 lies inside the window. In own-protocol mode it
    // is the odd byte after the twenty whole words 100..139.
    ImageFixture x(41);
    x.f.app.settings.ModbusMode = false;
    ParamRecord& last = x.param(0, 140, 3);
    ParamRecord& before = x.param(1, 139, 3);
    last.Value = last.ReadValue = before.Value = before.ReadValue = -99999;
    // Both bytes sit in the buffer; only the mode decides whether byte 140 counts.
    x.put(139, QByteArray("\x05\x07", 2));
    DecodeUploadedImage(x.f.app.transferContext());
    QCOMPARE(before.Value, 5);
    QCOMPARE(last.Value, -99999);
    QCOMPARE(last.ReadValue, -99999);
    // Over MODBUS the same span carries it.
    x.f.app.settings.ModbusMode = true;
    // Decoding the same buffer again in MODBUS mode accepts byte 140, turning last from -99999
    // into 7 while before keeps 5.
    DecodeUploadedImage(x.f.app.transferContext());
    QCOMPARE(last.Value, 7);
}

void TestTransfer::decodeTexts() {
    ImageFixture x(60);
    // Type 15 with these names makes the decoder copy texts instead of numbers: 20 bytes from 100
    // for the type code, and the serial number from 120.
    x.param(0, 100, 15, "PILC_CODE+0");
    x.param(1, 120, 15, "SERIAL_NO");
    x.put(100, "ABCDEFGHIJKLMNOPQRST");
    x.put(120, "S12345678");
    DecodeUploadedImage(x.f.app.transferContext());
    // The 20 type-code characters come back split 7, 5 and 8 with dashes between them. The serial
    // number's nine characters come back with one trailing space.
    QCOMPARE(x.s().TypeCode.toQString(), QStringLiteral("ABCDEFG-HIJKL-MNOPQRST"));
    QCOMPARE(x.s().SerialNo.toQString(), QStringLiteral("S12345678 "));
}

void TestTransfer::decodeTextsNeverLeaveTheImage_data() {
    QTest::addColumn<int>("typeAddress"); // 0: the name is missing
    QTest::addColumn<int>("serialAddress");
    QTest::newRow("names missing") << 0 << 0;
    // In each out-of-buffer row the text's last byte lands at 100 + kImageSize, one past the
    // buffer's last cell. That is 20 type-code bytes from kImageSize - 19 above 100, or 9 serial
    // bytes from kImageSize - 8.
    QTest::newRow("type code beyond the buffer") << 100 + kImageSize - 19 << 120;
    QTest::newRow("serial number beyond the buffer") << 100 << 100 + kImageSize - 8;
    // Addresses 50 and 60 lie below ImageStart, so both texts must keep their previous contents.
    QTest::newRow("addresses below the image") << 50 << 60;
}

void TestTransfer::decodeTextsNeverLeaveTheImage() {
    QFETCH(int, typeAddress);
    QFETCH(int, serialAddress);
    // Span larger than the buffer: the decoder still reads only inside it.
    ImageFixture x(2000);
    x.param(0, 130, 2, "OTHER");
    if (typeAddress) x.param(1, typeAddress, 15, "PILC_CODE+0");
    if (serialAddress) x.param(2, serialAddress, 15, "SERIAL_NO");
    // Fills every buffer cell with 'x'. Any text read inside the buffer decodes to x's, and
    // anything still showing previous or old was not read.
    x.put(100, QByteArray(kImageSize, 'x'));
    x.s().TypeCode = "previous";
    x.s().SerialNo = "old";
    DecodeUploadedImage(x.f.app.transferContext());
    // Mirrors the bounds the decoder must honour: a text is read only if all its 20 or 9 bytes lie
    // from 100 to 100 + kImageSize. typeAddress 0 fails the first test.
    const bool typeInside = typeAddress >= 100 && typeAddress + 20 <= 100 + kImageSize;
    const bool serialInside = serialAddress >= 100 && serialAddress + 9 <= 100 + kImageSize;
    QCOMPARE(x.s().TypeCode.trimmedQString(), typeInside ? "xxxxxxx-xxxxx-xxxxxxxx" : "previous");
    QCOMPARE(x.s().SerialNo.trimmedQString(), serialInside ? "xxxxxxxxx" : "old");
    // A value whose second byte would lie past the buffer keeps its value.
    ParamRecord& edge = x.param(4, 100 + kImageSize - 1, 2, "EDGE");
    edge.Value = 5;
    DecodeUploadedImage(x.f.app.transferContext());
    QCOMPARE(edge.Value, 5);
}

// ---------------------------------------------------------------- the whole job

void TestTransfer::wholeJob_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

// Runs upload, edits, download, a repeated store through FixParameters and closing, once per
// protocol. At each step it checks what the controller holds, what was asked and which rows carry
// change marks.
void TestTransfer::wholeJob() {
    QFETCH(bool, modbus);
    TransferFixture t(modbus);
    // The controller's set differs from the factory set in a few places.
    t.setControllerValue("PASS", 4321);
    t.setControllerValue(":::I", 123);
    t.setControllerValue(":REV", 2);
    t.setControllerValue("TM1R", 75);
    QVERIFY(t.connect());

    // Upload: every value and text as the controller holds it, no change marks.
    UploadAll(t.app().transferContext(), t.form);
    // An upload asks exactly one question, and its key depends on the protocol.
    QCOMPARE(t.asked(), QStringList{modbus ? "M22" : "M21"});
    const StationRecord& s = t.station();
    // DataState becomes kTrue16 after a successful upload; the failed upload in
    // uploadCancelledOrFailed leaves kFalse16.
    QCOMPARE(s.DataState, kTrue16);
    for (int p = 0; p < s.paramLimit(); ++p) {
        const ParamRecord& r = s.Params[static_cast<std::size_t>(p)];
        // Parameters whose bytes do not lie wholly inside the uploaded image are skipped, since
        // the decoder leaves them alone.
        if (!ImageHolds(s, r.Address, StorageBytes(r.DataType))) continue;
        QCOMPARE(r.ReadValue, t.controllerValue(r));
        QCOMPARE(r.Value, r.ReadValue);
    }
    for (int k = 0; k < t.form.count(ControlArray::Text1); ++k) {
        const ControlRef c{ControlArray::Text1, k};
        if (!t.form.exists(c)) continue;
        const int p = FindParamByCode(s, t.form.tag(c).toLatin1().constData());
        // Every Text1 box bound to a known code must show exactly FormatParamValue of its
        // parameter.
        if (IsParamIndex(s, p)) QCOMPARE(t.form.text(c), FormatParamValue(t.app().current(), p));
    }
    QCOMPARE(t.form.text(t.text("PASS")), QStringLiteral("4321"));
    QCOMPARE(t.form.listIndex(t.list(":REV")), 2);
    // TM1R splits across an hours box and a minutes box: 75 gives 75 / 60 = 1 and 75 % 60 = 15.
    QCOMPARE(t.form.text(t.hours("TM1R")), QStringLiteral("1"));
    QCOMPARE(t.form.text(t.minutes("TM1R")), QStringLiteral("15"));
    for (int k = 0; k < t.form.count(ControlArray::ChangMark); ++k)
        QVERIFY(!t.form.isVisible({ControlArray::ChangMark, k}));
    QCOMPARE(s.TypeCode.toQString(), QStringLiteral("WNK1234-ABCDE-12345678"));
    QCOMPARE(s.SerialNo.toQString(), QStringLiteral("S00012345 "));
    // After the command the window is enabled again and the wait-cursor count is back to 0.
    QVERIFY(t.hooks.enabled);
    QCOMPARE(t.hooks.waitCursor, 0);

    // Edits on several pages, and the link parameters as a loaded file may set them.
    t.f.answers.clear();
    // Each type, choose and click goes through the form, so PASS's row is marked afterwards as the
    // check after loading the file shows.
    t.type(t.text("PASS"), "2468"); // page 0
    t.type(t.text(":::I"), "300");  // page 2
    t.choose(t.list(":REV"), 4);    // page 2
    t.click(t.on(":PMV"));          // page 2
    t.type(t.hours("TM1R"), "2");   // page 4
    t.type(t.minutes("TM1R"), "5"); //
    t.choose(t.list("CONT"), 1);    // page 12
    // Page 9's link settings (disabled in MODBUS mode) from a parameter file.
    const QString file = t.f.writeFile("link.wnk", "\"STNO\",\"7\"\r\n\":COM\",3\r\n");
    editor::LoadParameterSet(t.app().editorContext(), t.form, [&](const FileNameRequest&) { return file; });
    QCOMPARE(t.form.text(t.text("STNO")), QStringLiteral("7"));
    QVERIFY(t.asked().isEmpty());
    QVERIFY(t.form.isVisible({ControlArray::ChangMark, t.find(ControlArray::Block1Para, "PASS").index}));

    // Snapshots the controller's first 2048 bytes and the store count, so the download's effect
    // can be measured as a difference.
    const QByteArray before = t.ctl.bytes(0, 2048);
    const int stores = t.ctl.storeCommands;
    t.progress.clear();
    // The download asks one question, returns kAnswerOk and is followed by exactly one more store
    // command. DownloadActive is cleared afterwards.
    const int result = DownloadCommand(t.app().transferContext(), &t.form, t.progress);
    QCOMPARE(result, kAnswerOk);
    QCOMPARE(t.asked(), QStringList{"M45"});
    QCOMPARE(t.ctl.storeCommands, stores + 1); // the store followed
    QVERIFY(!t.app().editor.DownloadActive);
    // The progress window is loaded first, its label set to the writing text, and it is shown
    // disabled and topmost. Afterwards the editor is not topmost and focus is the last hook call.
    QCOMPARE(t.progress.calls.first(), QStringLiteral("load"));
    QCOMPARE(t.progress.calls.at(1), "label " + kWritingToRamText);
    QCOMPARE(t.progress.shownDisabled.first(), true);
    QCOMPARE(t.progress.shownTopmost.first(), true);
    QVERIFY(!t.hooks.topmost);
    QVERIFY(t.hooks.enabled);
    QCOMPARE(t.hooks.waitCursor, 0);
    QCOMPARE(t.hooks.log.last(), QStringLiteral("focus"));

    // The controller holds the new values; every other byte is as it was (in
    // MODBUS mode the station number and the line settings too).
    struct Expect {
        const char* code;
        int32_t value;
    };
    // TM1R's 2 h 5 m is written as 2 * 60 + 5 = 125. The :PMV click writes 1, and CONT's list
    // index 1 is written as 1.
    QList<Expect> written = {{"PASS", 2468}, {":::I", 300}, {":REV", 4},
                             {":PMV", 1},    {"TM1R", 125}, {"CONT", 1}};
    // Only the own protocol writes STNO and :COM. In MODBUS mode they stay out of the written
    // list, so their bytes must match the snapshot.
    if (!modbus) written += QList<Expect>{{"STNO", 7}, {":COM", 3}};
    QByteArray expected = before;
    for (const Expect& e : written) {
        const ParamRecord& p = t.param(e.code);
        QCOMPARE(t.controllerValue(p), e.value);
        const int n = StorageBytes(p.DataType);
        // Copies each written value's StorageBytes(DataType) bytes at its address from the
        // controller into the expected image. Any other changed byte then fails the comparison
        // after the loop.
        expected.replace(p.Address, n, t.ctl.bytes(p.Address, n));
    }
    QCOMPARE(t.ctl.bytes(0, 2048), expected);
    // The station number ends as the file's 7 only over the own protocol; over MODBUS the
    // controller keeps 1.
    QCOMPARE(t.controllerValue(t.param("STNO")), modbus ? 1 : 7);
    // Marks: only the link rows that MODBUS did not send still show theirs.
    QStringList marked;
    for (int k = 0; k < t.form.count(ControlArray::ChangMark); ++k)
        if (t.form.exists({ControlArray::ChangMark, k}) && t.form.isVisible({ControlArray::ChangMark, k}))
            marked << t.form.tag({ControlArray::Block1Para, k});
    // Marks are paired by row index, ChangMark k with Block1Para k for the tag. After a MODBUS
    // download only STNO and :COM are still marked; after an own-protocol one none are.
    QCOMPARE(marked, modbus ? (QStringList{"STNO", ":COM"}) : QStringList{});

    // Fix: the store again, without a question.
    t.f.answers.clear();
    // FixParameters with false sends the store again without asking, raising the store count to
    // two past the snapshot.
    FixParameters(t.app().transferContext(), false, t.form, t.progress);
    QVERIFY(t.asked().isEmpty());
    QCOMPARE(t.ctl.storeCommands, stores + 2);

    // Closing the editor: everything that can be written was. In MODBUS mode the
    // link parameters still differ, but their controls are disabled and never
    // marked: no question, and they are discarded.
    t.f.answers.clear();
    // CloseEditorCommand returns true when the editor closes. No question is asked here, and
    // afterwards every mark is cleared and every Value equals ReadValue; in MODBUS mode that
    // discards STNO and :COM.
    QVERIFY(CloseEditorCommand(t.app().transferContext(), &t.form, t.progress));
    QCOMPARE(t.asked(), QStringList{});
    for (int p = 0; p < s.paramLimit(); ++p) {
        QCOMPARE(s.Params[static_cast<std::size_t>(p)].ChangeMark, kFalse16);
        QCOMPARE(s.Params[static_cast<std::size_t>(p)].Value,
                 s.Params[static_cast<std::size_t>(p)].ReadValue);
    }
}

// A cancelled upload, then one over a silent line. Neither may leave the station half-updated.
void TestTransfer::uploadCancelledOrFailed() {
    TransferFixture t(true);
    QVERIFY(t.connect());
    const int32_t value = t.param(":::I").Value;
    // DataState is forced to kTrue16 so a cancel, which keeps it, can be told apart from a
    // failure, which sets kFalse16.
    t.station().DataState = kTrue16;

    t.f.answers.queue(kAnswerCancel);
    UploadAll(t.app().transferContext(), t.form);
    QCOMPARE(t.station().DataState, kTrue16); // a cancel changes nothing
    // The first question is answered Cancel, so only the identification request reached the
    // controller.
    QCOMPARE(t.ctl.requests, 1);              // the identification only

    t.f.answers.clear();
    t.ctl.faults.silent = true;
    t.setControllerValue(":::I", value + 1);
    UploadAll(t.app().transferContext(), t.form);
    QCOMPARE(t.asked(), (QStringList{"M22", "M2"}));
    QVERIFY(t.f.answers.asked().last().detail.isEmpty()); // an upload writes nothing
    QCOMPARE(t.station().DataState, kFalse16);
    QCOMPARE(t.param(":::I").Value, value);
    QVERIFY(t.hooks.enabled);
    QCOMPARE(t.hooks.waitCursor, 0);
}

void TestTransfer::downloadCancelled() {
    TransferFixture t(true);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    t.type(t.text(":::I"), "300");
    t.f.answers.clear();
    t.f.answers.queue(kAnswerCancel);
    const QByteArray before = t.ctl.bytes(0, 2048);
    t.progress.clear();
    // Cancel yields kDownloadCancelled and the controller's bytes equal the snapshot.
    QCOMPARE(DownloadCommand(t.app().transferContext(), &t.form, t.progress), kDownloadCancelled);
    QCOMPARE(t.asked(), QStringList{"M45"});
    QCOMPARE(t.ctl.bytes(0, 2048), before);
    QVERIFY(t.hooks.enabled);
    // No progress window stays behind.
    QCOMPARE(t.progress.calls.last(), QStringLiteral("unload"));
    QVERIFY(!t.progress.calls.contains("show"));

    // The command does nothing for a window that is not the parameter editor.
    HeadlessSurface other(TheEditorLayout(), QStringLiteral("frmDocument"));
    t.f.answers.clear();
    QCOMPARE(DownloadCommand(t.app().transferContext(), &other, t.progress), kDownloadCancelled);
    QCOMPARE(DownloadCommand(t.app().transferContext(), nullptr, t.progress), kDownloadCancelled);
    QVERIFY(t.asked().isEmpty());
}

// Each row gives a fault, the message key expected last, and whether PASS, in the first block,
// reached the controller before the failure.
void TestTransfer::failedDownloadKeepsTheEdits_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("firstBlockWritten"); // PASS reached the controller before the end
    QTest::newRow("silent line") << true << "silent"
                                 << "M2" << false;
    QTest::newRow("writes unanswered") << true << "ignoreWrites"
                                       << "M2" << false;
    QTest::newRow("line lost after the first block") << true << "lostAfterWrite"
                                                     << "M2" << true;
    QTest::newRow("Break after the first block") << true << "break"
                                                 << "M42" << true;
    QTest::newRow("own protocol, Break after the first word") << false << "break"
                                                              << "M42" << true;
}

// Edits PASS and :::I, then injects a line fault or a Break during the download. Only the first
// edit may reach the controller, nothing is stored, and both edits stay marked. Closing and a
// later download then handle them as the answers decide.
void TestTransfer::failedDownloadKeepsTheEdits() {
    QFETCH(bool, modbus);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, firstBlockWritten);
    TransferFixture t(modbus);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    // PASS lies in the first block written, :::I after it.
    t.type(t.text("PASS"), "1357");
    t.type(t.text(":::I"), "300");
    t.f.answers.clear();
    // silent and ignoreWrites act from the start, so not even PASS arrives. break and
    // lostAfterWrite are set off by the watch below.
    t.ctl.faults.silent = fault == "silent";
    t.ctl.faults.ignoreWrites = fault == "ignoreWrites";
    // Acts once, when the controller holds the first edit.
    bool acted = false;
    // Timer on the fixture's clock. The first time the controller holds 1357 for PASS, it sets
    // BreakRequested or silences the line; acted keeps it from acting twice.
    const auto watch = t.f.clock.createTimer([&] {
        if (acted || t.controllerValue(t.param("PASS")) != 1357) return;
        acted = true;
        if (fault == "break") t.app().comm.BreakRequested = true; // the Break button
        if (fault == "lostAfterWrite") t.ctl.faults.silent = true;
    });
    // The watch runs at interval 1 only for the span of DownloadCommand and is set to 0 once it
    // returns.
    watch->setInterval(1);

    DownloadCommand(t.app().transferContext(), &t.form, t.progress);
    watch->setInterval(0);
    QStringList expected{"M45"};
    // A Break adds one more question before the failure message, so the keys run M45, M0, then the
    // row's message.
    if (fault == "break") expected << "M0";
    expected << message;
    QCOMPARE(t.asked(), expected);
    // The failure says that the controller may hold part of the values.
    QCOMPARE(t.f.answers.asked().last().detail, kPartlyWrittenNote);
    // No store command follows a failed download.
    QCOMPARE(t.ctl.storeCommands, 0);
    // PASS is 0 on the controller unless the first block arrived. :::I, written after it, keeps
    // its uploaded 240 in every row.
    QCOMPARE(t.controllerValue(t.param("PASS")), firstBlockWritten ? 1357 : 0);
    QCOMPARE(t.controllerValue(t.param(":::I")), 240);
    // The edits stay what they were: values the controller is not known to hold,
    // marked in the editor as before the download.
    QCOMPARE(t.station().DataState, kTrue16);
    QCOMPARE(t.param(":::I").ReadValue, 240);
    QCOMPARE(t.param(":::I").Value, 300);
    // PASS's ReadValue stays 0 even when 1357 reached the controller, since a failed download
    // records no value as read.
    QCOMPARE(t.param("PASS").ReadValue, 0);
    QVERIFY(t.form.isVisible({ControlArray::ChangMark, t.find(ControlArray::Block1Para, ":::I").index}));
    QVERIFY(t.form.isVisible({ControlArray::ChangMark, t.find(ControlArray::Block1Para, "PASS").index}));
    QVERIFY(!t.hooks.topmost);
    QVERIFY(t.hooks.enabled);
    QCOMPARE(t.hooks.waitCursor, 0);

    // Closing the editor asks about them; Cancel keeps them, No discards them.
    t.ctl.faults = {};
    t.f.answers.clear();
    t.f.answers.queue(kAnswerCancel);
    QVERIFY(!CloseEditorCommand(t.app().transferContext(), &t.form, t.progress));
    QCOMPARE(t.asked(), QStringList{kOverwriteQuestion});
    t.f.answers.queue(kAnswerNo);
    QVERIFY(CloseEditorCommand(t.app().transferContext(), &t.form, t.progress));
    QCOMPARE(t.param(":::I").Value, 240);

    // A later download writes the new edit and leaves the discarded one alone.
    editor::ActivateEditor(t.app().editorContext(), t.form);
    t.type(t.text(":TC1"), "30");
    t.f.answers.clear();
    DownloadCommand(t.app().transferContext(), &t.form, t.progress);
    QCOMPARE(t.asked(), QStringList{"M45"});
    QCOMPARE(t.controllerValue(t.param(":TC1")), 30);
    QCOMPARE(t.controllerValue(t.param(":::I")), 240);
}

void TestTransfer::limitedValues_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes writes the limited values") << kAnswerYes;
    QTest::newRow("No writes nothing") << kAnswerNo;
}

// Two boxes hold texts beyond their limits. A report lists them, and the row's answer decides
// whether the limited values are written.
void TestTransfer::limitedValues() {
    QFETCH(int, answer);
    TransferFixture t(true);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    // Texts as a loaded file leaves them in the boxes: two beyond their limits.
    t.form.setText(t.text("PASS"), "1111");
    t.form.setText(t.text(":::I"), "5000"); // 0 .. 3600
    t.form.setText(t.text(":TC1"), "500");  // 1 .. 120
    t.f.answers.clear();
    // Ok answers the download question; the row's answer goes to the limit report that follows.
    t.f.answers.queue(kAnswerOk);
    t.f.answers.queue(answer);
    const QByteArray before = t.ctl.bytes(0, 2048);
    const int result = DownloadCommand(t.app().transferContext(), &t.form, t.progress);

    const QStringList asked = t.asked();
    QCOMPARE(asked.first(), QStringLiteral("M45"));
    const QString report = asked.at(1);
    // The report is one text: a header key and CRLF, one such line per value out of range, an
    // empty line and a closing key. It offers Yes and No.
    QVERIFY(report.startsWith(QStringLiteral("M7\r\n")));
    QCOMPARE(ReportLines(report), 2);
    QVERIFY(report.contains(QStringLiteral(" *\"IM8\r\n")));
    QVERIFY(report.contains(QStringLiteral(" *\"TC1M8\r\n")));
    QVERIFY(report.endsWith(QStringLiteral("\r\n\r\nM9")));
    QCOMPARE(t.f.answers.asked().at(1).buttons, Buttons::YesNo);
    if (answer == kAnswerNo) {
        // No cancels the download: a third message follows, nothing is written or stored, and
        // lastCommand.limitedRefused is set.
        QCOMPARE(asked, (QStringList{"M45", report, "M42"}));
        QCOMPARE(result, kDownloadCancelled);
        QCOMPARE(t.ctl.bytes(0, 2048), before);
        QCOMPARE(t.ctl.storeCommands, 0);
        QVERIFY(t.app().transferContext().lastCommand.limitedRefused);
    } else {
        QVERIFY(!t.app().transferContext().lastCommand.limitedRefused);
        // Yes writes every value, the two limited to their bounds (5000 to 3600, 500 to 120), with
        // no further question. The box then shows 3600.
        QCOMPARE(asked.size(), 2); // the limited values are taken without a question
        QCOMPARE(result, kAnswerOk);
        QCOMPARE(t.controllerValue(t.param(":::I")), 3600);
        QCOMPARE(t.controllerValue(t.param(":TC1")), 120);
        QCOMPARE(t.controllerValue(t.param("PASS")), 1111);
        QCOMPARE(t.form.text(t.text(":::I")), QStringLiteral("3600"));
        QCOMPARE(t.ctl.storeCommands, 1);
    }
    QVERIFY(t.hooks.enabled);
}

void TestTransfer::limitedHourBoxIsWrittenLimited() {
    TransferFixture t(true);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    // TM1R takes 0 .. 5999: 99 h 99 m is beyond it.
    t.form.setText(t.hours("TM1R"), "99");
    t.form.setText(t.minutes("TM1R"), "99");
    t.f.answers.clear();
    DownloadCommand(t.app().transferContext(), &t.form, t.progress);
    QCOMPARE(ReportLines(t.asked().at(1)), 1);
    QCOMPARE(t.controllerValue(t.param("TM1R")), 5999);
    QCOMPARE(t.form.text(t.hours("TM1R")), QStringLiteral("99"));
    QCOMPARE(t.form.text(t.minutes("TM1R")), QStringLiteral("59"));
    QCOMPARE(t.param("TM1R").Value, 5999);
}

// Own protocol: ":COM" takes 0..5 of its eight entries; a file chose the eighth.
void TestTransfer::limitedListIsWrittenLimited_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes writes the limited value") << kAnswerYes;
    QTest::newRow("No writes nothing") << kAnswerNo;
}

// Like limitedValues but for a list. The file picks entry 7, and the limit applies to the list
// index.
void TestTransfer::limitedListIsWrittenLimited() {
    QFETCH(int, answer);
    TransferFixture t(false);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    const QString file = t.f.writeFile("com.wnk", "\":COM\",7\r\n\"PASS\",\"1234\"\r\n");
    editor::LoadParameterSet(t.app().editorContext(), t.form, [&](const FileNameRequest&) { return file; });
    // The list shows index 7 before the download, so the loaded entry is not limited at load time.
    QCOMPARE(t.form.listIndex(t.list(":COM")), 7);
    t.f.answers.clear();
    t.f.answers.queue(kAnswerOk);
    t.f.answers.queue(answer);
    const QByteArray before = t.ctl.bytes(0, 2048);
    const int result = DownloadCommand(t.app().transferContext(), &t.form, t.progress);

    const QStringList asked = t.asked();
    // Yes leaves two questions; No adds the failure message as a third.
    QCOMPARE(asked.size(), answer == kAnswerYes ? 2 : 3);
    QCOMPARE(ReportLines(asked.at(1)), 1);
    QVERIFY(asked.at(1).contains(QStringLiteral(" *\"CoMM8\r\n")));
    if (answer == kAnswerNo) {
        QCOMPARE(asked.at(2), QStringLiteral("M42"));
        QCOMPARE(result, kDownloadCancelled);
        QCOMPARE(t.ctl.bytes(0, 2048), before);
        QCOMPARE(t.ctl.storeCommands, 0);
        QVERIFY(t.app().transferContext().lastCommand.limitedRefused);
    } else {
        QVERIFY(!t.app().transferContext().lastCommand.limitedRefused);
        QCOMPARE(result, kAnswerOk);
        // Yes writes 5, the top of 0..5, and moves the list to index 5.
        QCOMPARE(t.controllerValue(t.param(":COM")), 5);
        QCOMPARE(t.form.listIndex(t.list(":COM")), 5);
        QCOMPARE(t.controllerValue(t.param("PASS")), 1234);
        QCOMPARE(t.ctl.storeCommands, 1);
    }
}

// In MODBUS mode the station number (address 758) and the protocol selector
// (760) are never written, whatever the file or the controller says; the other
// changes are.
void TestTransfer::linkSettingsAreNeverWritten_data() {
    QTest::addColumn<QByteArray>("stationRecord"); // empty: the file has none
    QTest::addColumn<int>("uploaded");             // the controller's station-number word
    // Rows cover a large, zero, empty and ordinary station number from a file, plus one where only
    // the upload set the value -29.
    QTest::newRow("file: 300") << QByteArray("\"STNO\",\"300\"\r\n") << 1;
    QTest::newRow("file: 0") << QByteArray("\"STNO\",\"0\"\r\n") << 1;
    QTest::newRow("file: empty") << QByteArray("\"STNO\",\"\"\r\n") << 1;
    QTest::newRow("file: 7") << QByteArray("\"STNO\",\"7\"\r\n") << 1;
    QTest::newRow("upload: -29") << QByteArray() << -29;
}

// Loads a file that may change STNO, clears PCOL and :SCC, and sets PASS. Only PASS may reach the
// controller.
void TestTransfer::linkSettingsAreNeverWritten() {
    QFETCH(QByteArray, stationRecord);
    QFETCH(int, uploaded);
    TransferFixture t(true);
    // Writes the row's station number into the controller before connecting, so the upload shows
    // it in the STNO box.
    t.setControllerValue("STNO", uploaded);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    QCOMPARE(t.form.text(t.text("STNO")), QString::number(uploaded));
    const QString file = t.f.writeFile(
        "link.wnk", stationRecord + "\"PCOL\",#FALSE#\r\n\":SCC\",#FALSE#\r\n\"PASS\",\"2468\"\r\n");
    editor::LoadParameterSet(t.app().editorContext(), t.form, [&](const FileNameRequest&) { return file; });
    // The PCOL box is unchecked after loading: the file's change is in the form, yet it still
    // stays out of the download.
    QVERIFY(!t.form.isChecked(t.on("PCOL")));

    const QByteArray before = t.ctl.bytes(0, 2048);
    t.f.answers.clear();
    QCOMPARE(DownloadCommand(t.app().transferContext(), &t.form, t.progress), kAnswerOk);
    // Nothing to ask about: the link settings are no part of the download.
    QCOMPARE(t.asked(), QStringList{"M45"});
    QCOMPARE(t.ctl.storeCommands, 1);
    QCOMPARE(t.controllerValue(t.param("PASS")), 2468);
    QByteArray expected = before;
    // Only PASS's two bytes may differ from the snapshot. The four bytes from 758 hold the station
    // number and protocol selector, and must be unchanged.
    expected.replace(t.param("PASS").Address, 2, t.ctl.bytes(t.param("PASS").Address, 2));
    QCOMPARE(t.ctl.bytes(0, 2048), expected);
    QCOMPARE(t.ctl.bytes(758, 4), before.mid(758, 4));
}

// Words beyond their parameters' limits: the editor shows the numbers whole and
// a saved set holds them so.
void TestTransfer::uploadedWordsShowWhole() {
    // Values outside their limits stay whole after upload. PASS shows -22310 although its box
    // takes 4 characters, and :::P's 17892 is shown with one decimal as 1789.2.
    TransferFixture t(true);
    t.setControllerValue("PASS", -22310);
    t.setControllerValue(":::P", 17892);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    QCOMPARE(t.form.text(t.text("PASS")), QStringLiteral("-22310"));
    QCOMPARE(t.form.text(t.text(":::P")), QStringLiteral("1789.2"));
    QCOMPARE(t.form.maxLength(t.text("PASS")), 4);

    const QString file = QDir(t.f.scratch.path()).filePath("whole.wnk");
    // Saving writes each parameter as a quoted code, a comma and a quoted value ending in CRLF;
    // these two keep their whole uploaded values.
    editor::SaveParameterSet(t.app().editorContext(), t.form, [&](const FileNameRequest&) { return file; });
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains("\"PASS\",\"-22310\"\r\n"));
    QVERIFY(bytes.contains("\":::P\",\"1789.2\"\r\n"));
}

// FixParameters with true stores what the controller already holds, without asking or writing. A
// store that never completes is recorded in LastStore.
void TestTransfer::fixAsksNothing() {
    TransferFixture t(false);
    QVERIFY(t.connect());
    t.f.answers.clear();
    // This Value differs from the controller's, yet the bytes must still match the snapshot
    // afterwards.
    t.param(":::I").Value = 999; // not written: a fix only stores what the controller has
    const QByteArray before = t.ctl.bytes(0, 2048);
    FixParameters(t.app().transferContext(), true, t.form, t.progress);
    QVERIFY(t.asked().isEmpty());
    QCOMPARE(t.ctl.storeCommands, 1);
    QCOMPARE(t.ctl.bytes(0, 2048), before);
    QVERIFY(!t.hooks.log.contains("focus")); // the focus flag was set
    QVERIFY(t.hooks.log.contains("disabled"));
    QVERIFY(t.hooks.enabled);
    // lastCommand.stored and the Done outcome record the completed store.
    QVERIFY(t.app().transferContext().lastCommand.stored);
    QCOMPARE(t.app().comm.LastStore.outcome, StoreOutcome::Done);

    // A store that never ends is kept as such for the callers that act on it.
    t.ctl.faults.storeNeverCompletes = true;
    FixParameters(t.app().transferContext(), true, t.form, t.progress);
    QCOMPARE(t.asked(), QStringList{"M4"});
    QCOMPARE(t.app().comm.LastStore.outcome, StoreOutcome::NotConfirmed);
}

// ---------------------------------------------------------------- closing the editor

void TestTransfer::closeEditor_data() {
    QTest::addColumn<bool>("change");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("expectedValue"); // :::I in the table afterwards
    QTest::addColumn<int>("controllerValue");
    QTest::addColumn<bool>("lineFails");
    QTest::newRow("no change: no question") << false << QList<int>{} << true << 240 << 240 << false;
    QTest::newRow("No discards") << true << QList<int>{kAnswerNo} << true << 240 << 240 << false;
    QTest::newRow("Cancel keeps the editor")
        << true << QList<int>{kAnswerCancel} << false << 300 << 240 << false;
    // Yes leads into a download whose own question takes the second answer. Ok writes 300 and the
    // editor closes; Cancel or a silent line keeps it open with 300 unwritten.
    QTest::newRow("Yes writes") << true << QList<int>{kAnswerYes, kAnswerOk} << true << 300 << 300 << false;
    QTest::newRow("Yes, then the download cancelled")
        << true << QList<int>{kAnswerYes, kAnswerCancel} << false << 300 << 240 << false;
    QTest::newRow("Yes, then the line fails")
        << true << QList<int>{kAnswerYes, kAnswerOk} << false << 300 << 240 << true;
}

void TestTransfer::closeEditor() {
    QFETCH(bool, change);
    QFETCH(QList<int>, answers);
    QFETCH(bool, hidden);
    QFETCH(int, expectedValue);
    QFETCH(int, controllerValue);
    QFETCH(bool, lineFails);
    TransferFixture t(true);
    QVERIFY(t.connect());
    UploadAll(t.app().transferContext(), t.form);
    if (change) t.type(t.text(":::I"), "300");
    t.f.answers.clear();
    for (int a : answers) t.f.answers.queue(a);
    t.ctl.faults.silent = lineFails;

    // The result is compared with hidden, which is true exactly when the editor closed.
    QCOMPARE(CloseEditorCommand(t.app().transferContext(), &t.form, t.progress), hidden);
    QCOMPARE(t.param(":::I").Value, expectedValue);
    QCOMPARE(t.controllerValue(t.param(":::I")), controllerValue);
    if (change) {
        const Prompt& q = t.f.answers.asked().first();
        QCOMPARE(q.text, kOverwriteQuestion);
        QCOMPARE(q.buttons, Buttons::YesNoCancel);
        QCOMPARE(q.icon, Icon::Question);
        QCOMPARE(q.title, kAppTitle);
    } else {
        QVERIFY(t.asked().isEmpty());
    }
    // A silent line ends with the failure key as the last question.
    if (lineFails) QCOMPARE(t.asked().last(), QStringLiteral("M2"));
    // Whenever the editor closed, every mark is cleared, including after No, which discards the
    // edit.
    if (hidden) {
        for (int p = 0; p < t.station().paramLimit(); ++p)
            QCOMPARE(t.station().Params[static_cast<std::size_t>(p)].ChangeMark, kFalse16);
    }
}

// Builds main for TestTransfer without a GUI application. The moc include compiles the meta-object
// code that Q_OBJECT needs for this source file.
QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
