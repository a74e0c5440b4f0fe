/*
 * Checks how the editor fills, colours and validates its controls from the station's parameter
 * table on a headless form. Each test builds an EditorFixture, with the shipped definitions or a
 * SmallMap, adjusts parameter or station values, then calls ActivateEditor so the form shows them
 * before driving a Check*Edit function, RefreshRows or DecimalPointChanged. Results are read back
 * from the parameters and station fields and from the controls' text, colours, tooltips and change
 * marks. Queued answers reply to prompts in order, and asked() lists the message texts raised.
 */
#include "EditorFixture.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"

using namespace wnk;
using namespace wnk::editor;
using test::EditorFixture;

namespace {

const Rgb kLightCyan{192, 255, 255};
const Rgb kDarkCyan{0, 192, 192};
// kLightYellow is the colour STNO's label keeps after activation; it is not a mask colour.
const Rgb kLightYellow{255, 255, 192};

} // namespace

class TestEditorPopulation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void populateShowsTheTable();
    void pilcOfUnknownCodeIsHidden();
    void modbusDisablesCommControls_data();
    void modbusDisablesCommControls();
    void refreshRowsColoursByMask();
    void refreshRowsWithShowAllBit();
    void refreshRowsWithoutMaskWords();
    void changeMarksFollowDataState();
    void commParamsEscapeOneRefresh();
    void rampUnitsFollowTimu();
    void delayUnitsFollowTheirSwitch();
    void decimalPointChanged_data();
    void decimalPointChanged();
    void inputTypeCrossingChangesDecimals();
    void rangeChangeReparsesDependentValues();
    void checkText_data();
    void checkText();
    void checkTextOnlyInTheActiveWindow();
    void checkTextMarksAndUnmarks();
    void maskWordEditRecolours();
    void checkTime_data();
    void checkTime();
    void checkListAndOption();
};

void TestEditorPopulation::populateShowsTheTable() {
    EditorFixture e;
    QVERIFY(e.loaded);
    // 90 stored minutes must show as 1 hour and 30 minutes.
    e.param("TM1R").Value = 90;
    e.param("STBY").Value = 1;
    // The type code fills Pilc 0, padded to 22 characters.
    e.station().TypeCode = "WNK*";
    ActivateEditor(e.ctx(), e.form);
    QVERIFY(e.form.isFormEnabled());
    // :PVF stored as 4000 at one decimal shows 400.0, matching the KeyRangeHigh and
    // KeyDecimalPoint checked at the end.
    QCOMPARE(e.form.text(e.text(":PVF")), QStringLiteral("400.0"));
    QCOMPARE(e.form.text(e.text("FNSV")), QStringLiteral("0.0"));
    QCOMPARE(e.form.listIndex(e.list(":PVT")), 3);
    QCOMPARE(e.form.listIndex(e.list(":COM")), 2);
    QVERIFY(e.form.isChecked(e.on("STBY")));
    QVERIFY(e.form.isChecked(e.off(":PMV")));
    QCOMPARE(e.form.text(e.hours("TM1R")), QStringLiteral("1"));
    QCOMPARE(e.form.text(e.minutes("TM1R")), QStringLiteral("30"));
    QCOMPARE(e.form.text({ControlArray::Pilc, 0}), QStringLiteral("WNK*").leftJustified(22));
    // The serial row is visible because the shipped map holds its code.
    QVERIFY(e.form.isVisible({ControlArray::Pilc, 1}));
    QCOMPARE(e.station().KeyDecimalPoint, 1);
    QCOMPARE(e.station().KeyRangeHigh, 4000);
}

void TestEditorPopulation::pilcOfUnknownCodeIsHidden() {
    // A one-record map whose only entry is the type code line: the type row shows and the serial
    // row is hidden.
    EditorFixture e(test::SmallMap({"\"PL01\",\"PILC_CODE+0\",15,0,0,0,0,0,0,0,0,0"}));
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    QVERIFY(e.form.isVisible({ControlArray::Pilc, 0}));
    QVERIFY(!e.form.isVisible({ControlArray::Pilc, 1})); // no "SNO." in this map
}

void TestEditorPopulation::modbusDisablesCommControls_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

