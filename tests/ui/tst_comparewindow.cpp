// The compare window: its list, switch, count, search and sorting, going to a
// row in the editor, taking values, saving and printing; the set choice dialog;
// and the main window's Compare and Export commands.

#include "EditorFixture.h"
#include "UiFixture.h"

#include "editor/EditorActions.h"
#include "editor/ParameterSetForm.h"
#include "sets/SetExport.h"
#include "ui/CompareWindow.h"
#include "ui/EditorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace wnk;

namespace {

// The factory set of the shipped map as the editor saves it, with some values
// replaced and some codes left out.
QByteArray FactoryFile(const QHash<QString, QByteArray>& values, const QStringList& without = {}) {
    // Activates the editor on the shipped definitions and writes each record either as the editor
    // would save it or as a replacement line; a value replacing PASS as "\"1234\"" gives the line
    // "PASS","1234" plus CRLF, so string values must carry their own quotes.
    test::EditorFixture e;
    editor::ActivateEditor(e.ctx(), e.form);
    QByteArray out;
    for (const ParameterSetRecord& r : editor::ParameterSetRecords(e.form)) {
        // A code in the without list leaves no line at all, so the file reads as if the parameter
        // were absent.
        if (without.contains(r.code)) continue;
        QByteArray line = ParameterSetBytes({r});
        if (values.contains(r.code)) line = '"' + r.code.toLatin1() + "\"," + values.value(r.code) + "\r\n";
        out += line;
    }
    return out;
}

// Returns an empty array when the file cannot be opened, so a content check fails instead of the
// test stopping.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two files: the right one with PASS, :PVT and STBY changed, the left one without :LOC.
struct TwoFiles {
    // Both files are read against the shipped definitions in the test data folder; a failed read
    // gives an empty snapshot through value_or.
    TwoFiles() {
        leftPath = f.writeFile("left.wnk", FactoryFile({}, {":LOC"}));
        rightPath =
            f.writeFile("right.wnk", FactoryFile({{"PASS", "\"1234\""}, {":PVT", "5"}, {"STBY", "#TRUE#"}}));
        DefinitionSettings map;
        map.AppDir = test::dataDir();
        map.DefinitionFileName = kDefinitionFileName;
        left = ReadSetFile(leftPath, map).set.value_or(SetSnapshot{});
        right = ReadSetFile(rightPath, map).set.value_or(SetSnapshot{});
    }
    test::Fixture f;
    QString leftPath, rightPath;
    SetSnapshot left, right;
};

// Finds the table row whose first column holds the code, or -1 when no row does.
int RowOf(const ui::CompareWindow& w, const QString& code) {
    for (int r = 0; r < w.table->rowCount(); ++r)
        if (w.table->item(r, 0)->text() == code) return r;
    return -1;
}

} // namespace

class TestCompareWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listSwitchCountSearchAndSort();
    void doubleClickGoesToTheCode();
    void takeSelectedOrEveryDifference();
    void takeRefreshesTheEditorSide();
    void saveAsTextOrCsv();
    void printPutsTheListOnPaper();
    void choiceDialog();
    void compareFromTheMainWindow();
    void exportFromTheMainWindow_data();
    void exportFromTheMainWindow();
    void unreadableFileIsToldAndNothingOpens();
};

