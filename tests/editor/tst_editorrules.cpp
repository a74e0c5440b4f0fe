/*
 * Tests the editor rules on a headless form built from the editor layout, with EditorFixture
 * supplying a loaded station table and control references by code. Most cases run in one order.
 * ActivateEditor fills the form, ResetLimitReport clears the limit report, and the test types into
 * controls. CommitEditor then stores the values in the station's Params: it marks each value
 * within its limits and adds a report line and a LimitErrorIndexes entry for each limited one.
 * RecheckLimitedValues later walks those entries, writes the limited value and marks it. Other
 * cases cover the key-setting cache, cross-limits between high and low partners, change detection,
 * reverting, the link settings in MODBUS mode and where a file record lands.
 */
#include "EditorFixture.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"
#include "values/Codec.h"

using namespace wnk;
using namespace wnk::editor;
using test::EditorFixture;

// Each private slot is one QtTest case; a slot ending in _data supplies rows, and the case of the
// same name runs once per row.
class TestEditorRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void surfaceBehavesAsAForm();
    void svCodes_data();
    void svCodes();
    void keySettings_data();
    void keySettings();
    void keySettingsParseInOrder();
    void crossLimit_data();
    void crossLimit();
    void commitMarksAndReports();
    void commitHourBoxStoresAsTyped();
    void commitQuietLeavesMarksAndReport();
    void commitSkipsHiddenAndUnknownControls();
    void limitReportLines();
    void limitIndexesAreBounded();
    void showListValue();
    void hasChangedValuesAfterEditingBackAndForth();
    void revertValues();
    void excludeCommParams_data();
    void excludeCommParams();
    void recheckTreatsEachEntryAsItsKind();
    void recheckLimitsAList();
    void linkControlsAreNeverMarked_data();
    void linkControlsAreNeverMarked();
    void recordTargets_data();
    void recordTargets();
};

// Checks that HeadlessSurface mirrors the layout's control counts and form tag, and acts like a
// form for text length, option pairs and list selection.
void TestEditorRules::surfaceBehavesAsAForm() {
    HeadlessSurface form;
    const auto& layout = TheEditorLayout();
    QCOMPARE(form.count(ControlArray::Text1), layout.count(ControlArray::Text1));
    QCOMPARE(form.formTag(), QStringLiteral("Form1"));

    EditorFixture e;
    const auto pass = e.text("PASS");
    // The maximum length limits typing only: a text the program sets is kept whole.
    e.form.setText(pass, "123456");
    QCOMPARE(e.form.text(pass), QStringLiteral("123456"));
    QCOMPARE(e.form.maxLength(pass), 4);
    const auto label = e.label("PASS");
    e.form.setText(label, "a caption longer than any field");
    QCOMPARE(e.form.text(label), QStringLiteral("a caption longer than any field"));

    // Checking one button of a pair clears the other, in both directions.
    e.form.setChecked(e.on("STBY"), true);
    QVERIFY(!e.form.isChecked(e.off("STBY")));
    e.form.setChecked(e.off("STBY"), true);
    QVERIFY(!e.form.isChecked(e.on("STBY")));

    const auto loc = e.list(":LOC");
    // Index 3 is refused and leaves the selection at 0, while index 2 is taken and the list's text
    // reads back as that entry.
    QVERIFY(!e.form.setListIndex(loc, 3));
    QCOMPARE(e.form.listIndex(loc), 0);
    QVERIFY(e.form.setListIndex(loc, 2));
    QCOMPARE(e.form.text(loc), QStringLiteral("2"));
    // An index far beyond the array's count reports that no such control exists.
    QVERIFY(!e.form.exists({ControlArray::Text1, 10000}));
}

// In these rows FNSV, SV=1 to SV=9 and SV10 to SV16 are accepted. SV=0, SV17, a bare SV1, a colon
// prefix, SV=10, lower case and the empty tag are all rejected.
void TestEditorRules::svCodes_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("sv");
    for (const char* t : {"FNSV", "SV=1", "SV=9", "SV10", "SV16"}) QTest::newRow(t) << t << true;
    for (const char* t : {"SV=0", "SV17", "SV1", ":SV1", "SV=10", "fnsv", ""}) QTest::newRow(t) << t << false;
}