void TestEditorPopulation::modbusDisablesCommControls() {
    QFETCH(bool, modbus);
    EditorFixture e({}, modbus);
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // The seven communication controls are enabled only in the own protocol; PASS, outside that
    // group, is enabled in both.
    const ControlRef comm[] = {e.text("STNO"), e.list(":COM"), e.list("COM1"), e.on("PCOL"),
                               e.off("PCOL"),  e.on(":SCC"),   e.off(":SCC")};
    for (const auto& c : comm) QCOMPARE(e.form.isEnabled(c), !modbus);
    QVERIFY(e.form.isEnabled(e.text("PASS")));
}

void TestEditorPopulation::refreshRowsColoursByMask() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    QCOMPARE(e.station().OptionMaskSelector, 30); // DISP_0..DISP_30: word 30 holds the show-all bit
    // Word 5 bit 0 (position feedback) is set in the factory set.
    QCOMPARE(e.form.backColour(e.label("PGAP")), kDarkCyan);
    // A hidden row keeps its label dark cyan and greys its fields of every kind, text and list
    // alike.
    QCOMPARE(e.form.backColour(e.text("PGAP")), kUnavailableFieldColour);
    QCOMPARE(e.form.backColour(e.list("FBER")), kUnavailableFieldColour);
    QCOMPARE(e.form.backColour(e.label(":PFB")), kDarkCyan);
    // FNSV's row is shown: light cyan label and available field colour; STNO's label keeps light
    // yellow.
    QCOMPARE(e.form.backColour(e.label("FNSV")), kLightCyan);
    QCOMPARE(e.form.backColour(e.text("FNSV")), kAvailableFieldColour);
    QCOMPARE(e.form.backColour(e.label("STNO")), kLightYellow);
    // An hour box row colours both of its fields.
    e.param("TM1R").MaskWordIndex = 5;
    e.param("TM1R").MaskBit = 0;
    RefreshRows(e.ctx(), e.form);
    QCOMPARE(e.form.backColour(e.hours("TM1R")), kUnavailableFieldColour);
    QCOMPARE(e.form.backColour(e.minutes("TM1R")), kUnavailableFieldColour);

    // A label outside the six family colours keeps every colour.
    const Rgb odd{10, 20, 30};
    // SetRowAvailability leaves a label of any other colour untouched and its field in the
    // available colour, even when told the row is unavailable.
    e.form.setBackColour(e.label("PASS"), odd);
    SetRowAvailability(e.form, e.label("PASS").index, false);
    QCOMPARE(e.form.backColour(e.label("PASS")), odd);
    QCOMPARE(e.form.backColour(e.text("PASS")), kAvailableFieldColour);
}

void TestEditorPopulation::refreshRowsWithShowAllBit() {
    EditorFixture e;
    QVERIFY(e.loaded);
    // Bit 0x8000 of DP30, the word the selector points to, shows PGAP even though word 5 bit 0 is
    // set.
    e.param("DP30").Value = 0x8000;
    ActivateEditor(e.ctx(), e.form);
    QCOMPARE(e.form.backColour(e.label("PGAP")), kLightCyan);
    QCOMPARE(e.form.backColour(e.text("PGAP")), kAvailableFieldColour);
}

void TestEditorPopulation::refreshRowsWithoutMaskWords() {
    // No "DISP_0": there is no mask word and no show-all word to read.
    EditorFixture e(test::SmallMap(
        {"\"PASS\",\"PASSWORD\",2,0,0,1,2,0,9999,10,0,5", "\"DP01\",\"DISP_1\",8,0,0,0,0,0,65535,12,0,4"}));
    // In this map PASS has mask word 1 bit 2 (word and bit are the sixth and seventh fields).
    QVERIFY(e.loaded);
    // A stale selector of 7 is reset to -1 when the map holds no mask words.
    e.station().OptionMaskSelector = 7;
    ActivateEditor(e.ctx(), e.form);
    QCOMPARE(e.station().OptionMaskSelector, -1);
    // With no mask word to read, PASS is shown despite its bit, and FNSV, absent from the map,
    // also gets the shown colour.
    QCOMPARE(e.form.backColour(e.label("PASS")), kLightCyan);
    QCOMPARE(e.form.backColour(e.label("FNSV")), kLightCyan); // not in this map
}