void TestCompareWindow::listSwitchCountSearchAndSort() {
    TwoFiles t;
    ui::CompareWindow w;
    w.setSets(t.left, t.right);
    QVERIFY(w.header->text().contains("left:  " + t.leftPath));
    QVERIFY(w.differencesOnly->isChecked());
    // With the differences switch on, exactly the three codes changed on the right and :LOC, which
    // only the right has, are shown.
    QCOMPARE(w.shownCodes(), (QStringList{"PASS", "STBY", ":LOC", ":PVT"}));
    const int all = static_cast<int>(w.comparison().rows.size());
    // The count text gives the differences, the total rows of the comparison and the rows shown.
    QCOMPARE(w.count->text(), QStringLiteral("4 differences in %1 parameters; 4 shown").arg(all));
    // Columns 3 and 4 hold the left and right values as displayed text.
    QCOMPARE(w.table->item(RowOf(w, ":PVT"), 3)->text(), QStringLiteral("3:K"));
    QCOMPARE(w.table->item(RowOf(w, ":PVT"), 4)->text(), QStringLiteral("5:B"));
    // A code missing on one side shows a placeholder in that side's column, set in italics.
    QCOMPARE(w.table->item(RowOf(w, ":LOC"), 3)->text(), QStringLiteral("(only right)"));
    QVERIFY(w.table->item(RowOf(w, ":LOC"), 3)->font().italic());
    // A changed value is coloured differently from an unchanged one such as FNSV.
    QVERIFY(w.table->item(RowOf(w, ":PVT"), 4)->background() !=
            w.table->item(RowOf(w, "FNSV"), 4)->background());

    w.differencesOnly->setChecked(false);
    QCOMPARE(w.shownCodes().size(), all);
    // With the switch off, every row of the comparison is shown while the difference count stays
    // at 4.
    QCOMPARE(w.count->text(), QStringLiteral("4 differences in %1 parameters; %1 shown").arg(all));
    // The search looks at every column, without regard to case.
    w.search->setText("5:b");
    QCOMPARE(w.shownCodes(), QStringList{":PVT"});
    w.search->setText("ONLY");
    QCOMPARE(w.shownCodes(), QStringList{":LOC"});
    // This phrase is found in a column both FNSV and PASS share but not in :PVT's row.
    w.search->setText("trend display");
    QVERIFY(w.shownCodes().contains("FNSV") && w.shownCodes().contains("PASS") &&
            !w.shownCodes().contains(":PVT"));
    w.search->clear();
    w.differencesOnly->setChecked(true);

    // A click on a header sorts by its column; a new comparison keeps the order.
    w.table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // Descending by code puts ':' codes last, since ':' comes before letters in character order.
    QCOMPARE(w.shownCodes(), (QStringList{"STBY", "PASS", ":PVT", ":LOC"}));
    w.table->horizontalHeader()->setSortIndicator(4, Qt::AscendingOrder);
    QCOMPARE(w.shownCodes(), (QStringList{":LOC", "PASS", ":PVT", "STBY"})); // "0", "1234", "5:B", "ON"
    w.table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // Swapping the sides rebuilds the list but keeps the chosen sort column and order.
    w.setSets(t.right, t.left);
    QCOMPARE(w.shownCodes(), (QStringList{"STBY", "PASS", ":PVT", ":LOC"}));
}

void TestCompareWindow::doubleClickGoesToTheCode() {
    TwoFiles t;
    ui::CompareWindow w;
    QStringList went;
    w.setGoToEditor([&](const QString& code) { went << code; });
    w.setSets(t.left, t.right);
    w.resize(w.sizeHint());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The cell is STBY's left value, so the double click lands on a data cell rather than the code
    // column.
    const QRect cell = w.table->visualItemRect(w.table->item(RowOf(w, "STBY"), 3));
    // A double click as it comes: a click, then the second press.
    QTest::mouseClick(w.table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.table->viewport(), Qt::LeftButton, {}, cell.center());
    // One double click calls the callback exactly once, with the code of the clicked row.
    QCOMPARE(went, QStringList{"STBY"});
}

void TestCompareWindow::takeSelectedOrEveryDifference() {
    TwoFiles t;
    ui::CompareWindow w;
    QStringList taken;
    w.setTake([&](const SetSnapshot& from, const QStringList& codes) {
        taken << (from.title == t.leftPath ? "left:" : "right:") + codes.join(',');
        return true;
    });
    w.setSets(t.left, t.right);
    // Nothing selected: every difference shown that the side has.
    w.takeRight->click();
    w.takeLeft->click();
    w.table->selectRow(RowOf(w, ":PVT"));
    // A selected row limits the take to that row.
    w.takeRight->click();
    // A hidden row is never taken, even when selected.
    w.table->selectRow(RowOf(w, "FNSV"));
    // FNSV is hidden under the differences switch, so its selection is ignored and the take falls
    // back to all of the left's differences.
    w.takeLeft->click();
    QCOMPARE(taken, (QStringList{"right:PASS,STBY,:LOC,:PVT", "left:PASS,STBY,:PVT", "right::PVT",
                                 "left:PASS,STBY,:PVT"}));
    // The status line names the side and codes of the last take.
    QCOMPARE(w.taken->text(), QStringLiteral("Taken into the editor from the left: PASS, STBY, :PVT"));
    // A take the editor refuses says nothing.
    w.setTake([](const SetSnapshot&, const QStringList&) { return false; });
    w.setSets(t.left, t.right);
    w.takeRight->click();
    // When the take callback returns false, the status line stays empty.
    QVERIFY(w.taken->text().isEmpty());
}