// QTEST compares the IsSvCode result with the row's "sv" column.
void TestEditorRules::svCodes() {
    QFETCH(QString, tag);
    QTEST(IsSvCode(tag), "sv");
}

// Each row sets the :PVT and :PVD list indexes and gives the decimal count and range tooltip
// expected after the refresh. Inputs 3 and 14 with two decimals drop to one, inputs 15 and 16 keep
// two, and the tooltip's range follows the decimal count that is kept.
void TestEditorRules::keySettings_data() {
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("decimalPoint");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("K with two decimals takes one") << 3 << 2 << 1 << "-199.9 - 999.9";
    QTest::newRow("last sensor input 14") << 14 << 2 << 1 << "-199.9 - 999.9";
    QTest::newRow("analogue 15 keeps two") << 15 << 2 << 2 << "-19.99 - 99.99";
    QTest::newRow("analogue 16 keeps two") << 16 << 2 << 2 << "-19.99 - 99.99";
    QTest::newRow("no decimals") << 3 << 0 << 0 << "-1999 - 9999";
    QTest::newRow("one decimal") << 17 << 1 << 1 << "-199.9 - 999.9";
}

// RefreshKeySettings reads both lists into the station's key cache, then sets the same range
// tooltip on :PVB and :PVF.
void TestEditorRules::keySettings() {
    QFETCH(int, inputType);
    QFETCH(int, decimalPoint);
    QFETCH(int, expected);
    QFETCH(QString, toolTip);
    EditorFixture e;
    QVERIFY(e.loaded);
    QVERIFY(e.form.setListIndex(e.list(":PVT"), inputType));
    QVERIFY(e.form.setListIndex(e.list(":PVD"), decimalPoint));
    e.form.setText(e.text(":PVB"), "-5.5");
    RefreshKeySettings(e.ctx(), e.form);
    QCOMPARE(e.station().KeyInputType, inputType);
    QCOMPARE(e.station().KeyDecimalPoint, expected);
    QCOMPARE(e.form.toolTip(e.text(":PVB")), toolTip);
    QCOMPARE(e.form.toolTip(e.text(":PVF")), toolTip);
    // The range is parsed with the decimal point just set: -5.5 is -55, -550 or -6 counts.
    const int counts[] = {-6, -55, -550};
    // The expected decimal count doubles as the index: with none kept, -5.5 becomes counts[0],
    // which is -6.
    QCOMPARE(e.station().KeyRangeLow, counts[expected]);
}

// RefreshKeySettings must parse the range before the limits that are scaled by it, or it would use
// the stale KeyRangeHigh.
void TestEditorRules::keySettingsParseInOrder() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    auto& s = e.station();
    s.KeyRangeHigh = 1000; // stale cache: a wrong order would parse the SV limits with it
    // Zeroed first, so that the 7 read from DO1T shows it was parsed.
    s.KeyAlarmType[1] = 0;
    e.form.setText(e.text(":PVB"), "0.0");
    e.form.setText(e.text(":PVF"), "400.0");
    e.form.setText(e.text(":SVH"), "200.0");
    e.form.setText(e.text(":AOH"), "100.0");
    e.form.setText(e.text("PHC2"), "80.0");
    e.form.setText(e.text("DO1T"), "7");
    RefreshKeySettings(e.ctx(), e.form);
    QCOMPARE(s.KeyRangeLow, 0);
    // At one decimal, 400.0 is 4000 counts.
    QCOMPARE(s.KeyRangeHigh, 4000);
    QCOMPARE(s.KeySvHigh, 5000); // 200.0 of 0.0..400.0
    // :AOH uses the same scale as :SVH: 100.0 of 0.0..400.0 is 100/400 × 10000 = 2500.
    QCOMPARE(s.KeyAoHigh, 2500);
    // PHC2 is not scaled by the range: 80.0 at one decimal is 800.
    QCOMPARE(s.KeyOut2High, 800);
    QCOMPARE(s.KeyAlarmType[1], 7);
}

