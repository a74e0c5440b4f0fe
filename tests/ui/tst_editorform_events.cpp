// The editor form's events: what the user types, presses and clicks reaches the
// editor core, and what the core decides shows on the widgets.

#include "EditorFormFixture.h"

#include "values/Codec.h"

#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>

using namespace wnk;
using namespace wnk::editor;
using wnk::test::EditorFormFixture;

namespace {

// A message box that takes the focus, as a real one does, while it is up.
class FocusTakingAnswers : public UserAnswers {
public:
    // Drives the editor form with simulated keys, clicks and focus changes, and checks that the
    // editor core's decisions appear on the widgets and in the current station's parameter table.
    // Each test builds an EditorFormFixture, usually shows and activates it, reaches widgets by
    // parameter code, and compares field texts with what shown formats from the table. Prompts go
    // to the fixture's answers object, which is given queued replies before an action and records
    // the message texts. FocusTakingAnswers replaces it where a prompt must really take the
    // activation away from the form, and leave moves the focus so that a field's check runs.
    explicit FocusTakingAnswers(QWidget* form) : form_(form) {}
    // Records the prompt text, shows a plain top-level widget and makes it the active window, then
    // returns the activation to the form. The reply is always kAnswerOk, whatever the prompt.
    int ask(const Prompt& prompt) override {
        asked << prompt.text;
        QWidget box;
        box.resize(200, 80);
        box.show();
        QApplication::setActiveWindow(&box);
        // The && keeps an earlier failure: once boxTookFocus is false, later prompts cannot set it
        // back to true.
        boxTookFocus = QTest::qWaitForWindowActive(&box) && boxTookFocus;
        box.close();
        // Handing the activation back to the form lets the focus return there, as after a real
        // message box closes.
        QApplication::setActiveWindow(form_);
        boxTookFocus = QTest::qWaitForWindowActive(form_) && boxTookFocus;
        return kAnswerOk;
    }
    QStringList asked;
    bool boxTookFocus = true;

private:
    // Not owned; the form must outlive this object.
    QWidget* form_;
};

// Moves the focus from a field to another control, running the field's check.
void leave(QWidget* field, QWidget* to) {
    // The field is focused first, so the move to to is a focus change away from the field, and
    // that change runs the field's check.
    field->setFocus(Qt::OtherFocusReason);
    QVERIFY(field->hasFocus());
    to->setFocus(Qt::OtherFocusReason);
}

// The text the editor core formats for the parameter with this code in the current station; tests
// compare field texts with it to show that a field displays what the table holds.
QString shown(EditorFormFixture& fx, const char* code) {
    return FormatParamValue(fx.f.app.current(), FindParamByCode(fx.f.app.current(), code));
}

} // namespace

class TestEditorFormEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyFilter_data();
    void keyFilter();
    void maxLengthLimitsTypingOnly();
    void enterWrapsToTheFirstControl();
    void enterGoesToTheSelectedButtonOnAnotherPage();
    void enterSelectsTheFieldsText_data();
    void enterSelectsTheFieldsText();
    void adjustmentPageKeys_data();
    void adjustmentPageKeys();
    void maskToggleTwiceRestores();
    void textChecks_data();
    void textChecks();
    void timeCheckLimitsTheMinutes_data();
    void timeCheckLimitsTheMinutes();
    void noSecondCheckWhileAMessageIsUp();
    void changeMarkFollowsTheEdit();
    void optionButtonTakesItsValueWhenClicked();
    void pageTurnStoresNoOptionValue();
    void commitActiveEditChecksTheFocusedField();
    void modbusModeDisablesTheLink_data();
    void modbusModeDisablesTheLink();
    void activationInTheFrame();
    void closeBoxAsksTheMainWindow();
};