// The left side is marked as the editor, so after a take the window fetches the editor's new set
// through the editor-set callback and compares again.
void TestCompareWindow::takeRefreshesTheEditorSide() {
    TwoFiles t;
    ui::CompareWindow w;
    SetSnapshot editorSide = t.left;
    editorSide.origin = SetOrigin::Editor;
    editorSide.title = "editor";
    bool took = false;
    w.setTake([&](const SetSnapshot&, const QStringList&) { return took = true; });
    // After the take the editor holds the right side's values.
    w.setEditorSet([&]() -> std::optional<SetSnapshot> {
        SetSnapshot now = t.right;
        now.origin = SetOrigin::Editor;
        now.title = "editor";
        return now;
    });
    w.setSets(editorSide, t.right);
    QCOMPARE(w.comparison().differences(), 4);
    w.takeRight->click();
    QVERIFY(took);
    // The refreshed left side now equals the right, so no differences remain and nothing is shown
    // with the switch on.
    QCOMPARE(w.comparison().differences(), 0);
    QCOMPARE(w.comparison().leftTitle, QStringLiteral("editor"));
    QVERIFY(w.shownCodes().isEmpty());
    QCOMPARE(w.taken->text(), QStringLiteral("Taken into the editor from the right: PASS, STBY, :LOC, :PVT"));
}

void TestCompareWindow::saveAsTextOrCsv() {
    TwoFiles t;
    ui::CompareWindow w;
    w.setSets(t.left, t.right);
    const QString csv = QDir(t.f.scratch.path()).filePath("list.csv");
    const QString txt = QDir(t.f.scratch.path()).filePath("list.txt");
    QStringList names{csv, txt};
    w.setSaveName([&](const QString& filter) {
        // QCOMPARE returns from the enclosing function, so it sits in its own void lambda to let
        // the callback still return a name.
        [&] { QCOMPARE(filter, QStringLiteral("Text files (*.txt);;CSV files (*.csv)")); }();
        return names.takeFirst();
    });
    int failures = 0;
    w.setSaveFailed([&] { ++failures; });
    // The save-name callback hands out the names in order, so the first click saves CSV and the
    // second plain text.
    w.save->click();
    w.save->click();
    QCOMPARE(ReadAll(csv), ComparisonAsCsv(w.comparison(), true));
    // A header line and the four differences.
    QCOMPARE(ReadAll(csv).count('\n'), 5);
    QByteArray text = ComparisonAsText(w.comparison(), true).toUtf8();
    // The text file is written with CRLF line ends.
    QCOMPARE(ReadAll(txt), text.replace("\n", "\r\n"));
    // Every row once the switch is off.
    w.differencesOnly->setChecked(false);
    QVERIFY(w.saveTo(csv));
    // With the switch off, every row of the comparison plus the header is saved.
    QCOMPARE(ReadAll(csv).count('\n'), static_cast<int>(w.comparison().rows.size()) + 1);
    QCOMPARE(failures, 0);
    // A folder that is not there: the user is told.
    names = QStringList{QDir(t.f.scratch.path()).filePath("nowhere/list.csv")};
    // A path in a folder that does not exist makes the save fail and calls the failure callback
    // once.
    w.save->click();
    QCOMPARE(failures, 1);
}