// Flag 1 means a low setting above its high partner was lowered to that partner. Flag 2 means a
// high setting below its low partner was raised to it. Flag 0 means the value passed unchanged,
// which includes equality.
void TestEditorRules::crossLimit_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("flag");

    // Partners: highs 510..550, lows 110..150 (SV, range, output 1, output 2, analogue output).
    QTest::newRow(":SVL above") << ":SVL" << 600 << 510 << 1;
    QTest::newRow(":SVL equal") << ":SVL" << 510 << 510 << 0;
    QTest::newRow(":SVL below") << ":SVL" << 20 << 20 << 0;
    QTest::newRow(":SVH below") << ":SVH" << 20 << 110 << 2;
    QTest::newRow(":SVH equal") << ":SVH" << 110 << 110 << 0;
    QTest::newRow(":PVB above") << ":PVB" << 600 << 520 << 1;
    QTest::newRow(":PVB equal") << ":PVB" << 520 << 520 << 0;
    QTest::newRow(":PVF below") << ":PVF" << 20 << 120 << 2;
    QTest::newRow(":PVF equal") << ":PVF" << 120 << 120 << 0;
    QTest::newRow("PLC1 above") << "PLC1" << 600 << 530 << 1;
    QTest::newRow("PLC1 equal") << "PLC1" << 530 << 530 << 0;
    QTest::newRow("PHC1 below") << "PHC1" << 20 << 130 << 2;
    QTest::newRow("PHC1 equal") << "PHC1" << 130 << 130 << 0;
    QTest::newRow("PLC2 above") << "PLC2" << 600 << 540 << 1;
    QTest::newRow("PLC2 equal") << "PLC2" << 540 << 540 << 0;
    QTest::newRow("PHC2 below") << "PHC2" << 20 << 140 << 2;
    QTest::newRow("PHC2 equal") << "PHC2" << 140 << 140 << 0;
    QTest::newRow(":AOL above") << ":AOL" << 600 << 550 << 1;
    QTest::newRow(":AOL equal") << ":AOL" << 550 << 550 << 0;
    QTest::newRow(":AOH below") << ":AOH" << 20 << 150 << 2;
    QTest::newRow(":AOH equal") << ":AOH" << 150 << 150 << 0;
    // Only the partner on the other side is checked, so 9000 for :SVH passes with flag 0.
    QTest::newRow("upper setting above its partner") << ":SVH" << 9000 << 9000 << 0;
    // PASS has no partner, so even -5000 is returned as given.
    QTest::newRow("another code") << "PASS" << -5000 << -5000 << 0;
}

// Gives the ten key limits distinct values, so each row shows which partner CrossLimit compared
// against.
void TestEditorRules::crossLimit() {
    QFETCH(QString, code);
    QFETCH(int, value);
    QFETCH(int, expected);
    QFETCH(int, flag);
    EditorFixture e;
    auto& s = e.station();
    s.KeySvHigh = 510;
    s.KeyRangeHigh = 520;
    s.KeyOut1High = 530;
    s.KeyOut2High = 540;
    s.KeyAoHigh = 550;
    s.KeySvLow = 110;
    s.KeyRangeLow = 120;
    s.KeyOut1Low = 130;
    s.KeyOut2Low = 140;
    s.KeyAoLow = 150;
    const auto field = e.text(code.toLatin1().constData());
    // Guards that the row's code names a text box on the form before CrossLimit is called with it.
    QVERIFY(field.index >= 0);
    const LimitResult r = CrossLimit(e.ctx(), value, e.form, field);
    QCOMPARE(r.value, expected);
    QCOMPARE(int(r.flag), flag);
}