// DP01 and ALMF are hex fields, and FNSV and :::P are decimal ones, as the row names say. typed is
// sent key by key, and expected is what the field keeps.
void TestEditorFormEvents::keyFilter_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("hex letter as capital") << "DP01"
                                           << "a"
                                           << "A";
    QTest::newRow("hex word") << "DP01"
                              << "1fE0"
                              << "1FE0";
    QTest::newRow("hex refuses a point") << "DP01"
                                         << "1.2"
                                         << "12";
    QTest::newRow("hex refuses a minus") << "ALMF"
                                         << "-7"
                                         << "7";
    QTest::newRow("decimal takes a minus") << "FNSV"
                                           << "-5"
                                           << "-5";
    QTest::newRow("decimal takes a point") << "FNSV"
                                           << "1.5"
                                           << "1.5";
    QTest::newRow("decimal refuses letters") << "FNSV"
                                             << "1a2e"
                                             << "12";
    QTest::newRow("decimal refuses a blank") << ":::P"
                                             << "3 4"
                                             << "34";
}

void TestEditorFormEvents::keyFilter() {
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    QLineEdit* field = fx.field(qPrintable(code));
    QVERIFY(field);
    field->clear();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), expected);
    // Backspace passes.
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace removes the last kept character, so "1FE0" becomes "1FE".
    QCOMPARE(field->text(), expected.chopped(1));
}

void TestEditorFormEvents::maxLengthLimitsTypingOnly() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    QLineEdit* field = fx.field("PASS"); // four characters
    // The value control's index addresses the same field through the surface.
    const ControlRef ref{ControlArray::Text1, fx.layout().valueControl(fx.row("PASS"))->index};
    field->setFocus(Qt::OtherFocusReason);

    // Typed and pasted texts stop at the field's length.
    field->clear();
    QTest::keyClicks(field, "123456");
    QCOMPARE(field->text(), QStringLiteral("1234"));
    field->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("98765"));
    // A paste is cut at maxLength like typing: "98765" becomes "9876".
    field->paste();
    QCOMPARE(field->text(), QStringLiteral("9876"));

    // A text the program sets is kept whole; typing cannot make it longer.
    fx.form->surface().setText(ref, QStringLiteral("-22310"));
    QCOMPARE(field->text(), QStringLiteral("-22310"));
    QCOMPARE(fx.form->surface().maxLength(ref), 4);
    field->end(false);
    QTest::keyClicks(field, "7");
    QCOMPARE(field->text(), QStringLiteral("-22310"));

    // Once the program shows a text that fits, the field's own length holds again.
    fx.form->surface().setText(ref, QStringLiteral("12"));
    field->end(false);
    QTest::keyClicks(field, "3456");
    QCOMPARE(field->text(), QStringLiteral("1234"));
}

void TestEditorFormEvents::enterWrapsToTheFirstControl() {
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded && fx.showActive());
    EditorSurface& s = fx.form->surface();
    // The value control with the highest tab position below 400, and the lowest.
    QWidget *last = nullptr, *first = nullptr;
    int lastTab = -1, firstTab = kEnterTabLimit;
    for (const ControlLayout& c : TheEditorLayout().controls) {
        const ControlRef ref{c.array, c.index};
        QWidget* w = fx.form->widget(ref);
        // Value controls are the text, list, time and type code fields, plus only the checked
        // button of an option pair. Hidden or disabled ones and positions from kEnterTabLimit up
        // are left out, which mirrors the controls Enter is expected to reach.
        const bool field =
            c.array == ControlArray::Text1 || c.array == ControlArray::Combo1 ||
            c.array == ControlArray::TimeH || c.array == ControlArray::TimeM ||
            c.array == ControlArray::Pilc ||
            ((c.array == ControlArray::OnButton || c.array == ControlArray::OffButton) && s.isChecked(ref));
        if (!field || w->isHidden() || !w->isEnabled() || c.tabPosition >= kEnterTabLimit) continue;
        // Both statements use the comma operator, so the position and the widget are updated
        // together.
        if (c.tabPosition > lastTab) lastTab = c.tabPosition, last = w;
        if (c.tabPosition < firstTab) firstTab = c.tabPosition, first = w;
    }
    QVERIFY(last && first && last != first);
    QCOMPARE(first, fx.value("FNSV"));

    // Another page is made current first, so the test can see Enter turning back to page 0.
    fx.form->tabs()->setCurrentIndex(7);
    last->setFocus(Qt::OtherFocusReason);
    QVERIFY(last->hasFocus());
    // Return on the last control wraps to the first one, FNSV on page 0, and raises no prompt.
    QTest::keyClick(last, Qt::Key_Return);
    QVERIFY(first->hasFocus());
    QCOMPARE(fx.form->tabs()->currentIndex(), 0);
    QVERIFY(fx.f.answers.asked().isEmpty());
}

