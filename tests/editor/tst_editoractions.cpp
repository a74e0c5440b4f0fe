/*
 * Drives the editor's action functions on a headless surface and checks what they leave behind:
 * the load step, activation, the key filter, Enter navigation, the modifier-key toggle of the
 * adjust page, mask toggling from a label, committing the focused edit and refusing a close. Most
 * tests build an EditorFixture, which loads definitions and runs the load step, then call
 * ActivateEditor before acting, since the checks read values that activation writes into the
 * controls. No prompt is shown: replies come from the fixture's answer queue, and asked() returns
 * the message texts a call raised, in order.
 */
#include "EditorFixture.h"
#include "editor/EditorPopulation.h"
#include "editor/EditorRules.h"

using namespace wnk;
using namespace wnk::editor;
using test::EditorFixture;

namespace {

// Label colours the mask checks expect: kDarkCyan goes with a field in the unavailable colour and
// kLightCyan with one in the available colour, as maskToggleTwiceRestores shows.
const Rgb kLightCyan{192, 255, 255};
const Rgb kDarkCyan{0, 192, 192};

// Notes whether any control was written while the form took input.
class RecordingSurface : public HeadlessSurface {
public:
    // Keeps the enabled state before passing it on, so setText can tell whether a write came while
    // the form took input.
    void setFormEnabled(bool enabled) override {
        enabled_ = enabled;
        HeadlessSurface::setFormEnabled(enabled);
    }
    // Counts every text write and flags any made while enabled; the activation test resets both
    // after the load step so only ActivateEditor's writes are counted.
    void setText(ControlRef c, const QString& text) override {
        if (enabled_) writtenWhileEnabled = true;
        ++writes;
        HeadlessSurface::setText(c, text);
    }
    bool writtenWhileEnabled = false;
    int writes = 0;

private:
    // Starts true, so a write made before any setFormEnabled call counts as a write while enabled.
    bool enabled_ = true;
};

} // namespace

class TestEditorActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadStep_data();
    void loadStep();
    void activationFillsWhileDisabled();
    void keyFilter_data();
    void keyFilter();
    void enterMovesForward();
    void enterWrapsToTheFirst();
    void enterPassesDisabledControls_data();
    void enterPassesDisabledControls();
    void modifierKeys_data();
    void modifierKeys();
    void maskToggleTwiceRestores();
    void maskToggleWithShowAllBit();
    void maskToggleWithoutBit();
    void commitActiveEdit();
    void closeIsRefused();
};

void TestEditorActions::loadStep_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

// Runs LoadEditorForm on a bare Fixture with no definitions loaded, so every check here concerns
// the form's own setup and not parameter values.
void TestEditorActions::loadStep() {
    QFETCH(bool, modbus);
    test::Fixture f;
    f.app.settings.ModbusMode = modbus;
    // With CurrentStation 4 the MODBUS caption reads "Station No.=5", so the caption shows the
    // stored index plus one.
    f.app.stations().CurrentStation = 4;
    HeadlessSurface form;
    // The adjust page is made visible first so that the check below proves the load step hides it,
    // rather than finding it already hidden.
    form.setPageVisible(kAdjustPage, true);
    LoadEditorForm(f.app.editorContext(), form);

    QVERIFY(!form.isPageVisible(kAdjustPage));
    QVERIFY(form.isPageVisible(12));
    QCOMPARE(form.caption(), modbus ? QStringLiteral("Parameter setting(Station No.=5)")
                                    : QStringLiteral("Parameter setting"));
    QCOMPARE(form.text({ControlArray::PilcT, 1}), QStringLiteral("Serial No."));
    // Combo1 index 8 is the list tagged :COM; its nine items are filled by the load step.
    const ControlRef com{ControlArray::Combo1, 8};
    QCOMPARE(form.tag(com), QStringLiteral(":COM"));
    QCOMPARE(form.listItems(com),
             (QStringList{"96od", "96Ev", "96no", "19od", "19Ev", "19no", "0:Odd", "1:Even", "2:NO"}));
    // Every existing list control starts at item 0 after loading, whatever its tag.
    for (int k = 0; k < form.count(ControlArray::Combo1); ++k)
        if (form.exists({ControlArray::Combo1, k})) QCOMPARE(form.listIndex({ControlArray::Combo1, k}), 0);
    // In MODBUS mode the communication frame gets this tooltip and the :COM list is disabled; in
    // the own protocol the tooltip stays empty and the list enabled.
    QCOMPARE(form.toolTip({ControlArray::Frame2, kCommFrame}),
             modbus ? QStringLiteral("You cannot chane the station No. and Parity when you are in MODBUS "
                                     "communication mode.")
                    : QString());
    QCOMPARE(form.isEnabled(com), !modbus);
}