// Commits four edits and checks which are stored, which are marked and what is reported.
void TestEditorRules::commitMarksAndReports() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    ResetLimitReport(e.ctx());
    e.param(":LOC").HighLimit = 1;

    e.form.setText(e.text("FNSV"), "100.0"); // within the SV limits of 0.0..400.0
    e.form.setText(e.text("PHC1"), "200.0"); // above 105.0 %
    e.form.setListIndex(e.list(":LOC"), 2);  // above the lowered high limit
    e.form.setChecked(e.on("STBY"), true);
    CommitEditor(e.ctx(), e.form, false);

    // 100.0 of the 0.0..400.0 range is stored as 100/400 × 10000 = 2500.
    QCOMPARE(e.param("FNSV").Value, 2500);
    QCOMPARE(e.param("FNSV").ChangeMark, kTrue16);
    QCOMPARE(e.param("PHC1").Value, 1050); // stored limited
    QCOMPARE(e.param("PHC1").ChangeMark, kFalse16);
    // A list is not limited at commit: index 2 is stored even though HighLimit is 1, and it is
    // reported instead of marked.
    QCOMPARE(e.param(":LOC").Value, 2); // stored as chosen
    QCOMPARE(e.param(":LOC").ChangeMark, kFalse16);
    QCOMPARE(e.param("STBY").Value, 1);
    QCOMPARE(e.param("STBY").ChangeMark, kTrue16);
    QCOMPARE(e.param("PASS").ChangeMark, kTrue16); // every value within limits goes out

    QCOMPARE(e.app().editor.LimitErrorsFound, kTrue16);
    // The report is its header line, then one line per limited value in commit order; PHC1 is
    // written as PhC1 and :LOC as LoC.
    QCOMPARE(e.app().editor.LimitErrorText, QStringLiteral("M7\r\n *\"PhC1M8\r\n *\"LoCM8\r\n"));
    // LimitErrorIndexes holds one list per station; the fixture's station is 0.
    const auto& list = e.app().editor.LimitErrorIndexes[0];
    QCOMPARE(list.count(), 2); // a list has its entry, so that the download can limit it
    // Each entry keeps the control's kind with its index, because different control arrays reuse
    // the same index numbers.
    QCOMPARE(list[0], (LimitErrorEntry{LimitEntryKind::TextBox, int16_t(e.text("PHC1").index)}));
    QCOMPARE(list[1], (LimitErrorEntry{LimitEntryKind::List, int16_t(e.list(":LOC").index)}));
}

// An hour box pair is stored as hours × 60 + minutes, even above its limit.
void TestEditorRules::commitHourBoxStoresAsTyped() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    ResetLimitReport(e.ctx());
    e.param("TM1R").HighLimit = 120;
    e.form.setText(e.hours("TM1R"), "2");
    e.form.setText(e.minutes("TM1R"), "75");
    e.form.setText(e.hours("TM1S"), "1");
    e.form.setText(e.minutes("TM1S"), "30");
    CommitEditor(e.ctx(), e.form, false);

    // 2 h 75 min gives 2 × 60 + 75 = 195. That is above HighLimit 120, so the value is stored
    // unmarked and reported.
    QCOMPARE(e.param("TM1R").Value, 195);
    QCOMPARE(e.param("TM1R").ChangeMark, kFalse16);
    // 1 h 30 min is 90, within limits, so it is marked.
    QCOMPARE(e.param("TM1S").Value, 90);
    QCOMPARE(e.param("TM1S").ChangeMark, kTrue16);
    QVERIFY(e.app().editor.LimitErrorText.endsWith(QStringLiteral(" *\"TM1rM8\r\n")));
    const auto& list = e.app().editor.LimitErrorIndexes[0];
    QCOMPARE(list.count(), 1);
    // The entry points at the hours control, with the HourBox kind.
    QCOMPARE(list[0], (LimitErrorEntry{LimitEntryKind::HourBox, int16_t(e.hours("TM1R").index)}));
}

// With the quiet flag set, values are still stored (PHC1 limited, TM1R as typed), but no mark is
// set and the report stays at its header with no entries.
void TestEditorRules::commitQuietLeavesMarksAndReport() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    ResetLimitReport(e.ctx());
    e.param("TM1R").HighLimit = 120;
    e.form.setText(e.text("PHC1"), "200.0");
    e.form.setText(e.text("PASS"), "77");
    e.form.setText(e.hours("TM1R"), "2");
    e.form.setText(e.minutes("TM1R"), "75");
    e.form.setChecked(e.on("STBY"), true);
    CommitEditor(e.ctx(), e.form, true);

    QCOMPARE(e.param("PHC1").Value, 1050);
    QCOMPARE(e.param("PASS").Value, 77);
    QCOMPARE(e.param("TM1R").Value, 195);
    QCOMPARE(e.param("STBY").Value, 1);
    for (int i = 0; i < e.station().paramLimit(); ++i)
        QCOMPARE(e.station().Params[static_cast<std::size_t>(i)].ChangeMark, kFalse16);
    QCOMPARE(e.app().editor.LimitErrorsFound, kFalse16);
    QCOMPARE(e.app().editor.LimitErrorText, QStringLiteral("M7\r\n"));
    QCOMPARE(e.app().editor.LimitErrorIndexes[0].count(), 0);
}