void TestEditorFormEvents::enterGoesToTheSelectedButtonOnAnotherPage() {
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded);
    // STBY is set to 1 before showing, so its On button is checked at load and becomes Enter's
    // target on page 1.
    fx.param("STBY").Value = 1;
    QVERIFY(fx.showActive());
    QWidget* sv = fx.value("FNSV");
    sv->setFocus(Qt::OtherFocusReason);
    // Page 0 has no other control that Enter reaches; page 1 starts with STBY.
    QTest::keyClick(sv, Qt::Key_Enter);
    auto* on = qobject_cast<QRadioButton*>(fx.value("STBY"));
    QVERIFY(on->isChecked());
    QVERIFY(on->hasFocus());
    QCOMPARE(fx.form->tabs()->currentIndex(), 1);
    // Reaching the button by Enter leaves the stored value unchanged.
    QCOMPARE(fx.param("STBY").Value, 1);
}

// Typing into a field reached by Enter replaces its value, as after Tab.
void TestEditorFormEvents::enterSelectsTheFieldsText_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::newRow("Return, next field") << ":::P" << int(Qt::Key_Return) << ":::I";
    QTest::newRow("keypad Enter, next field") << ":::P" << int(Qt::Key_Enter) << ":::I";
    // PMV2 and :SV1 lie on different pages, so Enter must also turn the page.
    QTest::newRow("the field on the next page") << "PMV2" << int(Qt::Key_Return) << ":SV1";
}

void TestEditorFormEvents::enterSelectsTheFieldsText() {
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded && fx.showActive());
    QLineEdit* start = fx.field(from.toLatin1().constData());
    QLineEdit* next = fx.field(to.toLatin1().constData());
    QVERIFY(start && next && !next->text().isEmpty());
    // The focus is set through the surface, which also makes the page holding start current.
    fx.form->surface().setFocus(*fx.form->controlOf(start));
    QVERIFY(start->hasFocus());
    QTest::keyClick(start, Qt::Key(key));
    QVERIFY(next->hasFocus());
    // The whole text is selected, so typing "99" replaces the old value instead of adding to it.
    QCOMPARE(next->selectedText(), next->text());
    QTest::keyClicks(next, "99");
    QCOMPARE(next->text(), QString("99"));
}

void TestEditorFormEvents::adjustmentPageKeys_data() {
    // Each step: a key pressed while the keys listed before it in the step are held.
    QTest::addColumn<QList<QList<int>>>("steps");
    QTest::addColumn<bool>("shown");
    // A step lists keys in press order; shown is whether the adjustment page ends up visible.
    const int ctrl = Qt::Key_Control, alt = Qt::Key_Alt, shift = Qt::Key_Shift;
    QTest::newRow("ctrl then alt") << QList<QList<int>>{{ctrl, alt}} << true;
    QTest::newRow("alt then ctrl") << QList<QList<int>>{{alt, ctrl}} << true;
    QTest::newRow("ctrl alt with a letter") << QList<QList<int>>{{ctrl, alt, Qt::Key_K}} << true;
    // The first step shows the page; then Ctrl followed by Shift leaves it hidden at the end.
    QTest::newRow("shown, then ctrl shift") << QList<QList<int>>{{ctrl, alt}, {ctrl, shift}} << false;
    QTest::newRow("ctrl alt shift together") << QList<QList<int>>{{ctrl, alt, shift}} << true;
    QTest::newRow("shift alt is nothing") << QList<QList<int>>{{shift, alt}} << false;
    QTest::newRow("ctrl alone is nothing") << QList<QList<int>>{{ctrl, Qt::Key_1}} << false;
}

