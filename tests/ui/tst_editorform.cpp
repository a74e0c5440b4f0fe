// The editor form's structure and its surface over the widgets.

#include "EditorFormFixture.h"

#include "editor/EditorActions.h"
#include "editor/HeadlessSurface.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <map>

using namespace wnk;
using namespace wnk::editor;
using wnk::test::EditorFormFixture;

namespace {

// Checks the Qt editor form against the shared editor layout and against a headless surface. Each
// test builds an EditorFormFixture and requires its load to succeed, usually shows and activates
// the form, and then inspects the widgets made for each layout row or control: parents, captions,
// tags, geometry, focus chain and visibility. difference walks each control array and index of two
// EditorSurface instances and reports the first property that disagrees. The agreement test loads
// and activates both surfaces, applies one named operation from surfaceOps to each, and requires
// equal return values and no difference before and after.
constexpr int kAllArrays = kControlArrayCount;

// Lets difference walk the control arrays with a plain int counter from 0 up to kAllArrays.
ControlArray arrayAt(int a) {
    return static_cast<ControlArray>(a);
}

// The first difference between two surfaces, or an empty text. Backgrounds are
// compared where the layout gives one (the others are the platform's).
QString difference(const EditorSurface& qt, const EditorSurface& headless) {
    // Checks run from form-wide properties down to single controls, and each mismatch returns at
    // once, so the message names only the earliest disagreement in this order.
    if (qt.formTag() != headless.formTag()) return QStringLiteral("form tag");
    if (qt.caption() != headless.caption())
        return QStringLiteral("caption %1 / %2").arg(qt.caption(), headless.caption());
    for (int page = 0; page < kPageCount; ++page)
        if (qt.isPageVisible(page) != headless.isPageVisible(page))
            return QStringLiteral("page %1").arg(page);
    for (int a = 0; a < kAllArrays; ++a) {
        const ControlArray array = arrayAt(a);
        // The counts must match first, because the inner loop takes its bound from qt alone and
        // then reads the same indices from headless.
        if (qt.count(array) != headless.count(array))
            return ControlArrayName(array) + QStringLiteral(" count");
        for (int i = 0; i < qt.count(array); ++i) {
            const ControlRef c{array, i};
            const QString name = ControlArrayName(array) + QStringLiteral("(%1) ").arg(i);
            if (qt.exists(c) != headless.exists(c)) return name + QStringLiteral("exists");
            // A control that exists on neither side has no further properties to compare, so the
            // remaining checks are skipped for it.
            if (!qt.exists(c)) continue;
            if (qt.tag(c) != headless.tag(c)) return name + QStringLiteral("tag");
            if (qt.text(c) != headless.text(c))
                return name + QStringLiteral("text '%1' / '%2'").arg(qt.text(c), headless.text(c));
            if (qt.listIndex(c) != headless.listIndex(c)) return name + QStringLiteral("list index");
            if (qt.listCount(c) != headless.listCount(c)) return name + QStringLiteral("list count");
            if (qt.isChecked(c) != headless.isChecked(c)) return name + QStringLiteral("checked");
            if (qt.isVisible(c) != headless.isVisible(c)) return name + QStringLiteral("visible");
            if (qt.isEnabled(c) != headless.isEnabled(c)) return name + QStringLiteral("enabled");
            if (qt.toolTip(c) != headless.toolTip(c))
                return name + QStringLiteral("tool tip '%1' / '%2'").arg(qt.toolTip(c), headless.toolTip(c));
            if (qt.maxLength(c) != headless.maxLength(c)) return name + QStringLiteral("max length");
            if (qt.tabPosition(c) != headless.tabPosition(c)) return name + QStringLiteral("tab position");
            // The layout decides whether backgrounds are compared. A control with a layout
            // background is always compared. A control whose layout background is the default
            // Rgb{} is compared only when headless reports another colour. For example, a field
            // set to kUnavailableFieldColour is compared, while one still at Rgb{} is left to the
            // platform.
            const ControlLayout* l = TheEditorLayout().control(array, i);
            if ((l->background != Rgb{} || headless.backColour(c) != l->background) &&
                qt.backColour(c) != headless.backColour(c))
                return name + QStringLiteral("back colour");
        }
    }
    return {};
}

// Changes made to both surfaces alike; the result of each call is compared too.
using SurfaceOp = std::function<int(EditorSurface&)>;
// A function-local static map, built on the first call. Its keys become the row names of
// surfaceAgreesWithHeadless and are looked up again with at(), so each name must stay unique. Each
// lambda returns an int, so a result such as setListIndex's bool can be compared between the two
// surfaces.
const std::map<QString, SurfaceOp>& surfaceOps() {
    static const std::map<QString, SurfaceOp> ops = {
        {"field text longer than the field",
         [](EditorSurface& s) {
             // The text is set by the program rather than typed, so the comparison shows whether
             // both surfaces keep all nine characters.
             s.setText({ControlArray::Text1, 0}, QStringLiteral("123456789"));
             return 0;
         }},
        {"label caption",
         [](EditorSurface& s) {
             s.setText({ControlArray::LaDlyUnit, 2}, QStringLiteral("m"));
             s.setText({ControlArray::Block1Para, 5}, QStringLiteral("Xy"));
             return 0;
         }},
        {"list index in range",
         [](EditorSurface& s) {
             // The returned flag tells whether index 4 was accepted; a surface that refuses it
             // while the other accepts shows up as differing results.
             return int(s.setListIndex({ControlArray::Combo1, 3}, 4));
         }},
        {"list index none",
         [](EditorSurface& s) {
             // -1 asks for no selection; both the returned flag and the listIndex afterwards must
             // agree.
             return int(s.setListIndex({ControlArray::Combo1, 3}, -1));
         }},
        {"list index beyond the items",
         [](EditorSurface& s) {
             const ControlRef list{ControlArray::Combo1, 3};
             // listCount is one past the last item (5 items give index 5), so this asks for an
             // index beyond the list.
             return int(s.setListIndex(list, s.listCount(list)));
         }},
        {"list item appended",
         [](EditorSurface& s) {
             const ControlRef list{ControlArray::Combo1, 0};
             s.addListItem(list, QStringLiteral("extra"));
             // Selecting the new last item shows whether both surfaces count the appended entry in
             // listCount.
             return int(s.setListIndex(list, s.listCount(list) - 1));
         }},
        {"option pair selects one",
         [](EditorSurface& s) {
             // Both buttons of pair 2 are checked in turn; OnButton's state afterwards shows how
             // each surface treats the partner.
             s.setChecked({ControlArray::OnButton, 2}, true);
             s.setChecked({ControlArray::OffButton, 2}, true);
             return int(s.isChecked({ControlArray::OnButton, 2}));
         }},
        {"option pair shows neither",
         [](EditorSurface& s) {
             // The checked button is unchecked directly, and OffButton's state shows whether
             // either surface checks the partner in its place.
             s.setChecked({ControlArray::OnButton, 2}, true);
             s.setChecked({ControlArray::OnButton, 2}, false);
             return int(s.isChecked({ControlArray::OffButton, 2}));
         }},
        {"hidden and disabled",
         [](EditorSurface& s) {
             s.setVisible({ControlArray::Text1, 7}, false);
             s.setVisible({ControlArray::ChangMark, 7}, true);
             s.setEnabled({ControlArray::Combo1, 1}, false);
             s.setEnabled({ControlArray::OffButton, 1}, false);
             return 0;
         }},
        {"colours and tool tips",
         [](EditorSurface& s) {
             s.setBackColour({ControlArray::Block1Para, 9}, DarkColour(ColourFamily::Cyan));
             s.setBackColour({ControlArray::Text1, 9}, kUnavailableFieldColour);
             s.setBackColour({ControlArray::Combo1, 2}, kUnavailableFieldColour);
             s.setToolTip({ControlArray::TimeH, 0}, QStringLiteral("0 - 99 m"));
             return 0;
         }},
        {"adjustment page",
         [](EditorSurface& s) {
             // The adjustment page starts hidden and page 3 starts shown, so page visibility is
             // compared in both directions.
             s.setPageVisible(kAdjustPage, true);
             s.setPageVisible(3, false);
             return 0;
         }},
    };
    return ops;
}

// A row in a frame belongs to that Frame2 box; any other row belongs to its page widget.
// QTabWidget::widget returns null for an index outside the tabs, and the caller's QVERIFY(box)
// catches that.
QWidget* containerOf(const EditorFormFixture& fx, const RowLayout& r) {
    if (r.frame != kNoFrame) return fx.form->widget(ControlArray::Frame2, r.frame);
    return fx.form->tabs()->widget(r.page);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestEditorForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRowOnItsPage_data();
    void everyRowOnItsPage();
    void pagesFramesAndTypeFields();
    void layoutIsReadable();
    void tabKeyFollowsTabPositions();
    void surfaceAgreesWithHeadless_data();
    void surfaceAgreesWithHeadless();
    void surfaceStateIsTheWidgets();
    void focusTurnsToTheControlsPage();
};

// One row per tab page, named by the layout's caption, and a last row for kOutsidePages, named
// after the parameter mask.
void TestEditorForm::everyRowOnItsPage_data() {
    QTest::addColumn<int>("page");
    for (int page = 0; page < kPageCount; ++page)
        QTest::addRow("%s", qPrintable(TheEditorLayout().pages[static_cast<std::size_t>(page)].caption))
            << page;
    QTest::newRow("Parameter mask") << kOutsidePages;
}

void TestEditorForm::everyRowOnItsPage() {
    QFETCH(int, page);
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    const EditorLayout& layout = TheEditorLayout();
    int rows = 0;
    // Only rows of the fetched page are checked; rows counts them so that a page with no rows
    // fails at the end.
    for (const RowLayout& r : layout.rows) {
        if (r.page != page) continue;
        ++rows;
        QWidget* box = containerOf(fx, r);
        QVERIFY(box);
        // A row on a page must sit in that page's widget or below it; a row outside the pages must
        // not sit anywhere under the tab widget.
        if (page >= 0)
            QVERIFY(fx.form->tabs()->widget(page)->isAncestorOf(box) || box == fx.form->tabs()->widget(page));
        else
            QVERIFY(!fx.form->tabs()->isAncestorOf(box));

        // Block1Para and ChangMark are indexed by the row number, while value controls use the
        // layout's value index.
        auto* label = qobject_cast<QLabel*>(fx.form->widget(ControlArray::Block1Para, r.row));
        QVERIFY2(label, qPrintable(r.code));
        QCOMPARE(label->property("Tag").toString(), r.code);
        QCOMPARE(label->text(), r.caption);
        QVERIFY(label->font().bold());
        QCOMPARE(label->parentWidget(), box);
        QWidget* mark = fx.form->widget(ControlArray::ChangMark, r.row);
        QVERIFY(mark);
        QVERIFY(mark->isHidden());
        // The change mark starts hidden and takes exactly the label's rectangle, so showing it
        // later covers the label.
        QCOMPARE(mark->geometry(), label->geometry());

        const ControlLayout* v = layout.valueControl(r);
        // Only LabelOnly rows may lack a value control; a row of any other kind without one fails
        // here.
        QCOMPARE(v == nullptr, r.kind == RowKind::LabelOnly);
        if (!v) continue;
        QWidget* w = fx.form->widget(v->array, v->index);
        QVERIFY2(w, qPrintable(r.code));
        QCOMPARE(w->property("Tag").toString(), r.code);
        // Object names are the array name, an underscore and the index, e.g. Text1_7;
        // layoutIsReadable and the focus-chain test print these names in their messages.
        QCOMPARE(w->objectName(), ControlArrayName(v->array) + QLatin1Char('_') + QString::number(v->index));
        switch (r.kind) {
        case RowKind::Number:
        case RowKind::Hex:
            QCOMPARE(qobject_cast<QLineEdit*>(w)->maxLength(), r.maxLength);
            QCOMPARE(w->toolTip(), r.toolTip);
            QCOMPARE(w->parentWidget(), box);
            break;
        case RowKind::List: {
            auto* list = qobject_cast<QComboBox*>(w);
            QVERIFY(list);
            QStringList items;
            for (int k = 0; k < list->count(); ++k) items << list->itemText(k);
            // A list holds the layout's items followed by those appended at load, and it starts on
            // the first item.
            QCOMPARE(items, r.items + r.itemsAppendedAtLoad);
            QCOMPARE(list->currentIndex(), 0);
            break;
        }
        case RowKind::Option: {
            auto* on = qobject_cast<QRadioButton*>(w);
            // The Off button of an option pair uses the On button's value index, and both sit in
            // the Frame1 box of that index.
            auto* off = qobject_cast<QRadioButton*>(fx.form->widget(ControlArray::OffButton, r.valueIndex));
            QVERIFY(on && off);
            QCOMPARE(on->text(), r.onCaption);
            QCOMPARE(off->text(), r.offCaption);
            QCOMPARE(on->parentWidget(), fx.form->widget(ControlArray::Frame1, r.valueIndex));
            QCOMPARE(off->parentWidget(), on->parentWidget());
            break;
        }
        case RowKind::Time: {
            // A time row has a second, two-character field for the minutes, tagged like the hours
            // field, plus two unit labels of the same index.
            auto* minutes = qobject_cast<QLineEdit*>(fx.form->widget(ControlArray::TimeM, r.valueIndex));
            QVERIFY(qobject_cast<QLineEdit*>(w) && minutes);
            QCOMPARE(minutes->property("Tag").toString(), r.code);
            QCOMPARE(minutes->maxLength(), 2);
            QVERIFY(fx.form->widget(ControlArray::LaRampUnitH, r.valueIndex));
            QVERIFY(fx.form->widget(ControlArray::LaRampUnitL, r.valueIndex));
            break;
        }
        case RowKind::Pilc:
            // The type code field lies below the tab strip, whatever page holds its label.
            QVERIFY(!fx.form->tabs()->isAncestorOf(w));
            break;
        case RowKind::LabelOnly:
            break;
        }
    }
    QVERIFY(rows > 0);
}

void TestEditorForm::pagesFramesAndTypeFields() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    QVERIFY(ui::WNK00Form1::IsEditorForm(fx.form.get()));
    QCOMPARE(fx.form->objectName(), QStringLiteral("WNK00Form1"));
    QTabWidget* tabs = fx.form->tabs();
    // The form has kPageCount tabs with these captions, and only the adjustment page is hidden at
    // load.
    QCOMPARE(tabs->count(), kPageCount);
    const QStringList captions{"Trend Display", "oPE Ch 1",  "PId Ch 2",  "PLT Ch 3", "PrG Ch 4",
                               "Mon Ch 5",      "SET Ch 6",  "SyS Ch 7",  "ALM Ch 8", "CoM Ch 9",
                               "PFb Ch 10",     "PAS Ch 11", "CFG Ch 13", "AdJ Ch 14"};
    for (int page = 0; page < kPageCount; ++page) {
        QCOMPARE(tabs->tabText(page), captions[page]);
        QCOMPARE(tabs->isTabVisible(page), page != kAdjustPage);
    }