// Only the two codes in the small map are on the station, so every other control is passed by.
void TestEditorRules::commitSkipsHiddenAndUnknownControls() {
    // A map that knows two of the editor's codes; every other control is skipped.
    EditorFixture e(test::SmallMap(
        {"\"PASS\",\"PASSWORD\",2,0,0,0,0,0,9999,10,0,5", "\"STBY\",\"STANDBY\",3,0,0,0,0,0,1,12,0,0"}));
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // Activation shows the map's value for PASS.
    QCOMPARE(e.form.text(e.text("PASS")), QStringLiteral("5"));
    e.form.setText(e.text("PASS"), "99");
    // Once hidden, the box is not committed: PASS keeps 5 and gets no mark, whatever the box
    // holds.
    e.form.setVisible(e.text("PASS"), false);
    e.form.setChecked(e.on("STBY"), true);
    CommitEditor(e.ctx(), e.form, false);
    QCOMPARE(e.param("PASS").Value, 5);
    QCOMPARE(e.param("PASS").ChangeMark, kFalse16);
    QCOMPARE(e.param("STBY").Value, 1);
    // EditingSvValue stays 0 when only these two codes are committed.
    QCOMPARE(e.app().values.EditingSvValue, uint8_t(0));
}

// Each AppendLimitError adds a line of space, asterisk, quote, the code and the given text, ended
// by CR LF, and sets LimitErrorsFound. :SVH is written as Svh, while ZZZZ, a code not on the form,
// is written as given.
void TestEditorRules::limitReportLines() {
    EditorFixture e;
    ResetLimitReport(e.ctx());
    AppendLimitError(e.ctx(), u":SVH", QStringLiteral(" is limited."), e.form);
    AppendLimitError(e.ctx(), u"ZZZZ", QStringLiteral("!"), e.form);
    QCOMPARE(e.app().editor.LimitErrorText, QStringLiteral("M7\r\n *\"Svh is limited.\r\n *\"ZZZZ!\r\n"));
    QCOMPARE(e.app().editor.LimitErrorsFound, kTrue16);
    // Reset brings the text back to the header alone and clears the flag.
    ResetLimitReport(e.ctx());
    QCOMPARE(e.app().editor.LimitErrorsFound, kFalse16);
    QCOMPARE(e.app().editor.LimitErrorText, QStringLiteral("M7\r\n"));
}

// LimitIndexList stops at kLimitIndexCapacity entries, and append returns false once it is full.
void TestEditorRules::limitIndexesAreBounded() {
    LimitIndexList list;
    for (int k = 0; k < 700; ++k)
        list.append({k % 2 ? LimitEntryKind::HourBox : LimitEntryKind::TextBox, int16_t(k)});
    QCOMPARE(list.count(), kLimitIndexCapacity);
    QVERIFY(!list.append({LimitEntryKind::TextBox, 0}));

    // A station whose list the download never empties: repeated commits list a control once.
    EditorFixture e;
    QVERIFY(e.loaded);
    // Station 200 uses its own list in LimitErrorIndexes.
    e.app().stations().CurrentStation = 200;
    ActivateEditor(e.ctx(), e.form);
    e.form.setText(e.text("PHC1"), "200.0");
    // Three commits of the same limited PHC1 leave one entry, because a control already listed is
    // not added again.
    for (int round = 0; round < 3; ++round) CommitEditor(e.ctx(), e.form, false);
    QCOMPARE(e.app().editor.LimitErrorIndexes[200].count(), 1);
    // Clearing stations 0 through 1000 covers station 200.
    ClearLimitErrorIndexes(e.ctx(), 0, 1000);
    QCOMPARE(e.app().editor.LimitErrorIndexes[200].count(), 0);
}