void TestEditorFormEvents::adjustmentPageKeys() {
    QFETCH(QList<QList<int>>, steps);
    QFETCH(bool, shown);
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    QLineEdit* field = fx.field(":::P");
    for (const QList<int>& step : steps) {
        // held starts empty each step. In {ctrl, alt}, the Ctrl press carries no modifier and the
        // Alt press carries ControlModifier.
        Qt::KeyboardModifiers held;
        for (int key : step) {
            // As the platform reports it: the modifiers held before this key went down.
            QTest::keyPress(field, Qt::Key(key), held);
            if (key == Qt::Key_Control) held |= Qt::ControlModifier;
            if (key == Qt::Key_Alt) held |= Qt::AltModifier;
            if (key == Qt::Key_Shift) held |= Qt::ShiftModifier;
        }
        // Keys are released in reverse order, each reporting the full set still held.
        for (auto it = step.rbegin(); it != step.rend(); ++it) QTest::keyRelease(field, Qt::Key(*it), held);
    }
    QCOMPARE(fx.form->tabs()->isTabVisible(kAdjustPage), shown);
    // The editor's AdjustMode must follow the tab's visibility.
    QCOMPARE(fx.f.app.editor.AdjustMode, shown);
}

void TestEditorFormEvents::maskToggleTwiceRestores() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    // Alarm 3's three rows share bit 2 of mask word 2 (DP02).
    const ParamRecord& word = fx.param("DP02");
    const int32_t before = word.Value;
    QLineEdit* wordField = fx.field("DP02");
    const QString wordText = wordField->text();
    const auto colour = [&](const char* code) { return fx.label(code)->palette().color(QPalette::Window); };
    const QColor light(192, 255, 255), dark(0, 192, 192);
    for (const char* code : {":AL3", "AL3L", "AL3H"}) QCOMPARE(colour(code), light);

    fx.form->tabs()->setCurrentIndex(1);
    QTest::mouseClick(fx.label("AL3L"), Qt::LeftButton);
    // One click on any of the three labels flips bit 2, an XOR with 4: a word of 0 becomes 4, and
    // 4 becomes 0.
    QCOMPARE(word.Value, before ^ (1 << 2));
    QCOMPARE(wordField->text(), shown(fx, "DP02"));
    QVERIFY(wordField->text() != wordText);
    for (const char* code : {":AL3", "AL3L", "AL3H"}) QCOMPARE(colour(code), dark);
    // After the flip, the AL3H field takes the unavailable colour, (224, 224, 224) in its Base
    // role.
    QCOMPARE(fx.field("AL3H")->palette().color(QPalette::Base), QColor(224, 224, 224));

    // Clicking another label of the same alarm flips the bit back, restoring the word, its text,
    // the light label colour and the white field.
    QTest::mouseClick(fx.label(":AL3"), Qt::LeftButton);
    QCOMPARE(word.Value, before);
    QCOMPARE(wordField->text(), wordText);
    for (const char* code : {":AL3", "AL3L", "AL3H"}) QCOMPARE(colour(code), light);
    QCOMPARE(fx.field("AL3H")->palette().color(QPalette::Base), QColor(255, 255, 255));
    QVERIFY(fx.f.answers.asked().isEmpty());
}

void TestEditorFormEvents::textChecks_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("stored"); // the raw value afterwards; -1: unchanged
    QTest::newRow("no number") << ":::P"
                               << "1-2" << kAnswerOk << QStringList{"M12"} << -1;
    QTest::newRow("within limits") << ":::P"
                                   << "12.5" << kAnswerOk << QStringList{} << 125;
    // 12.5 stores the raw value 125, with one decimal. Typed 9999 is beyond the limit: Yes stores
    // the raw 9999, and No keeps the previous value.
    QTest::newRow("beyond, limited") << ":::P"
                                     << "9999" << kAnswerYes << QStringList{"M13"} << 9999;
    QTest::newRow("beyond, kept") << ":::P"
                                  << "9999" << kAnswerNo << QStringList{"M13"} << -1;
    // 300 in :SVL is above its partner :SVH, which is set to 5000 below, so Yes stores 5000 and No
    // keeps the old value.
    QTest::newRow("above its partner, limited") << ":SVL"
                                                << "300" << kAnswerYes << QStringList{"M15"} << 5000;
    QTest::newRow("above its partner, kept") << ":SVL"
                                             << "300" << kAnswerNo << QStringList{"M15"} << -1;
}