void TestEditorPopulation::changeMarksFollowDataState() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // After markUploaded every value matches its read-back value, so only the two values changed
    // below get marks.
    e.markUploaded();
    e.param("PASS").Value = 12;
    e.param("TM1R").Value = 5;
    RefreshRows(e.ctx(), e.form);
    QVERIFY(e.form.isVisible(e.mark("PASS")));
    QVERIFY(e.form.isVisible(e.mark("TM1R")));
    QVERIFY(!e.form.isVisible(e.mark("FNSV")));

    // With DataState False a single-row refresh leaves marks as they are, and a full RefreshRows
    // then hides every mark.
    e.station().DataState = kFalse16;
    e.param("FNSV").Value = 77;
    RefreshParamMarks(e.ctx(), e.form, e.index("FNSV")); // leaves marks alone without uploaded data
    QVERIFY(!e.form.isVisible(e.mark("FNSV")));
    QVERIFY(e.form.isVisible(e.mark("PASS")));
    RefreshRows(e.ctx(), e.form);
    for (int i = 0; i < e.form.count(ControlArray::ChangMark); ++i)
        QVERIFY(!e.form.isVisible({ControlArray::ChangMark, i}));
}

void TestEditorPopulation::commParamsEscapeOneRefresh() {
    EditorFixture e({}, true);
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.markUploaded();
    e.param("STNO").Value = 9; // differs, but a MODBUS download just left it out
    e.form.setVisible(e.mark("STNO"), false);
    // ExcludeCommParams makes the next RefreshRows skip the communication parameters, so STNO
    // stays unmarked despite its new value; that refresh also sets every CommParamIndexes entry to
    // -1, so the following refresh marks STNO again.
    ExcludeCommParams(e.ctx());
    RefreshRows(e.ctx(), e.form);
    QVERIFY(!e.form.isVisible(e.mark("STNO")));
    for (auto k : e.app().editor.CommParamIndexes) QCOMPARE(int(k), -1);
    RefreshRows(e.ctx(), e.form);
    QVERIFY(e.form.isVisible(e.mark("STNO")));
}

void TestEditorPopulation::rampUnitsFollowTimu() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    const int n = e.form.count(ControlArray::LaRampUnitH);
    QCOMPARE(n, 33); // sixteen steps of two times and the soft start time
    // Choosing TIMU on stores 1 and turns all 33 ramp rows to minutes and seconds, tooltips
    // included; off brings back hours and minutes.
    CheckOptionEdit(e.ctx(), e.form, e.on("TIMU"));
    QCOMPARE(e.param("TIMU").Value, 1);
    for (int k = 0; k < n; ++k) {
        QCOMPARE(e.form.text({ControlArray::LaRampUnitH, k}), QStringLiteral("m"));
        QCOMPARE(e.form.text({ControlArray::LaRampUnitL, k}), QStringLiteral("s"));
        QCOMPARE(e.form.toolTip({ControlArray::TimeH, k}), QStringLiteral("0 - 99 m"));
        QCOMPARE(e.form.toolTip({ControlArray::TimeM, k}), QStringLiteral("0 - 59 s"));
    }
    CheckOptionEdit(e.ctx(), e.form, e.off("TIMU"));
    for (int k = 0; k < n; ++k) {
        QCOMPARE(e.form.text({ControlArray::LaRampUnitH, k}), QStringLiteral("h"));
        QCOMPARE(e.form.text({ControlArray::LaRampUnitL, k}), QStringLiteral("m"));
        QCOMPARE(e.form.toolTip({ControlArray::TimeH, k}), QStringLiteral("0 - 99 h"));
        QCOMPARE(e.form.toolTip({ControlArray::TimeM, k}), QStringLiteral("0 - 59 m"));
    }
}

void TestEditorPopulation::delayUnitsFollowTheirSwitch() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // DL3U governs only delay 3 (LaDlyUnit index 2): on shows m with a minute range, off returns
    // to S, and delay 2 stays in seconds throughout.
    CheckOptionEdit(e.ctx(), e.form, e.on("DL3U"));
    QCOMPARE(e.form.text({ControlArray::LaDlyUnit, 2}), QStringLiteral("m"));
    QCOMPARE(e.form.toolTip(e.text("DLY3")), QStringLiteral("0 - 9999m"));
    QCOMPARE(e.form.text({ControlArray::LaDlyUnit, 1}), QStringLiteral("S"));
    QCOMPARE(e.form.toolTip(e.text("DLY2")), QStringLiteral("0 - 9999s"));
    CheckOptionEdit(e.ctx(), e.form, e.off("DL3U"));
    QCOMPARE(e.form.text({ControlArray::LaDlyUnit, 2}), QStringLiteral("S"));
    QCOMPARE(e.form.toolTip(e.text("DLY3")), QStringLiteral("0 - 9999s"));
}