    // The communication frame lies on tab 9, captioned CoM Ch 9. The mask frame is a direct child
    // of the form, to the right of the tab widget.
    auto* comm = qobject_cast<QGroupBox*>(fx.form->widget(ControlArray::Frame2, kCommFrame));
    QVERIFY(comm);
    QCOMPARE(comm->parentWidget(), tabs->widget(9));
    auto* mask = qobject_cast<QGroupBox*>(fx.form->widget(ControlArray::Frame2, kMaskFrame));
    QVERIFY(mask);
    QCOMPARE(mask->title(), QStringLiteral("Parameter mask"));
    QCOMPARE(mask->parentWidget(), fx.form.get());
    QVERIFY(mask->geometry().left() > tabs->geometry().right()); // beside the tab strip

    // Type code and serial number below the tab strip, with their captions.
    for (int k = 0; k < 2; ++k) {
        // k = 0 is the type code field (tag PL01) and k = 1 the serial number (tag SNO.); each
        // lies below the tab widget with its caption on its left.
        QWidget* field = fx.form->widget(ControlArray::Pilc, k);
        auto* caption = qobject_cast<QLabel*>(fx.form->widget(ControlArray::PilcT, k));
        QVERIFY(field && caption);
        QVERIFY(field->geometry().top() > tabs->geometry().bottom());
        QVERIFY(caption->geometry().right() < field->geometry().left());
    }
    QCOMPARE(fx.form->widget(ControlArray::Pilc, 0)->property("Tag").toString(), QStringLiteral("PL01"));
    QCOMPARE(fx.form->widget(ControlArray::Pilc, 1)->property("Tag").toString(), QStringLiteral("SNO."));
    QCOMPARE(qobject_cast<QLabel*>(fx.form->widget(ControlArray::PilcT, 1))->text(),
             QStringLiteral("Serial No."));
}