void TestEditorActions::activationFillsWhileDisabled() {
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    RecordingSurface form;
    LoadEditorForm(f.app.editorContext(), form);
    // Writes made by the load step are cleared so the counts below belong to ActivateEditor alone.
    form.writes = 0;
    form.writtenWhileEnabled = false;
    ActivateEditor(f.app.editorContext(), form);
    // More than 200 writes shows activation filled the form; none while enabled shows it disabled
    // the form before writing, and the last check shows it enabled the form again at the end.
    QVERIFY(form.writes > 200);
    QVERIFY(!form.writtenWhileEnabled);
    QVERIFY(form.isFormEnabled());
}

// Each row types one character into the first control with the given tag in the given array;
// passed is what the filter returns, which for hex letters is the capital, or a null QChar when
// the key is swallowed.
void TestEditorActions::keyFilter_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("array");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("passed"); // QChar() = swallowed

    const int text = int(ControlArray::Text1), hours = int(ControlArray::TimeH);
    // ALMF and DP01 take hex: digits and A to F pass, small a to f come back as capitals, and g,
    // point and minus are dropped.
    QTest::newRow("hex small letter") << "ALMF" << text << QChar('a') << QChar('A');
    QTest::newRow("hex f") << "DP01" << text << QChar('f') << QChar('F');
    QTest::newRow("hex capital") << "ALMF" << text << QChar('C') << QChar('C');
    QTest::newRow("hex digit") << "ALMF" << text << QChar('9') << QChar('9');
    QTest::newRow("hex g") << "ALMF" << text << QChar('g') << QChar();
    QTest::newRow("hex point") << "ALMF" << text << QChar('.') << QChar();
    QTest::newRow("hex minus") << "ALMF" << text << QChar('-') << QChar();
    QTest::newRow("hex backspace") << "ALMF" << text << kBackspace << kBackspace;
    // Decimal fields PASS and FNSV let minus and point through but drop letters, Enter, blank and
    // comma; backspace passes in hex and decimal fields alike.
    QTest::newRow("decimal minus") << "PASS" << text << QChar('-') << QChar('-');
    QTest::newRow("decimal point") << "FNSV" << text << QChar('.') << QChar('.');
    QTest::newRow("decimal letter") << "PASS" << text << QChar('a') << QChar();
    QTest::newRow("decimal enter") << "PASS" << text << QChar('\r') << QChar();
    QTest::newRow("decimal blank") << "PASS" << text << QChar(' ') << QChar();
    QTest::newRow("decimal comma") << "PASS" << text << QChar(',') << QChar();
    QTest::newRow("decimal backspace") << "PASS" << text << kBackspace << kBackspace;
    // U+0663 is a digit from another script; it is dropped, so only ASCII digits pass.
    QTest::newRow("other script digit") << "PASS" << text << QChar(0x0663) << QChar();
    // An hours field takes digits only.
    QTest::newRow("time digit") << "TM1R" << hours << QChar('7') << QChar('7');
    QTest::newRow("time letter") << "TM1R" << hours << QChar('e') << QChar();
}