void TestEditorPopulation::decimalPointChanged_data() {
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("previous"); // KeyDecimalPoint before
    QTest::addColumn<int>("chosen");   // new DP_POS value
    QTest::addColumn<int>("low");      // SV_LIM_L, SV_LIM_H before
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("expLow");
    QTest::addColumn<int>("expHigh");
    QTest::addColumn<int>("expDp");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("workHigh"); // 1 = untouched
    QTest::addColumn<int>("workLow");
    QTest::addColumn<QString>("pvfText");

    // Type 3, point 1 to 0: -15 becomes -1 and 4005 becomes 401, and the work limits become -1999
    // and 9999.
    QTest::newRow("sensor 1 to 0 rounds")
        << 3 << 1 << 0 << -15 << 4005 << -1 << 401 << 0 << "-1999 - 9999" << 9999 << -1999 << "401";
    // Point 0 to 1 multiplies by ten: -300 would be -3000 and 1500 would be 15000, so both are
    // held to -1999 and 9999; the work limits become 1000 and -200.
    QTest::newRow("sensor 0 to 1 scales and limits")
        << 3 << 0 << 1 << -300 << 1500 << -1999 << 9999 << 1 << "-199.9 - 999.9" << 1000 << -200 << "999.9";
    // For sensor types a chosen or previous 2 counts as 1, so nothing but the tooltip changes and
    // the work limits keep the marker 1.
    QTest::newRow("sensor 1 to 2 is taken as 1")
        << 3 << 1 << 2 << 0 << 4000 << 0 << 4000 << 1 << "-199.9 - 999.9" << 1 << 1 << "400.0";
    QTest::newRow("sensor previous 2 counts as 1")
        << 14 << 2 << 1 << 0 << 4000 << 0 << 4000 << 1 << "-199.9 - 999.9" << 1 << 1 << "400.0";
    // Analogue types take two decimals, and a change leaves the stored limits as they are while
    // only the shown point moves: 4000 reads 40.00.
    QTest::newRow("analogue 1 to 2") << 16 << 1 << 2 << 0 << 4000 << 0 << 4000 << 2 << "-19.99 - 99.99" << 100
                                     << -20 << "40.00";
    QTest::newRow("analogue 2 to 0") << 15 << 2 << 0 << 0 << 4000 << 0 << 4000 << 0 << "-1999 - 9999" << 9999
                                     << -1999 << "4000";
    QTest::newRow("analogue 0 to 1") << 19 << 0 << 1 << 0 << 4000 << 0 << 4000 << 1 << "-199.9 - 999.9"
                                     << 1000 << -200 << "400.0";
}

void TestEditorPopulation::decimalPointChanged() {
    QFETCH(int, inputType);
    QFETCH(int, previous);
    QFETCH(int, chosen);
    QFETCH(int, low);
    QFETCH(int, high);
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    auto& s = e.station();
    s.KeyInputType = inputType;
    s.KeyDecimalPoint = previous;
    // The work limits start at 1 so the table can tell whether the call wrote them.
    s.WorkHighLimit = s.WorkLowLimit = 1;
    e.param(":PVB").Value = low;
    e.param(":PVF").Value = high;
    e.param(":PVD").Value = chosen;
    DecimalPointChanged(e.ctx(), e.form, e.index(":PVD"));

    QTEST(e.param(":PVB").Value, "expLow");
    QTEST(e.param(":PVF").Value, "expHigh");
    QTEST(s.KeyDecimalPoint, "expDp");
    QTEST(e.form.toolTip(e.text(":PVB")), "range");
    QTEST(e.form.toolTip(e.text(":PVF")), "range");
    QTEST(s.WorkHighLimit, "workHigh");
    QTEST(s.WorkLowLimit, "workLow");
    QTEST(e.form.text(e.text(":PVF")), "pvfText");
    // Only for sensor types with an effective change must the key range fields follow the new :PVB
    // and :PVF; the condition applies the same 2-as-1 rule.
    if (inputType < 15 && chosen != (previous == 2 ? 1 : previous)) {
        QCOMPARE(s.KeyRangeLow, e.param(":PVB").Value);
        QCOMPARE(s.KeyRangeHigh, e.param(":PVF").Value);
    }
}