void TestEditorFormEvents::textChecks() {
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(int, stored);
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    fx.param(":SVH").Value = 5000; // the set value's upper limit at half the range
    QVERIFY(fx.showActive());
    const QByteArray c = code.toLatin1();
    const int32_t before = fx.param(c).Value;
    QLineEdit* field = fx.field(c);
    field->setFocus(Qt::OtherFocusReason);
    field->clear();
    QTest::keyClicks(field, typed);
    // One reply is queued before the check runs; texts() then holds each message raised.
    fx.f.answers.queue(answer);
    // The focus moves to :SVH, or to :SVL when the field is :SVH itself, so leaving the field runs
    // its check.
    leave(field, fx.field(":SVH") == field ? fx.field(":SVL") : fx.field(":SVH"));
    QCOMPARE(fx.f.answers.texts(), messages);
    QCOMPARE(fx.param(c).Value, stored < 0 ? before : stored);
    QCOMPARE(field->text(), shown(fx, c)); // the field shows what the table holds
}

void TestEditorFormEvents::timeCheckLimitsTheMinutes_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("minutes");
    QTest::newRow("yes") << kAnswerYes << 12 * 60 + 59 << "59";
    QTest::newRow("no") << kAnswerNo << 3 * 60 + 4 << "4";
}

void TestEditorFormEvents::timeCheckLimitsTheMinutes() {
    QFETCH(int, answer);
    QFETCH(int, stored);
    QFETCH(QString, minutes);
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    // 184 minutes, shown as 3 in the hours field and 4 in the minutes field.
    fx.param("TM1R").Value = 3 * 60 + 4;
    QVERIFY(fx.showActive());
    const int k = fx.row("TM1R").valueIndex;
    auto* hours = qobject_cast<QLineEdit*>(fx.form->widget(ControlArray::TimeH, k));
    auto* mins = qobject_cast<QLineEdit*>(fx.form->widget(ControlArray::TimeM, k));
    QCOMPARE(hours->text(), QStringLiteral("3"));
    QCOMPARE(mins->text(), QStringLiteral("4"));
    hours->setFocus(Qt::OtherFocusReason);
    hours->clear();
    QTest::keyClicks(hours, "12");
    mins->setFocus(Qt::OtherFocusReason); // the hours are checked: 12 h 4 m
    QCOMPARE(fx.param("TM1R").Value, 12 * 60 + 4);
    mins->clear();
    // 75 minutes is out of range and raises M13. Yes stores 12 h 59 m = 779 and shows 59. No keeps
    // 12 h 4 m = 724 and shows 4 again.
    QTest::keyClicks(mins, "75");
    fx.f.answers.queue(answer);
    hours->setFocus(Qt::OtherFocusReason);
    QCOMPARE(fx.f.answers.texts(), QStringList{"M13"});
    QCOMPARE(fx.param("TM1R").Value, answer == kAnswerYes ? stored : 12 * 60 + 4);
    QCOMPARE(mins->text(), answer == kAnswerYes ? minutes : QStringLiteral("4"));
}

void TestEditorFormEvents::noSecondCheckWhileAMessageIsUp() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    FocusTakingAnswers box(fx.form.get());
    fx.f.app.setAnswers(box);
    QLineEdit* sv = fx.field("FNSV");
    QLineEdit* pass = fx.field("PASS");
    // The field that receives the focus holds a text that its own check would refuse.
    pass->setText(QStringLiteral("9-9"));
    sv->setFocus(Qt::OtherFocusReason);
    sv->setText(QStringLiteral("1-2"));
    // Leaving FNSV with "1-2" raises M12. While the box holds the activation and hands it back to
    // PASS, the "9-9" in PASS must not be checked, so exactly one prompt is recorded and PASS
    // keeps the focus.
    pass->setFocus(Qt::MouseFocusReason);
    QVERIFY(box.boxTookFocus);
    QCOMPARE(box.asked, QStringList{"M12"});
    QVERIFY(pass->hasFocus());
    // The refused FNSV text is replaced by what the table holds.
    QCOMPARE(sv->text(), shown(fx, "FNSV"));
}