void TestEditorActions::keyFilter() {
    QFETCH(QString, code);
    QFETCH(int, array);
    QFETCH(QChar, typed);
    QFETCH(QChar, passed);
    EditorFixture e;
    QVERIFY(e.loaded);
    const auto control = e.find(ControlArray(array), code.toLatin1().constData());
    const auto result = FilterEditorKey(e.ctx(), e.form, control, typed);
    // No value means the key was swallowed; otherwise the returned character must equal the
    // expected one, which may differ from the typed one.
    QCOMPARE(result.has_value(), !passed.isNull());
    if (result) QCOMPARE(*result, passed);
}

void TestEditorActions::enterMovesForward() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // Nothing focused: the first control of the order.
    QCOMPARE(NextEnterControl(e.form), std::optional(e.text("FNSV")));
    e.form.setFocus(e.text("FNSV"));
    // PASS lies beyond 400; STBY shows its selected (off) button.
    QVERIFY(MoveFocusOnEnter(e.form));
    QCOMPARE(e.form.activeControl(), std::optional(e.off("STBY")));
    // Focus moved to a control on page 1 leaves page 1 current.
    QCOMPARE(e.form.currentPage(), 1);
    e.form.setFocus(e.hours("TM1R"));
    // Inside a time row Enter goes from hours to minutes; with the minutes hidden it goes on to
    // the next row's hours.
    QCOMPARE(NextEnterControl(e.form), std::optional(e.minutes("TM1R")));
    // A hidden control is passed by.
    e.form.setVisible(e.minutes("TM1R"), false);
    QCOMPARE(NextEnterControl(e.form), std::optional(e.hours("TM1S")));
}

void TestEditorActions::enterWrapsToTheFirst() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // The serial number field closes the order below 400.
    const ControlRef last{ControlArray::Pilc, 1};
    // kEnterTabLimit bounds the Enter order by tab position; the serial field sits below it, yet
    // Enter from it wraps back to FNSV, the first stop.
    QVERIFY(e.form.tabPosition(last) < kEnterTabLimit);
    e.form.setFocus(last);
    QCOMPARE(NextEnterControl(e.form), std::optional(e.text("FNSV")));
    // So does any control at 400 or beyond.
    e.form.setFocus(e.text("PASS"));
    // PASS is confirmed to sit at or past the limit, so its wrap comes from that position.
    QVERIFY(e.form.tabPosition(e.text("PASS")) >= kEnterTabLimit);
    QCOMPARE(NextEnterControl(e.form), std::optional(e.text("FNSV")));
}

void TestEditorActions::enterPassesDisabledControls_data() {
    QTest::addColumn<bool>("modbus");
    QTest::addColumn<QString>("next");
    // After LBAB the next stop is STNO in the own protocol; in MODBUS the communication row is
    // disabled, so Enter skips to TOUT.
    QTest::newRow("MODBUS: communication row disabled") << true << "TOUT";
    QTest::newRow("own protocol") << false << "STNO";
}

void TestEditorActions::enterPassesDisabledControls() {
    QFETCH(bool, modbus);
    QFETCH(QString, next);
    EditorFixture e({}, modbus);
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    e.form.setFocus(e.text("LBAB"));
    const auto target = NextEnterControl(e.form);
    QVERIFY(target);
    QCOMPARE(e.form.tag(*target), next);
    // The chosen target must be enabled, so a disabled control is passed by.
    QVERIFY(e.form.isEnabled(*target));
}

void TestEditorActions::modifierKeys_data() {
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("control");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<bool>("startShown");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("acted");

    // Only Ctrl+Alt without Shift shows the adjust page and only Ctrl+Shift without Alt hides it;
    // every other mix leaves page and AdjustMode as they started and returns false.
    QTest::newRow("ctrl+alt shows") << false << true << true << false << true << true;
    QTest::newRow("ctrl+shift hides") << true << true << false << true << false << true;
    QTest::newRow("all three do nothing") << true << true << true << true << true << false;
    QTest::newRow("ctrl alone does nothing") << false << true << false << false << false << false;
    QTest::newRow("shift+alt does nothing") << true << false << true << true << true << false;
}