void TestEditorForm::layoutIsReadable() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    // The form is shown and activated so that the geometry is laid out before it is measured.
    QVERIFY(fx.showActive());
    // Room for the frame window and a child window's borders on a 1280 x 800 screen.
    QVERIFY2(
        fx.form->sizeHint().width() <= 1260 && fx.form->sizeHint().height() <= 700,
        qPrintable(
            QStringLiteral("%1 x %2").arg(fx.form->sizeHint().width()).arg(fx.form->sizeHint().height())));
    // The form takes exactly its size hint, so the hint used as the form's area below is its real
    // size.
    QCOMPARE(fx.form->size(), fx.form->sizeHint());

    // Each container is checked on its own: the form, each page and the two Frame2 boxes. Only
    // direct children that the form maps to a control are compared.
    QList<QWidget*> boxes{fx.form.get()};
    for (int page = 0; page < kPageCount; ++page) boxes << fx.form->tabs()->widget(page);
    boxes << fx.form->widget(ControlArray::Frame2, kCommFrame)
          << fx.form->widget(ControlArray::Frame2, kMaskFrame);
    for (QWidget* box : boxes) {
        // The form's own area is the rectangle it asks for; a page is as large as the tab strip makes it.
        const QRect area = box == fx.form.get() ? QRect(QPoint(), fx.form->sizeHint()) : box->rect();
        QList<QWidget*> children;
        for (QObject* o : box->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !fx.form->controlOf(w)) continue;
            if (fx.form->controlOf(w)->array == ControlArray::ChangMark) continue; // lies over its label
            children << w;
        }
        for (QWidget* w : children) {
            const QString name = w->objectName();
            QVERIFY2(area.contains(w->geometry()),
                     qPrintable(name + QStringLiteral(" leaves ") + box->objectName()));
            // Each pair of siblings is tested in both orders; any overlap fails and names both
            // controls.
            for (QWidget* other : children)
                if (other != w)
                    QVERIFY2(!w->geometry().intersects(other->geometry()),
                             qPrintable(name + QStringLiteral(" overlaps ") + other->objectName()));
            // Captions and items fit their controls.
            if (auto* label = qobject_cast<QLabel*>(w))
                QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(name));
            // Each item's text width plus a 20-pixel margin must fit within the combo box.
            if (auto* list = qobject_cast<QComboBox*>(w))
                for (int k = 0; k < list->count(); ++k)
                    QVERIFY2(QFontMetrics(list->font()).horizontalAdvance(list->itemText(k)) + 20 <=
                                 list->width(),
                             qPrintable(name + QLatin1Char(' ') + list->itemText(k)));
        }
    }
    // Each option button must be at least as wide as its size hint and lie wholly inside its
    // parent box.
    for (int i = 0; i < fx.form->surface().count(ControlArray::OnButton); ++i)
        for (ControlArray a : {ControlArray::OnButton, ControlArray::OffButton}) {
            QWidget* b = fx.form->widget(a, i);
            QVERIFY2(b->sizeHint().width() <= b->width(), qPrintable(b->objectName()));
            QVERIFY2(b->parentWidget()->rect().contains(b->geometry()), qPrintable(b->objectName()));
        }
    for (int k = 0; k < fx.form->surface().count(ControlArray::Text1); ++k) {
        auto* field = qobject_cast<QLineEdit*>(fx.form->widget(ControlArray::Text1, k));
        QVERIFY(field);
        // A run of '0' as long as maxLength measures the widest value the field takes: maxLength 4
        // gives "0000", whose width plus 8 pixels must fit the field.
        const QString widest(field->maxLength(), QLatin1Char('0'));
        QVERIFY2(QFontMetrics(field->font()).horizontalAdvance(widest) + 8 <= field->width(),
                 qPrintable(field->objectName()));
    }
}