// ShowListValue clamps the shown index to the list's last item and corrects the table value only
// when it is outside its limits.
void TestEditorRules::showListValue() {
    EditorFixture e;
    QVERIFY(e.loaded);
    auto& aot = e.param(":AOT"); // five items
    aot.HighLimit = 9;
    aot.Value = 7;
    // 7 is within HighLimit 9 but beyond the five items 0..4, so the list shows 4 and the value
    // stays 7.
    ShowListValue(e.ctx(), e.form, e.list(":AOT"));
    QCOMPARE(e.form.listIndex(e.list(":AOT")), 4);
    QCOMPARE(aot.Value, 7);
    aot.Value = 12; // beyond the limits: the table value itself is corrected
    ShowListValue(e.ctx(), e.form, e.list(":AOT"));
    // 12 is above HighLimit 9, so the value becomes 9, which is still shown as the last item, 4.
    QCOMPARE(aot.Value, 9);
    QCOMPARE(e.form.listIndex(e.list(":AOT")), 4);
    aot.Value = 2;
    ShowListValue(e.ctx(), e.form, e.list(":AOT"));
    QCOMPARE(e.form.listIndex(e.list(":AOT")), 2);

    e.param("STBY").Value = 5;
    // Any nonzero value, here 5, checks the on button; 0 checks the off button.
    ShowButtonValue(e.ctx(), e.form, e.on("STBY"), e.off("STBY"));
    QVERIFY(e.form.isChecked(e.on("STBY")));
    e.param("STBY").Value = 0;
    ShowButtonValue(e.ctx(), e.form, e.on("STBY"), e.off("STBY"));
    QVERIFY(e.form.isChecked(e.off("STBY")));
    QVERIFY(!e.form.isChecked(e.on("STBY")));
}

// After markUploaded, only shown values that differ from the uploaded ones count as changed.
void TestEditorRules::hasChangedValuesAfterEditingBackAndForth() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.markUploaded();
    QVERIFY(!HasChangedValues(e.ctx(), e.form)); // every shown value reads back as it was

    e.form.setText(e.text("PASS"), "1234");
    QVERIFY(HasChangedValues(e.ctx(), e.form));
    // Typing the uploaded value back, here 0, leaves nothing changed.
    e.form.setText(e.text("PASS"), "0");
    QVERIFY(!HasChangedValues(e.ctx(), e.form));
    e.form.setChecked(e.on("STBY"), true);
    QVERIFY(HasChangedValues(e.ctx(), e.form));
}

// RevertValues copies ReadValue back into Value and clears every ChangeMark.
void TestEditorRules::revertValues() {
    EditorFixture e;
    QVERIFY(e.loaded);
    e.markUploaded();
    e.param("PASS").Value = 4321;
    e.param("PASS").ChangeMark = kTrue16;
    e.param(":SVH").ChangeMark = kTrue16;
    RevertValues(e.ctx());
    QCOMPARE(e.param("PASS").Value, e.param("PASS").ReadValue);
    for (int i = 0; i < e.station().paramLimit(); ++i)
        QCOMPARE(e.station().Params[static_cast<std::size_t>(i)].ChangeMark, kFalse16);
}

// Runs the exclusion once in MODBUS mode and once in the own protocol.
void TestEditorRules::excludeCommParams_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

// In MODBUS mode, STNO, :COM, COM1 and :SCC lose their marks and their indexes go into
// CommParamIndexes slots 0..3 in that order. In the own protocol, the marks stay and every slot
// holds -1.
void TestEditorRules::excludeCommParams() {
    QFETCH(bool, modbus);
    EditorFixture e({}, modbus);
    QVERIFY(e.loaded);
    const char* codes[] = {"STNO", ":COM", "COM1", ":SCC", "PCOL"};
    for (const char* c : codes) e.param(c).ChangeMark = kTrue16;
    ExcludeCommParams(e.ctx());
    const auto& slots_ = e.app().editor.CommParamIndexes;
    if (modbus) {
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(e.param(codes[k]).ChangeMark, kFalse16);
            QCOMPARE(int(slots_[static_cast<std::size_t>(k)]), e.index(codes[k]));
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(e.param(codes[k]).ChangeMark, kTrue16);
            QCOMPARE(int(slots_[static_cast<std::size_t>(k)]), -1);
        }
    }
    // The protocol selector is a link setting as well, without a slot of its own.
    QCOMPARE(e.param("PCOL").ChangeMark, modbus ? kFalse16 : kTrue16);
}