void TestEditorFormEvents::changeMarkFollowsTheEdit() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    StationRecord& s = fx.f.app.current();
    s.DataState = kTrue16; // the values came from the controller
    // Each ReadValue equals Value, so no parameter differs from the controller and the change mark
    // starts hidden.
    for (int p = 0; p < s.paramLimit(); ++p)
        s.Params[static_cast<std::size_t>(p)].ReadValue = s.Params[static_cast<std::size_t>(p)].Value;
    QVERIFY(fx.showActive());
    QWidget* mark = fx.form->widget(ControlArray::ChangMark, fx.row(":::P").row);
    QVERIFY(mark->isHidden());
    QLineEdit* p = fx.field(":::P");
    const QString uploaded = p->text();
    p->setFocus(Qt::OtherFocusReason);
    p->setText(QStringLiteral("7.5"));
    fx.field(":::I")->setFocus(Qt::OtherFocusReason);
    // The edited value now differs from the read value, so the mark shows over the label.
    QVERIFY(!mark->isHidden());
    QCOMPARE(mark->geometry(), fx.label(":::P")->geometry());
    p->setFocus(Qt::OtherFocusReason);
    p->setText(uploaded);
    fx.field(":::I")->setFocus(Qt::OtherFocusReason);
    // Restoring the uploaded text makes the value equal the read value again, and the mark hides.
    QVERIFY(mark->isHidden());
}

void TestEditorFormEvents::optionButtonTakesItsValueWhenClicked() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    fx.form->tabs()->setCurrentIndex(1);
    QCOMPARE(fx.param("STBY").Value, 0);
    auto* on = qobject_cast<QRadioButton*>(fx.value("STBY"));
    QTest::mouseClick(on, Qt::LeftButton);
    QCOMPARE(fx.param("STBY").Value, 1);
    QVERIFY(on->isChecked());
    auto* off =
        qobject_cast<QRadioButton*>(fx.form->widget(ControlArray::OffButton, fx.row("STBY").valueIndex));
    QTest::mouseClick(off, Qt::LeftButton);
    QCOMPARE(fx.param("STBY").Value, 0);
    // The keyboard selects the other button of the pair as well.
    QTest::keyClick(off, Qt::Key_Left);
    QVERIFY(on->isChecked());
    QCOMPARE(fx.param("STBY").Value, 1);
}

void TestEditorFormEvents::pageTurnStoresNoOptionValue() {
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded && fx.showActive());
    std::vector<int32_t> before;
    const StationRecord& s = fx.f.app.current();
    // A snapshot of each parameter up to paramLimit, compared after the page turn.
    for (int p = 0; p < s.paramLimit(); ++p) before.push_back(s.Params[static_cast<std::size_t>(p)].Value);
    // The tab strip hands the focus to the first control of the new page: an
    // option button that is not selected (STBY is off).
    fx.field("FNSV")->setFocus(Qt::OtherFocusReason);
    fx.form->tabs()->setCurrentIndex(1);
    // The tab change moved the focus into page 1; no value may have changed by that.
    QVERIFY(fx.form->tabs()->widget(1)->isAncestorOf(QApplication::focusWidget()));
    for (int p = 0; p < s.paramLimit(); ++p)
        QVERIFY2(s.Params[static_cast<std::size_t>(p)].Value == before[static_cast<std::size_t>(p)],
                 qPrintable(s.Params[static_cast<std::size_t>(p)].Code.trimmedQString()));
}

void TestEditorFormEvents::commitActiveEditChecksTheFocusedField() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    QLineEdit* p = fx.field(":::P");
    p->setFocus(Qt::OtherFocusReason);
    p->setText(QStringLiteral("5.5"));
    // The focused field's check runs without moving the focus: "5.5" stores the raw value 55.
    fx.form->commitActiveEdit();
    QCOMPARE(fx.param(":::P").Value, 55);
    QVERIFY(p->hasFocus());
}