void TestCompareWindow::printPutsTheListOnPaper() {
    // The printed PDF is checked through pdftotext, so the test is skipped when the tool is not
    // installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    TwoFiles t;
    ui::CompareWindow w;
    w.setSets(t.left, t.right);
    const QString pdf = QDir(t.f.scratch.path()).filePath("list.pdf");
    w.setPrintDialog([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w.print->click();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(":PVT") && text.contains("5:B") && text.contains("4 differences"),
             qPrintable(text));
    // Cancelled: nothing is printed.
    QFile::remove(pdf);
    // A print dialog that returns false cancels, and no file is written.
    w.setPrintDialog([](QPrinter&) { return false; });
    w.print->click();
    QVERIFY(!QFile::exists(pdf));
}

void TestCompareWindow::choiceDialog() {
    // With two sides, the first defaults to the editor and the second to a file.
    ui::SetChoiceDialog two(2, QString());
    QCOMPARE(two.choice(0).origin, SetOrigin::Editor);
    QCOMPARE(two.choice(1).origin, SetOrigin::File);
    // OK stays disabled until every file side has a path; the path field is enabled only for a
    // file side.
    QVERIFY(!two.okButton()->isEnabled()); // a file side needs its name
    QVERIFY(!two.path(0)->isEnabled());
    two.path(1)->setText("a.wnk");
    QVERIFY(two.okButton()->isEnabled());
    QCOMPARE(two.choice(1).path, QStringLiteral("a.wnk"));
    // Switching the first side to File with an empty path disables OK again, while Controller
    // needs no path.
    two.origin(0)->setCurrentIndex(two.origin(0)->findText("File"));
    QVERIFY(!two.okButton()->isEnabled());
    two.origin(0)->setCurrentIndex(two.origin(0)->findText("Controller"));
    QVERIFY(two.okButton()->isEnabled());
    QCOMPARE(two.choice(0).origin, SetOrigin::Controller);

    // With a single side the dialog is titled Export, defaults to the editor's set and can be
    // accepted at once.
    ui::SetChoiceDialog one(1, QString());
    QCOMPARE(one.sides(), 1);
    QCOMPARE(one.windowTitle(), QStringLiteral("Export"));
    QVERIFY(one.okButton()->isEnabled()); // the editor's set
}

void TestCompareWindow::compareFromTheMainWindow() {
    test::UiFixture u;
    const QString right =
        u.f.writeFile("right.wnk", FactoryFile({{"PASS", "\"1234\""}, {":::I", "\"300\""}}));
    int asked = 0;
    // The stubbed dialog pairs the editor with the right file; each call is counted to show
    // whether Compare asked at all.
    u.parts.setSetChoiceDialog([&](int sides) {
        ++asked;
        [&] { QCOMPARE(sides, 2); }();
        return std::vector<ui::SetChoice>{{SetOrigin::Editor, {}}, {SetOrigin::File, right}};
    });
    // Nothing to compare before the definitions are there.
    u.main->commandCompare();
    QCOMPARE(asked, 0);
    u.connect();

    QCOMPARE(u.action("mnuFileCompare")->text(), QStringLiteral("&Compare..."));
    QCOMPARE(u.action("mnuFileExport")->text(), QStringLiteral("E&xport..."));
    QVERIFY(u.main->compareBar()->actions().contains(u.action("btnCompare")));
    QVERIFY(!u.main->compareBar()->isHidden());
    // The toolbar toggle hides and shows the compare bar as well.
    u.action("mnuViewToolbar")->trigger();
    QVERIFY(u.main->compareBar()->isHidden());
    u.action("mnuViewToolbar")->trigger();
    QVERIFY(!u.main->compareBar()->isHidden());

    u.action("btnCompare")->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(u.activeName(), QStringLiteral("frmCompare"));
    auto* w = qobject_cast<ui::CompareWindow*>(u.main->compareForm());
    QVERIFY(w);
    QCOMPARE(w->comparison().leftTitle, QStringLiteral("editor (station 1)"));
    // Only the two replaced codes differ from the editor's factory values.
    QCOMPARE(w->shownCodes(), (QStringList{"PASS", ":::I"}));

    // To the editor: it is active, the compare window stays open beside it.
    emit w->table->cellDoubleClicked(RowOf(*w, ":::I"), 0);
    QCOMPARE(u.activeName(), QStringLiteral("Form1"));
    QVERIFY(w->isVisible());
    auto* editor = qobject_cast<ui::WNK00Form1*>(u.main->editorForm());
    const auto focus = editor->surface().activeControl();
    QVERIFY(focus.has_value());
    QCOMPARE(editor->surface().tag(*focus), QStringLiteral(":::I"));
    QCOMPARE(editor->tabs()->currentIndex(), 2);

    // Take right: into the editor's record, and the editor's side compared anew.
    w->takeRight->click();
    const StationRecord& s = u.f.app.current();
    QCOMPARE(s.Params[std::size_t(FindParamByCode(s, "PASS"))].Value, 1234);
    QCOMPARE(s.Params[std::size_t(FindParamByCode(s, ":::I"))].Value, 300);
    QCOMPARE(editor->surface().text(
                 {editor::ControlArray::Text1, editor::TheEditorLayout().findRow(u"PASS")->valueIndex}),
             QStringLiteral("1234"));
    QCOMPARE(w->comparison().differences(), 0);

    // A second comparison reuses the window.
    u.action("mnuFileCompare")->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(qobject_cast<ui::CompareWindow*>(u.main->compareForm()), w);
    QCOMPARE(u.activeName(), QStringLiteral("frmCompare"));
}

// The target's extension picks the format: .json gives JSON, any other name CSV.
void TestCompareWindow::exportFromTheMainWindow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("json");
    QTest::newRow("CSV") << "set.csv" << false;
    QTest::newRow("JSON") << "set.json" << true;
    QTest::newRow("any other name: CSV") << "set.txt" << false;
}