// A recheck entry's kind decides which array its index refers to; the text box with the hour box's
// index must keep its text and mark.
void TestEditorRules::recheckTreatsEachEntryAsItsKind() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.param("TM1R").HighLimit = 120;
    e.form.setText(e.hours("TM1R"), "2");
    e.form.setText(e.minutes("TM1R"), "75");
    e.form.setText(e.text("PHC1"), "200.0");
    // The text box that shares the hour box's index must not be touched.
    const auto sameIndex = ControlRef{ControlArray::Text1, e.hours("TM1R").index};
    const QString sameIndexText = e.form.text(sameIndex);
    // Finds the parameter behind that text box by its tag, so its mark can be watched.
    const int sameIndexParam = FindParamByCode(e.station(), e.form.tag(sameIndex).toLatin1().constData());
    e.station().Params[static_cast<std::size_t>(sameIndexParam)].ChangeMark = kFalse16;

    ResetLimitReport(e.ctx());
    for (int i = 0; i < e.station().paramLimit(); ++i)
        e.station().Params[static_cast<std::size_t>(i)].ChangeMark = 0;
    CommitEditor(e.ctx(), e.form, false);
    // The commit may mark this value, since it is within limits; clearing the mark again isolates
    // what the recheck does to it.
    e.station().Params[static_cast<std::size_t>(sameIndexParam)].ChangeMark = kFalse16;
    // Two entries: TM1R's hour box and PHC1's text box.
    QCOMPARE(e.app().editor.LimitErrorIndexes[0].count(), 2);

    // Runs the recheck as it would run during a download.
    e.app().editor.DownloadActive = true;
    e.f.answers.clear();
    RecheckLimitedValues(e.ctx(), e.form);
    QVERIFY(e.asked().isEmpty());
    // 120 minutes is written back and shown as 2 hours and 0 minutes.
    QCOMPARE(e.param("TM1R").Value, 120); // written in its limited form
    QCOMPARE(e.param("TM1R").ChangeMark, kTrue16);
    QCOMPARE(e.form.text(e.hours("TM1R")), QStringLiteral("2"));
    QCOMPARE(e.form.text(e.minutes("TM1R")), QStringLiteral("0"));
    QCOMPARE(e.param("PHC1").Value, 1050);
    QCOMPARE(e.param("PHC1").ChangeMark, kTrue16);
    // The text box is rewritten with the limited value, 1050 shown as 105.0.
    QCOMPARE(e.form.text(e.text("PHC1")), QStringLiteral("105.0"));
    QCOMPARE(e.form.text(sameIndex), sameIndexText);
    QCOMPARE(e.station().Params[static_cast<std::size_t>(sameIndexParam)].ChangeMark, kFalse16);
}

// A list entry is rechecked like a box: the chosen index above the limit is replaced by the high
// limit.
void TestEditorRules::recheckLimitsAList() {
    // Own protocol: the :COM list is enabled and takes 0..5 of its eight entries.
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    ResetLimitReport(e.ctx());
    e.form.setListIndex(e.list(":COM"), 7);
    CommitEditor(e.ctx(), e.form, false);
    // Index 7 is stored as chosen and reported, but left unmarked.
    QCOMPARE(e.param(":COM").Value, 7);
    QCOMPARE(e.param(":COM").ChangeMark, kFalse16);
    QVERIFY(e.app().editor.LimitErrorText.endsWith(QStringLiteral(" *\"CoMM8\r\n")));

    e.app().editor.DownloadActive = true;
    RecheckLimitedValues(e.ctx(), e.form);
    QVERIFY(e.asked().isEmpty());
    QCOMPARE(e.param(":COM").Value, 5); // written limited, and the list shows it
    QCOMPARE(e.param(":COM").ChangeMark, kTrue16);
    // The recheck stores 5, marks it and moves the list to entry 5.
    QCOMPARE(e.form.listIndex(e.list(":COM")), 5);
}

// The link settings in MODBUS mode: their controls are disabled, and a disabled
// control is never marked, reported or checked again, whatever it shows.
void TestEditorRules::linkControlsAreNeverMarked_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("stationNo");
    QTest::newRow("MODBUS, 300") << true << "300";
    QTest::newRow("MODBUS, 0") << true << "0";
    QTest::newRow("MODBUS, empty") << true << "";
    QTest::newRow("MODBUS, within limits") << true << "7";
    QTest::newRow("own protocol, 300") << false << "300";
    QTest::newRow("own protocol, within limits") << false << "7";
}