void TestEditorFormEvents::modbusModeDisablesTheLink_data() {
    QTest::addColumn<bool>("modbus");
    QTest::newRow("MODBUS") << true;
    QTest::newRow("own protocol") << false;
}

void TestEditorFormEvents::modbusModeDisablesTheLink() {
    QFETCH(bool, modbus);
    // The fixture flag selects MODBUS mode.
    EditorFormFixture fx(modbus);
    QVERIFY(fx.loaded && fx.showActive());
    const int pcol = fx.row("PCOL").valueIndex, scc = fx.row(":SCC").valueIndex;
    const QList<QWidget*> link{fx.value("STNO"),
                               fx.value(":COM"),
                               fx.value("COM1"),
                               fx.form->widget(ControlArray::OnButton, pcol),
                               fx.form->widget(ControlArray::OffButton, pcol),
                               fx.form->widget(ControlArray::OnButton, scc),
                               fx.form->widget(ControlArray::OffButton, scc)};
    // The link controls are disabled only in MODBUS mode, while the other controls listed next
    // stay enabled in both modes.
    for (QWidget* w : link) QVERIFY2(w->isEnabled() == !modbus, qPrintable(w->objectName()));
    for (const char* code : {"FNSV", "TOUT", "STBY", ":PVT"}) QVERIFY2(fx.value(code)->isEnabled(), code);
    // The communication frame has a tool tip only in MODBUS mode.
    QCOMPARE(fx.form->widget(ControlArray::Frame2, kCommFrame)->toolTip().isEmpty(), !modbus);
}

void TestEditorFormEvents::activationInTheFrame() {
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded);
    QMdiArea area;
    area.resize(1400, 700);
    // The sub-window takes ownership of the form, and the area, on the stack, deletes both at the
    // end of the test.
    auto* form = new ui::WNK00Form1(fx.f.app);
    QMdiSubWindow* editor = area.addSubWindow(form);
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    ParamRecord& p = fx.param(":::P");
    const int k = fx.row(":::P").valueIndex;
    auto* field = qobject_cast<QLineEdit*>(form->widget(ControlArray::Text1, k));

    // Raw 11 shows as 1.1. The field is reloaded from the table only when the editor becomes the
    // active child again.
    p.Value = 11;
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(editor);
    QCOMPARE(field->text(), QStringLiteral("1.1"));

    // No activation without a change of the active child.
    p.Value = 22;
    // The editor is already the active child, so this call does not reload the field and 2.2 is
    // not shown yet.
    area.setActiveSubWindow(editor);
    QCOMPARE(field->text(), QStringLiteral("1.1"));
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(editor);
    QCOMPARE(field->text(), QStringLiteral("2.2"));

    // Hidden and shown again, as the main window does it.
    editor->hide();
    p.Value = 33;
    // Reshowing the window and making it active reloads the field, and the form stays enabled.
    editor->show();
    area.setActiveSubWindow(editor);
    QCOMPARE(field->text(), QStringLiteral("3.3"));
    QVERIFY(form->isEnabled());
}

void TestEditorFormEvents::closeBoxAsksTheMainWindow() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    QMdiArea area;
    auto* form = new ui::WNK00Form1(fx.f.app);
    int asked = 0;
    QWidget* askedFor = nullptr;
    // The handler only counts the calls and records the widget, so nothing is closed by it.
    form->setQueryUnload([&](QWidget* w) {
        ++asked;
        askedFor = w;
    });
    QMdiSubWindow* editor = area.addSubWindow(form);
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // Closing the sub-window is refused. The handler runs once with the form, and the window and
    // form stay open in the area.
    QVERIFY(!editor->close());
    QCOMPARE(asked, 1);
    QCOMPARE(askedFor, form);
    QVERIFY(editor->isVisible());
    QVERIFY(form->isVisible());
    QCOMPARE(area.subWindowList().size(), 1);
}

QTEST_MAIN(TestEditorFormEvents)
#include "tst_editorform_events.moc"