void TestEditorForm::tabKeyFollowsTabPositions() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    // Pairs of tab position and widget for each control that takes focus; the SSTab1 entry stands
    // for the tab bar.
    std::vector<std::pair<int, QWidget*>> expected;
    for (const ControlLayout& c : TheEditorLayout().controls) {
        QWidget* w =
            c.array == ControlArray::SSTab1 ? fx.form->tabs()->tabBar() : fx.form->widget(c.array, c.index);
        if (w && c.tabPosition >= 0 && w->focusPolicy() != Qt::NoFocus)
            expected.emplace_back(c.tabPosition, w);
    }
    // Sorted by tab position, this is the order in which the Tab key should visit the controls.
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // The count must exceed 300, so an empty or near-empty list cannot pass the chain comparison
    // trivially.
    QVERIFY(expected.size() > 300);

    // The focus chain, from the first control round to it again, limited to those controls.
    QList<QWidget*> chain;
    // The loop follows nextInFocusChain from the lowest position until it comes back to it,
    // keeping only widgets listed in expected.
    QWidget* w = expected.front().second;
    do {
        if (std::any_of(expected.begin(), expected.end(), [w](const auto& e) { return e.second == w; }))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != expected.front().second);
    // Equal size and the same order mean the focus chain visits exactly these controls in
    // tab-position order.
    QCOMPARE(chain.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(chain[static_cast<qsizetype>(i)] == expected[i].second,
                 qPrintable(QStringLiteral("position %1: %2")
                                .arg(expected[i].first)
                                .arg(expected[i].second->objectName())));
}