// Edits every link control and PASS, commits, then adds a hand-made recheck entry for the STNO
// box.
void TestEditorRules::linkControlsAreNeverMarked() {
    QFETCH(bool, modbus);
    QFETCH(QString, stationNo);
    EditorFixture e({}, modbus);
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    ResetLimitReport(e.ctx());
    e.form.setText(e.text("STNO"), stationNo);
    e.form.setListIndex(e.list(":COM"), 3);
    e.form.setListIndex(e.list("COM1"), 1);
    e.form.setChecked(e.off("PCOL"), true);
    e.form.setChecked(e.off(":SCC"), true);
    e.form.setText(e.text("PASS"), "1234");
    CommitEditor(e.ctx(), e.form, false);

    // Of the rows, only "7" is within the STNO limits; 300, 0 and the blank are limited.
    const bool limited = stationNo != QStringLiteral("7");
    // The off button stores 0 for PCOL even while its control is disabled.
    QCOMPARE(e.param("PCOL").Value, 0); // stored all the same
    QCOMPARE(e.param("PASS").ChangeMark, kTrue16);
    for (const char* code : {":COM", "COM1", "PCOL", ":SCC"})
        QCOMPARE(e.param(code).ChangeMark, modbus ? kFalse16 : kTrue16);
    // STNO is marked only in the own protocol with a value within its limits.
    QCOMPARE(e.param("STNO").ChangeMark, modbus || limited ? kFalse16 : kTrue16);
    QCOMPARE(e.app().editor.LimitErrorsFound != 0, !modbus && limited);
    QCOMPARE(e.app().editor.LimitErrorIndexes[0].count(), !modbus && limited ? 1 : 0);

    // Even listed (by a commit while it was enabled), a disabled box is passed by.
    const auto box = e.text("STNO");
    // Appended by hand, as if a commit had listed the box while it was enabled.
    e.app().editor.LimitErrorIndexes[0].append({LimitEntryKind::TextBox, int16_t(box.index)});
    e.app().editor.DownloadActive = true;
    RecheckLimitedValues(e.ctx(), e.form);
    QVERIFY(e.asked().isEmpty());
    // Own protocol: the limited number goes out limited.
    QCOMPARE(e.param("STNO").ChangeMark, modbus ? kFalse16 : kTrue16);
    // Only the own protocol with a limited number rewrites the box with the formatted stored
    // value; otherwise the typed text stays.
    QCOMPARE(e.form.text(box),
             modbus || !limited ? stationNo : FormatParamValue(e.station(), e.index("STNO")));
}

// FindRecordTarget picks the control array a file record goes to, by its code (in any case) and by
// whether its value is logical. CONT has both a list and a pair: logical values go to the pair and
// numbers to the list. A number for a code that has only a pair still goes to the pair, but a
// logical value for a list-only code has no target.
void TestEditorRules::recordTargets_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("logical");
    QTest::addColumn<int>("array"); // -1: none
    QTest::addColumn<QString>("firstOf");

    QTest::newRow("CONT logical to the pair") << "CONT" << true << int(ControlArray::OnButton) << "CONT";
    QTest::newRow("CONT number to the list") << "CONT" << false << int(ControlArray::Combo1) << "CONT";
    QTest::newRow("text without regard to case") << "pass" << false << int(ControlArray::Text1) << "PASS";
    QTest::newRow("hour field") << "TM1R" << false << int(ControlArray::TimeH) << "TM1R";
    QTest::newRow("number for a pair only") << "STBY" << false << int(ControlArray::OnButton) << "STBY";
    QTest::newRow("logical for a list only") << ":LOC" << true << -1 << "";
    QTest::newRow("unknown code") << "ZZZZ" << false << -1 << "";
}

// A target names one array and exactly one index, which must be the first control in that array
// with the row's code.
void TestEditorRules::recordTargets() {
    QFETCH(QString, code);
    QFETCH(bool, logical);
    QFETCH(int, array);
    QFETCH(QString, firstOf);
    EditorFixture e;
    const auto target = FindRecordTarget(e.form, code, logical);
    if (array < 0) {
        QVERIFY(!target);
        return;
    }
    QVERIFY(target);
    QCOMPARE(int(target->array), array);
    QCOMPARE(target->indexes.size(), std::size_t(1));
    QCOMPARE(target->indexes[0], e.find(ControlArray(array), firstOf.toLatin1().constData()).index);
}

// QTEST_GUILESS_MAIN runs all the cases under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestEditorRules)
#include "tst_editorrules.moc"