void TestEditorPopulation::inputTypeCrossingChangesDecimals() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // Choosing 2 decimals stores :PVD as 2, yet the key decimal point stays 1 under the shipped
    // input type.
    e.form.setListIndex(e.list(":PVD"), 2);
    CheckListEdit(e.ctx(), e.form, e.list(":PVD"));
    QCOMPARE(e.param(":PVD").Value, 2);
    QCOMPARE(e.station().KeyDecimalPoint, 1); // K takes one decimal at most
    // Switching to item 16 raises the key decimal point to the stored 2; going back to item 3 caps
    // it at 1 again, with the range tooltip following each time.
    e.form.setListIndex(e.list(":PVT"), 16);
    CheckListEdit(e.ctx(), e.form, e.list(":PVT"));
    QCOMPARE(e.station().KeyDecimalPoint, 2);
    QCOMPARE(e.form.toolTip(e.text(":PVF")), QStringLiteral("-19.99 - 99.99"));
    e.form.setListIndex(e.list(":PVT"), 3);
    CheckListEdit(e.ctx(), e.form, e.list(":PVT"));
    QCOMPARE(e.station().KeyDecimalPoint, 1);
    QCOMPARE(e.form.toolTip(e.text(":PVF")), QStringLiteral("-199.9 - 999.9"));
}

void TestEditorPopulation::rangeChangeReparsesDependentValues() {
    EditorFixture e;
    QVERIFY(e.loaded);
    e.param("FNSV").Value = 5000;
    ActivateEditor(e.ctx(), e.form);
    QCOMPARE(e.form.text(e.text("FNSV")), QStringLiteral("200.0"));
    QCOMPARE(e.form.text(e.text(":AL1")), QStringLiteral("400.0"));
    // Raising :PVF from 400.0 to 800.0 doubles KeyRangeHigh to 8000 without a prompt.
    e.form.setText(e.text(":PVF"), "800.0");
    CheckTextEdit(e.ctx(), e.form, e.text(":PVF"));
    QVERIFY(e.asked().isEmpty());
    QCOMPARE(e.station().KeyRangeHigh, 8000);
    // Values that depend on the range keep what they show.
    QCOMPARE(e.param(":SVH").Value, 5000);
    QCOMPARE(e.station().KeySvHigh, 5000);
    QCOMPARE(e.param("FNSV").Value, 2500);
    QCOMPARE(e.form.text(e.text("FNSV")), QStringLiteral("200.0"));
    QCOMPARE(e.param(":AL1").Value, 5000);
    QCOMPARE(e.form.text(e.text(":SVH")), QStringLiteral("400.0"));
}