void TestCompareWindow::exportFromTheMainWindow() {
    QFETCH(QString, name);
    QFETCH(bool, json);
    test::UiFixture u;
    u.connect();
    const QString source = u.f.writeFile("source.wnk", FactoryFile({{"PASS", "\"77\""}}));
    const QString target = QDir(u.f.scratch.path()).filePath(name);
    // Export asks for one side, here the source file.
    u.parts.setSetChoiceDialog([&](int sides) {
        [&] { QCOMPARE(sides, 1); }();
        return std::vector<ui::SetChoice>{{SetOrigin::File, source}};
    });
    QString filter;
    u.parts.setSaveNameDialog([&](const QString& f) {
        filter = f;
        return target;
    });
    u.action("mnuFileExport")->trigger();
    // The save dialog offers CSV first, then JSON.
    QCOMPARE(filter, QStringLiteral("CSV files (*.csv);;JSON files (*.json)"));
    const SetSnapshot set = *ReadSetFile(source, u.f.app.settings).set;
    QCOMPARE(ReadAll(target), json ? SetAsJson(set) : SetAsCsv(set));
    // The replaced PASS value 77 appears in the exported output.
    QVERIFY(ReadAll(target).contains(json ? "\"text\": \"77\"" : "PASS,PASSWORD,Trend Display,77,77,0,9999"));
    // A successful export asks the user nothing.
    QVERIFY(u.f.answers.asked().isEmpty());
}

void TestCompareWindow::unreadableFileIsToldAndNothingOpens() {
    test::UiFixture u;
    u.connect();
    const QString damaged = u.f.writeFile("damaged.wnk", "\":PVT\",99\r\n");
    QString file = QDir(u.f.scratch.path()).filePath("missing.wnk");
    // The choice lambda holds file by reference, so reassigning it below changes what the second
    // Compare reads.
    u.parts.setSetChoiceDialog([&](int) {
        return std::vector<ui::SetChoice>{{SetOrigin::Editor, {}}, {SetOrigin::File, file}};
    });
    u.action("mnuFileCompare")->trigger();
    file = damaged;
    u.action("mnuFileCompare")->trigger();
    // The missing file and the damaged file each raise their own message, in that order.
    QCOMPARE(u.f.answers.texts(), (QStringList{"M20", "M19"}));
    // Neither failed read opens a compare window, and the editor stays active.
    QVERIFY(!u.main->compareForm());
    QCOMPARE(u.activeName(), QStringLiteral("Form1"));
}

QTEST_MAIN(TestCompareWindow)
#include "tst_comparewindow.moc"