void TestEditorForm::surfaceAgreesWithHeadless_data() {
    QTest::addColumn<QString>("op");
    // This first row applies no operation and compares only the state after load and activation.
    QTest::newRow("as loaded and activated") << QString();
    for (const auto& [name, op] : surfaceOps()) QTest::newRow(qPrintable(name)) << name;
}

void TestEditorForm::surfaceAgreesWithHeadless() {
    QFETCH(QString, op);
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    QVERIFY(fx.showActive()); // load and activation on the widgets
    HeadlessSurface headless;
    // The headless surface gets the same load and activation from the same editor context, so both
    // surfaces start from the same data.
    LoadEditorForm(fx.f.app.editorContext(), headless);
    ActivateEditor(fx.f.app.editorContext(), headless);
    EditorSurface& qt = fx.form->surface();
    QCOMPARE(difference(qt, headless), QString());
    if (op.isEmpty()) return;
    const SurfaceOp& apply = surfaceOps().at(op);
    // The operation runs on the Qt surface first and then on the headless one; the returned ints
    // must match, as must the state afterwards.
    QCOMPARE(apply(qt), apply(headless));
    QCOMPARE(difference(qt, headless), QString());
}

void TestEditorForm::surfaceStateIsTheWidgets() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    QVERIFY(fx.showActive());
    EditorSurface& s = fx.form->surface();
    // Page 0 is made current, so the :::P field on another page is not visible on screen.
    fx.form->tabs()->setCurrentIndex(0);

    // Visibility is the control's own flag: a field on a page not shown is visible.
    const ControlRef p{ControlArray::Text1, TheEditorLayout().findRow(u":::P")->valueIndex};
    QWidget* pField = fx.form->widget(p);
    QVERIFY(!pField->isVisible());
    // The surface reports the field's own flag, which stays true even though the widget cannot be
    // seen.
    QVERIFY(s.isVisible(p));
    s.setVisible(p, false);
    QVERIFY(pField->isHidden());
    QVERIFY(!s.isVisible(p));
    s.setVisible({ControlArray::ChangMark, 3}, true);
    QVERIFY(!fx.form->widget(ControlArray::ChangMark, 3)->isHidden());

    // Enabled is the control's own flag too, also while the whole form is disabled.
    s.setFormEnabled(false);
    QVERIFY(!fx.form->isEnabled());
    QVERIFY(s.isEnabled({ControlArray::Text1, 0}));
    s.setEnabled({ControlArray::Text1, 0}, false);
    // The form is enabled again, but the field stays disabled because its own flag was cleared
    // while the form was off.
    s.setFormEnabled(true);
    QVERIFY(!fx.form->widget(ControlArray::Text1, 0)->isEnabled());
    QVERIFY(!s.isEnabled({ControlArray::Text1, 0}));

    // Colours are painted where the control shows its background.
    s.setBackColour({ControlArray::Block1Para, 0}, DarkColour(ColourFamily::Cyan));
    // DarkColour(Cyan) must appear as (0, 192, 192) in the Window role, and autoFillBackground
    // must be on for a label to paint it.
    QCOMPARE(fx.form->widget(ControlArray::Block1Para, 0)->palette().color(QPalette::Window),
             QColor(0, 192, 192));
    QVERIFY(fx.form->widget(ControlArray::Block1Para, 0)->autoFillBackground());
    s.setBackColour({ControlArray::Text1, 1}, kUnavailableFieldColour);
    // A line edit shows its colour in the Base role; kUnavailableFieldColour must appear there as
    // (224, 224, 224).
    QCOMPARE(fx.form->widget(ControlArray::Text1, 1)->palette().color(QPalette::Base), QColor(224, 224, 224));

    // Texts, selections, checks and tool tips are the widgets'.
    s.setText({ControlArray::Text1, 1}, QStringLiteral("12.5"));
    QCOMPARE(qobject_cast<QLineEdit*>(fx.form->widget(ControlArray::Text1, 1))->text(),
             QStringLiteral("12.5"));
    // Index 2 lies within the list, so setListIndex must return true.
    QVERIFY(s.setListIndex({ControlArray::Combo1, 0}, 2));
    QCOMPARE(qobject_cast<QComboBox*>(fx.form->widget(ControlArray::Combo1, 0))->currentIndex(), 2);
    s.setChecked({ControlArray::OnButton, 0}, true);
    QVERIFY(qobject_cast<QRadioButton*>(fx.form->widget(ControlArray::OnButton, 0))->isChecked());
    // Radio buttons with the same parent are exclusive by default, so checking On clears Off.
    QVERIFY(!qobject_cast<QRadioButton*>(fx.form->widget(ControlArray::OffButton, 0))->isChecked());
    s.setToolTip({ControlArray::Text1, 1}, QStringLiteral("-19.99 - 99.99"));
    QCOMPARE(fx.form->widget(ControlArray::Text1, 1)->toolTip(), QStringLiteral("-19.99 - 99.99"));

    // The adjustment page comes and goes as a tab.
    s.setPageVisible(kAdjustPage, true);
    QVERIFY(fx.form->tabs()->isTabVisible(kAdjustPage));
    // The surface caption is the form's window title.
    s.setCaption(QStringLiteral("Parameter setting(Station No.=3)"));
    QCOMPARE(fx.form->windowTitle(), QStringLiteral("Parameter setting(Station No.=3)"));
}