void TestEditorPopulation::checkText_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("download");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");

    // answers are queued replies in prompt order; messages lists the prompts expected.
    const QList<int> none;
    const int yes = kAnswerYes, no = kAnswerNo;
    QTest::newRow("accepted") << "PASS"
                              << "25" << none << false << 25 << "25" << QStringList();
    // A text that is not a number raises M12, leaves PASS at 0 and shows 0.
    QTest::newRow("no number") << "PASS"
                               << "1-2" << none << false << 0 << "0" << QStringList{"M12"};
    QTest::newRow("empty") << "PASS"
                           << "" << none << false << 0 << "0" << QStringList{"M12"};
    // Hex fields show four digits; bad hex text falls back to 0000.
    QTest::newRow("hex word") << "ALMF"
                              << "00FF" << none << false << 255 << "00FF" << QStringList();
    QTest::newRow("hex FFFF") << "ALMF"
                              << "FFFF" << none << false << 65535 << "FFFF" << QStringList();
    QTest::newRow("hex no number") << "ALMF"
                                   << "12G" << none << false << 0 << "0000" << QStringList{"M12"};
    // PHC1 above its limit asks M13: yes stores the limited 1050 (105.0), no keeps the former 1000
    // (100.0).
    QTest::newRow("limited, yes") << "PHC1"
                                  << "200.0" << QList<int>{yes} << false << 1050 << "105.0"
                                  << QStringList{"M13"};
    QTest::newRow("limited, no") << "PHC1"
                                 << "200.0" << QList<int>{no} << false << 1000 << "100.0"
                                 << QStringList{"M13"};
    // :SVL above its partner :SVH, set to 5000 in checkText, asks M15: yes takes 5000, no keeps 0.
    QTest::newRow("above partner, yes")
        << ":SVL"
        << "300.0" << QList<int>{yes} << false << 5000 << "200.0" << QStringList{"M15"};
    QTest::newRow("above partner, no")
        << ":SVL"
        << "300.0" << QList<int>{no} << false << 0 << "0.0" << QStringList{"M15"};
    // PLC1 can raise both prompts in turn: two yes answers end at 1000 (100.0); a no to the first
    // keeps 0, which lies within the partner, so nothing more is asked.
    QTest::newRow("limited then above partner")
        << "PLC1"
        << "200.0" << QList<int>{yes, yes} << false << 1000 << "100.0" << QStringList{"M13", "M15"};
    QTest::newRow("limited, no, partner fine")
        << "PLC1"
        << "200.0" << QList<int>{no} << false << 0 << "0.0" << QStringList{"M13"};
    // With DownloadActive the same cases take the limit or the partner value without asking.
    QTest::newRow("download takes the limit") << "PHC1"
                                              << "200.0" << none << true << 1050 << "105.0" << QStringList();
    QTest::newRow("download takes the partner")
        << ":SVL"
        << "300.0" << none << true << 5000 << "200.0" << QStringList();
}

void TestEditorPopulation::checkText() {
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(bool, download);
    EditorFixture e;
    QVERIFY(e.loaded);
    e.param(":SVH").Value = 5000; // SV limit 200.0
    ActivateEditor(e.ctx(), e.form);
    for (int a : answers) e.f.answers.queue(a);
    e.app().editor.DownloadActive = download;
    const auto field = e.text(code.toLatin1().constData());
    e.form.setText(field, typed);
    CheckTextEdit(e.ctx(), e.form, field);
    QTEST(e.param(code.toLatin1().constData()).Value, "value");
    QTEST(e.form.text(field), "shown");
    QTEST(e.asked(), "messages");
    // Every prompt carries the same title; M12 offers Ok only, the others Yes and No.
    for (const auto& prompt : e.f.answers.asked()) {
        QCOMPARE(prompt.title, QStringLiteral("WN Loader"));
        QCOMPARE(prompt.buttons, prompt.text == "M12" ? Buttons::Ok : Buttons::YesNo);
    }
}

void TestEditorPopulation::checkTextOnlyInTheActiveWindow() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // With the form not the active window, the text, list and time checks store nothing, keep the
    // typed text and ask nothing.
    e.form.setActiveWindow(false);
    e.form.setText(e.text("PHC1"), "200.0");
    CheckTextEdit(e.ctx(), e.form, e.text("PHC1"));
    e.form.setListIndex(e.list(":LOC"), 2);
    CheckListEdit(e.ctx(), e.form, e.list(":LOC"));
    e.form.setText(e.hours("TM1R"), "x");
    CheckTimeEdit(e.ctx(), e.form, e.hours("TM1R"), e.hours("TM1R").index);
    QCOMPARE(e.param("PHC1").Value, 1000);
    QCOMPARE(e.form.text(e.text("PHC1")), QStringLiteral("200.0"));
    QCOMPARE(e.param(":LOC").Value, 0);
    QVERIFY(e.asked().isEmpty());
}

void TestEditorPopulation::checkTextMarksAndUnmarks() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.markUploaded();
    // Typing 12 marks PASS; typing 0 hides the mark again, since marks compare with the read-back
    // value.
    e.form.setText(e.text("PASS"), "12");
    CheckTextEdit(e.ctx(), e.form, e.text("PASS"));
    QVERIFY(e.form.isVisible(e.mark("PASS")));
    e.form.setText(e.text("PASS"), "0");
    CheckTextEdit(e.ctx(), e.form, e.text("PASS"));
    QVERIFY(!e.form.isVisible(e.mark("PASS")));
}