void TestEditorActions::modifierKeys() {
    QFETCH(bool, shift);
    QFETCH(bool, control);
    QFETCH(bool, alt);
    QFETCH(bool, startShown);
    EditorFixture e;
    // Page visibility and AdjustMode start equal, and both must end at the same expected value.
    e.form.setPageVisible(kAdjustPage, startShown);
    e.app().editor.AdjustMode = startShown;
    QTEST(ApplyModifierKeys(e.ctx(), e.form, shift, control, alt), "acted");
    QTEST(e.form.isPageVisible(kAdjustPage), "shown");
    QTEST(e.app().editor.AdjustMode, "shown");
}

void TestEditorActions::maskToggleTwiceRestores() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // markUploaded makes every read-back value equal the stored one, so a change mark appears only
    // for what the toggle alters.
    e.markUploaded();
    // DP05 starts at 1; with that bit set PGAP's label is dark cyan.
    QCOMPARE(e.param("DP05").Value, 1);
    QCOMPARE(e.form.backColour(e.label("PGAP")), kDarkCyan);

    // Toggling from PGAP's label clears the bit without any prompt and records in MaskToggleRows
    // every row that shares the bit.
    ToggleMask(e.ctx(), e.form, e.label("PGAP").index);
    QVERIFY(e.asked().isEmpty());
    // These six rows share word 5 bit 0 and recolour together.
    const std::vector<int> rows{e.label(":PFB").index, e.label("PFB1").index, e.label("PGAP").index,
                                e.label("TRVL").index, e.label("FBER").index, e.label(":CAL").index};
    QCOMPARE(e.app().editor.MaskToggleRows, rows);
    // The word value and OptionMasks[5] both drop to 0, the DP05 field shows four hex digits, and
    // its change mark appears because 0 now differs from the read-back 1.
    QCOMPARE(e.param("DP05").Value, 0);
    QCOMPARE(e.station().OptionMasks[5], 0);
    QCOMPARE(e.form.text(e.text("DP05")), QStringLiteral("0000"));
    QVERIFY(e.form.isVisible(e.mark("DP05")));
    for (int row : rows) QCOMPARE(e.form.backColour({ControlArray::Block1Para, row}), kLightCyan);
    QCOMPARE(e.form.backColour(e.text("PGAP")), kAvailableFieldColour);

    // Toggling again from another row of the group sets the bit back; the value again equals the
    // read-back one, so the mark hides.
    ToggleMask(e.ctx(), e.form, e.label("TRVL").index);
    QCOMPARE(e.param("DP05").Value, 1);
    QCOMPARE(e.form.text(e.text("DP05")), QStringLiteral("0001"));
    QVERIFY(!e.form.isVisible(e.mark("DP05")));
    for (int row : rows) QCOMPARE(e.form.backColour({ControlArray::Block1Para, row}), kDarkCyan);
    QCOMPARE(e.form.backColour(e.text("PGAP")), kUnavailableFieldColour);
}

void TestEditorActions::maskToggleWithShowAllBit() {
    EditorFixture e;
    QVERIFY(e.loaded);
    // Bit 0x8000 of DP30, the show-all word, makes the toggle refuse to act.
    e.param("DP30").Value = 0x8000;
    ActivateEditor(e.ctx(), e.form);
    ToggleMask(e.ctx(), e.form, e.label("PGAP").index);
    // With show-all set the toggle only raises M16 with an Ok button; DP05 and OptionMasks[5] keep
    // 1 and the rows show light cyan.
    QCOMPARE(e.asked(), QStringList{"M16"});
    QCOMPARE(e.f.answers.asked().first().buttons, Buttons::Ok);
    QCOMPARE(e.param("DP05").Value, 1);
    QCOMPARE(e.station().OptionMasks[5], 1);
    QCOMPARE(e.form.backColour(e.label("PGAP")), kLightCyan);
    QCOMPARE(e.form.backColour(e.label(":CAL")), kLightCyan);
}