void TestEditorForm::focusTurnsToTheControlsPage() {
    // The fixture flag is false, the value that modbusModeDisablesTheLink passes for its
    // own-protocol row.
    EditorFormFixture fx(false);
    QVERIFY(fx.loaded);
    QVERIFY(fx.showActive());
    EditorSurface& s = fx.form->surface();
    fx.form->tabs()->setCurrentIndex(0);
    const ControlRef p{ControlArray::Text1, TheEditorLayout().findRow(u":::P")->valueIndex};
    // Focusing a control on a page that is not shown turns the tab widget to that page, 2 for
    // :::P, before the field takes focus.
    s.setFocus(p);
    QCOMPARE(fx.form->tabs()->currentIndex(), 2);
    QVERIFY(fx.form->widget(p)->hasFocus());
    QCOMPARE(s.activeControl(), std::optional<ControlRef>(p));
    // A control outside the pages leaves the page as it is.
    s.setFocus({ControlArray::Text1, TheEditorLayout().findRow(u"DP05")->valueIndex});
    QCOMPARE(fx.form->tabs()->currentIndex(), 2);
    QCOMPARE(s.activeControl()->array, ControlArray::Text1);
    QCOMPARE(s.tag(*s.activeControl()), QStringLiteral("DP05"));
}

QTEST_MAIN(TestEditorForm)
#include "tst_editorform.moc"