void TestEditorPopulation::maskWordEditRecolours() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    QCOMPARE(e.form.backColour(e.label("PGAP")), kDarkCyan);
    // Editing the mask word text updates OptionMasks[5] and recolours PGAP's row at once, with no
    // separate refresh.
    e.form.setText(e.text("DP05"), "0000");
    CheckTextEdit(e.ctx(), e.form, e.text("DP05"));
    QCOMPARE(e.station().OptionMasks[5], 0);
    QCOMPARE(e.form.backColour(e.label("PGAP")), kLightCyan);
}

void TestEditorPopulation::checkTime_data() {
    QTest::addColumn<bool>("hoursField");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QStringList>("messages");

    // Stored at first: 12 hours 0 minutes (720).
    QTest::newRow("minutes 75, yes") << false << "75" << kAnswerYes << 12 * 60 + 59 << "12"
                                     << "59" << QStringList{"M13"};
    // Minutes above 59 ask M13: yes holds them to 59, giving 12*60+59 = 779; no keeps 720 and puts
    // the minutes field back to 0.
    QTest::newRow("minutes 75, no") << false << "75" << kAnswerNo << 720 << "12"
                                    << "0" << QStringList{"M13"};
    // 45 minutes give 12*60+45 = 765 with no prompt.
    QTest::newRow("minutes 45") << false << "45" << 0 << 765 << "12"
                                << "45" << QStringList();
    // Negative minutes also ask; yes holds them to 0, so the value stays 720.
    QTest::newRow("minutes below 0") << false << "-5" << kAnswerYes << 720 << "12"
                                     << "0" << QStringList{"M13"};
    // Negative hours held to 0 with yes and minutes at 0 give 0.
    QTest::newRow("hours below 0, yes") << true << "-1" << kAnswerYes << 0 << "0"
                                        << "0" << QStringList{"M13"};
    QTest::newRow("hours 3") << true << "3" << 0 << 180 << "3"
                             << "0" << QStringList();
    // An empty or non-numeric part raises M12 and restores the stored 12:00.
    QTest::newRow("hours empty") << true << "" << 0 << 720 << "12"
                                 << "0" << QStringList{"M12"};
    QTest::newRow("minutes no number") << false << "." << 0 << 720 << "12"
                                       << "0" << QStringList{"M12"};
}

void TestEditorPopulation::checkTime() {
    QFETCH(bool, hoursField);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    EditorFixture e;
    QVERIFY(e.loaded);
    e.param("TM1R").Value = 720;
    ActivateEditor(e.ctx(), e.form);
    e.markUploaded();
    // An answer of 0 queues nothing, for rows without a yes/no prompt.
    if (answer) e.f.answers.queue(answer);
    // Download mode changes nothing here: a time part always asks.
    e.app().editor.DownloadActive = true;
    const ControlRef field = hoursField ? e.hours("TM1R") : e.minutes("TM1R");
    e.form.setText(field, typed);
    // The row index passed is shared by the hours and minutes fields.
    CheckTimeEdit(e.ctx(), e.form, field, field.index);
    QTEST(e.param("TM1R").Value, "value");
    QTEST(e.form.text(e.hours("TM1R")), "hours");
    QTEST(e.form.text(e.minutes("TM1R")), "minutes");
    QTEST(e.asked(), "messages");
    // The change mark shows exactly when the stored minutes differ from the uploaded 720.
    QCOMPARE(e.form.isVisible(e.mark("TM1R")), e.param("TM1R").Value != 720);
}

void TestEditorPopulation::checkListAndOption() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.markUploaded();
    // A list commit stores its index and marks it against the upload; STBY's on button stores 1
    // and marks, and its off button stores 0, which matches the upload, so the mark goes.
    e.form.setListIndex(e.list(":LOC"), 2);
    CheckListEdit(e.ctx(), e.form, e.list(":LOC"));
    QCOMPARE(e.param(":LOC").Value, 2);
    QVERIFY(e.form.isVisible(e.mark(":LOC")));
    e.form.setChecked(e.on("STBY"), true);
    CheckOptionEdit(e.ctx(), e.form, e.on("STBY"));
    QCOMPARE(e.param("STBY").Value, 1);
    QVERIFY(e.form.isVisible(e.mark("STBY")));
    CheckOptionEdit(e.ctx(), e.form, e.off("STBY"));
    QCOMPARE(e.param("STBY").Value, 0);
    QVERIFY(!e.form.isVisible(e.mark("STBY")));
}

QTEST_GUILESS_MAIN(TestEditorPopulation)
#include "tst_editorpopulation.moc"