void TestEditorActions::maskToggleWithoutBit() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // The masks are copied so the check can show that no word changed.
    const auto masks = e.station().OptionMasks;
    // FNSV's row has no mask bit: the toggle raises M17, no mask changes and the label stays light
    // cyan.
    ToggleMask(e.ctx(), e.form, e.label("FNSV").index);
    QCOMPARE(e.asked(), QStringList{"M17"});
    QVERIFY(e.station().OptionMasks == masks);
    QCOMPARE(e.form.backColour(e.label("FNSV")), kLightCyan);

    // A label whose code the table does not hold: nothing is read outside the table.
    EditorFixture small(test::SmallMap({"\"PASS\",\"PASSWORD\",2,0,0,0,0,0,9999,10,0,5"}));
    QVERIFY(small.loaded);
    // The small map defines only PASS, yet the form still has a PGAP label; toggling it raises M17
    // and records just that row.
    ToggleMask(small.ctx(), small.form, small.label("PGAP").index);
    QCOMPARE(small.asked(), QStringList{"M17"});
    QCOMPARE(small.app().editor.MaskToggleRows, std::vector<int>{small.label("PGAP").index});
}

void TestEditorActions::commitActiveEdit() {
    EditorFixture e;
    QVERIFY(e.loaded);
    ActivateEditor(e.ctx(), e.form);
    // 200.0 is above PHC1's limit: the commit raises M13 and stores 1050, the same result a yes
    // answer gives in checkText.
    e.form.setText(e.text("PHC1"), "200.0");
    e.form.setFocus(e.text("PHC1"));
    CommitActiveEdit(e.ctx(), e.form);
    QCOMPARE(e.asked(), QStringList{"M13"});
    QCOMPARE(e.param("PHC1").Value, 1050);

    // TM1R holds total minutes, hours times 60 plus minutes, as checkTime shows; committing the
    // minutes field here stores 45.
    e.form.setText(e.minutes("TM1R"), "45");
    e.form.setFocus(e.minutes("TM1R"));
    CommitActiveEdit(e.ctx(), e.form);
    QCOMPARE(e.param("TM1R").Value, 45);

    // Committing a list stores its selected index.
    e.form.setListIndex(e.list(":LOC"), 1);
    e.form.setFocus(e.list(":LOC"));
    CommitActiveEdit(e.ctx(), e.form);
    QCOMPARE(e.param(":LOC").Value, 1);

    // An option button stores on focus gain, not here.
    e.form.setChecked(e.on("STBY"), true);
    e.form.setFocus(e.on("STBY"));
    CommitActiveEdit(e.ctx(), e.form);
    // STBY stays 0 although its on button is checked, since this commit skips option buttons.
    QCOMPARE(e.param("STBY").Value, 0);

    // Another form is not the editor.
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    // The other surface uses the editor's layout under another form name, so a control at the same
    // index exists; the commit ignores it and PASS stays 0 in the second fixture.
    HeadlessSurface other(TheEditorLayout(), QStringLiteral("frmDocument"));
    other.setText({ControlArray::Text1, e.text("PASS").index}, "99");
    other.setFocus({ControlArray::Text1, e.text("PASS").index});
    CommitActiveEdit(f.app.editorContext(), other);
    QCOMPARE(f.app.current().Params[static_cast<std::size_t>(FindParamByCode(f.app.current(), "PASS"))].Value,
             0);
}

void TestEditorActions::closeIsRefused() {
    int calls = 0;
    // The close request is refused and the callback runs once; an empty callback is accepted and
    // the close is still refused.
    QVERIFY(!HandleEditorCloseRequest([&] { ++calls; }));
    QCOMPARE(calls, 1);
    QVERIFY(!HandleEditorCloseRequest({}));
}

QTEST_GUILESS_MAIN(TestEditorActions)
#include "tst_editoractions.moc"
