// The program chart on the editor's PrG page: where it lies, that it follows
// every stored edit at once, what hovering tells, and its commands in the main
// window: export to a file, print on its own page.

#include "EditorFormFixture.h"
#include "UiFixture.h"

#include "chart/ChartExport.h"
#include "chart/ChartPainter.h"
#include "chart/ProgramChart.h"
#include "ui/ProgramChartView.h"
#include "values/Codec.h"

#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>

using namespace wnk;
using namespace wnk::test;
using editor::ControlArray;

namespace {

// Raw word of an SV set value on the shipped factory range 0.0..400.0.
int32_t svRaw(double value) {
    // Scales the value by 10 × 10000 / 4000, which is 25; 100.0 gives 2500 and 150.0 gives 3750.
    // The cast truncates toward zero.
    return static_cast<int32_t>(value * 10 * 10000 / 4000);
}

// A program of one step: from 0.0 in 0:30 up to 100.0, held for 1:00.
void oneStep(EditorFormFixture& fx) {
    fx.param("SV=1").Value = svRaw(100.0);
    fx.param("TM1R").Value = 30;
    fx.param("TM1S").Value = 60;
}

// Joins each point as time@level, using the chart's own formatting, with single spaces, so a whole
// chart compares as one string.
QString pointsText(const chart::ProgramChart& chart) {
    QStringList out;
    for (const chart::ChartPoint& p : chart.points())
        out << chart.timeText(p.time) + '@' + chart.levelText(p.level);
    return out.join(' ');
}

// The chart's page shown, the chart painted.
ui::ProgramChartView* showChart(EditorFormFixture& fx) {
    // Returns null instead of failing, so the caller's QVERIFY(view) reports the failure. The page
    // that holds the SV=1 row is the page with the chart.
    ui::ProgramChartView* view = fx.form->programChart();
    if (!view) return nullptr;
    fx.form->tabs()->setCurrentIndex(fx.row("SV=1").page);
    if (!QTest::qWaitForWindowExposed(fx.form.get()) || !view->isVisible()) return nullptr;
    QTest::qWait(50); // every painting the showing asked for is done
    return view;
}

QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Gives an empty string if pdftotext does not finish within 60 seconds.
    return p.waitForFinished(60000) ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

} // namespace

class TestProgramChartView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void liesBelowTheStepsAcrossThePage();
    void followsEveryEdit_data();
    void followsEveryEdit();
    void hoverNamesTheStep();
    void contextMenuCommands();
    void exportFromTheFileMenu_data();
    void exportFromTheFileMenu();
    void exportFromTheChartsMenu();
    void printOnItsOwnPage();
};

void TestProgramChartView::liesBelowTheStepsAcrossThePage() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded && fx.showActive());
    ui::ProgramChartView* view = showChart(fx);
    QVERIFY(view);
    QWidget* page = fx.form->tabs()->widget(fx.row("SV=1").page);
    QCOMPARE(view->parentWidget(), page);
    QVERIFY(page->rect().contains(view->geometry()));
    QVERIFY2(view->height() >= 150, qPrintable(QString::number(view->height())));
    QVERIFY2(view->width() >= page->width() - 20, qPrintable(QString::number(view->width())));
    // Counts only the widgets the form knows as controls, so labels and frames are not checked for
    // position.
    int controls = 0;
    for (QObject* o : page->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !fx.form->controlOf(w)) continue;
        ++controls;
        QVERIFY2(w->geometry().bottom() < view->geometry().top(), qPrintable(w->objectName()));
    }
    QVERIFY(controls > 50); // every row of the page lies above it
    // The other pages have no chart.
    QCOMPARE(fx.form->findChildren<ui::ProgramChartView*>().size(), 1);
}

void TestProgramChartView::followsEveryEdit_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("array"); // the control edited
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("caption");
    // When SV=2 is 0, the first step is the only step.
    const QString oneStepCaption = "Pattern 0, 1 step, 1:30 h:mm, start from SV 0.0 °C, end: rES";
    QTest::newRow("a set value") << "SV=1" << int(ControlArray::Text1) << "150.0"
                                 << "0:00@0.0 0:30@150.0 1:30@150.0" << oneStepCaption;
    QTest::newRow("the start") << "FNSV" << int(ControlArray::Text1) << "20.0"
                               << "0:00@20.0 0:30@100.0 1:30@100.0"
                               << "Pattern 0, 1 step, 1:30 h:mm, start from SV 20.0 °C, end: rES";
    QTest::newRow("the next step's ramp hours")
        << "TM2R" << int(ControlArray::TimeH) << "1"
        << "0:00@0.0 0:30@100.0 1:30@100.0 2:30@0.0 2:30@0.0"
        << "Pattern 0, 2 steps, 2:30 h:mm, start from SV 0.0 °C, end: rES";
    // Typing 15 into the minutes keeps the hour, so the soak becomes 1:15 and the end 0:30 + 1:15
    // = 1:45.
    QTest::newRow("a soak's minutes") << "TM1S" << int(ControlArray::TimeM) << "15"
                                      << "0:00@0.0 0:30@100.0 1:45@100.0"
                                      << "Pattern 0, 1 step, 1:45 h:mm, start from SV 0.0 °C, end: rES";
    // Switching the unit to minutes and seconds leaves the numbers unchanged and only the
    // caption's unit changes.
    QTest::newRow("minutes and seconds") << "TIMU" << int(ControlArray::OnButton) << ""
                                         << "0:00@0.0 0:30@100.0 1:30@100.0"
                                         << "Pattern 0, 1 step, 1:30 m:ss, start from SV 0.0 °C, end: rES";
    QTest::newRow("start from PV") << "PVST" << int(ControlArray::OnButton) << ""
                                   << "0:00@0.0 0:30@100.0 1:30@100.0"
                                   << "Pattern 0, 1 step, 1:30 h:mm, start from PV, end: rES";
}

void TestProgramChartView::followsEveryEdit() {
    QFETCH(QString, code);
    QFETCH(int, array);
    QFETCH(QString, typed);
    QFETCH(QString, points);
    QFETCH(QString, caption);
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    oneStep(fx);
    QVERIFY(fx.showActive());
    ui::ProgramChartView* view = showChart(fx);
    QVERIFY(view);
    // Waits for the chart to show the oneStep program before editing, so the comparison afterwards
    // shows a change and not the first paint.
    QTRY_COMPARE(pointsText(view->chart()), QStringLiteral("0:00@0.0 0:30@100.0 1:30@100.0"));
    const QImage before = view->grab().toImage();

    const QByteArray c = code.toLatin1();
    const int k = fx.row(c).valueIndex;
    if (array == int(ControlArray::OnButton)) {
        QTest::mouseClick(fx.form->widget(ControlArray::OnButton, k), Qt::LeftButton);
    } else {
        auto* field = qobject_cast<QLineEdit*>(fx.form->widget(ControlArray(array), k));
        QVERIFY(field);
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, typed);
        // The focus goes to another field because leaving the edited field is what stores the
        // value.
        fx.field("SV16")->setFocus(Qt::OtherFocusReason); // leaving the field stores the value
    }
    QVERIFY(fx.f.answers.texts().isEmpty());
    // Painted again from the stored value, without any other event.
    QTRY_COMPARE(pointsText(view->chart()) + " | " + view->chart().caption(), points + " | " + caption);
    // Comparing the images shows the widget was repainted, not only its model updated.
    QVERIFY(view->grab().toImage() != before);
}

void TestProgramChartView::hoverNamesTheStep() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    oneStep(fx);
    fx.param("SV=2").Value = svRaw(50.0);
    // Step 2 ramps for 45 minutes from 1:30, so it covers times 90 to 135 and ends at 2:15.
    fx.param("TM2R").Value = 45;
    QVERIFY(fx.showActive());
    ui::ProgramChartView* view = showChart(fx);
    QVERIFY(view);
    const chart::ProgramChart& c = view->chart();
    QCOMPARE(c.steps.size(), std::size_t(2));
    // Built from the same rect and font metrics as the view's painting, so x() gives the pixel
    // where the view draws a time.
    const chart::ChartFrame frame(c, view->rect(), QFontMetricsF(view->font(), view));
    // Minute 100 lies inside step 2 (90 to 135), and minute 10 inside step 1's ramp.
    const QPoint inSecond(qRound(frame.x(100)), qRound(frame.plot.center().y()));
    QTest::mouseMove(view, inSecond);
    QTRY_COMPARE(view->hoveredStep(), 2);
    QCOMPARE(view->hoverText(), QStringLiteral("Step 2: SV 50.0 °C, ramp 0:45, soak 0:00 (h:mm)"));
    QCOMPARE(QToolTip::text(), view->hoverText());
    const QPoint inFirst(qRound(frame.x(10)), qRound(frame.plot.center().y()));
    QTest::mouseMove(view, inFirst);
    QTRY_COMPARE(view->hoveredStep(), 1);
    QVERIFY(view->hoverText().startsWith("Step 1: SV 100.0 °C, ramp 0:30, soak 1:00"));
    // Past the end, and outside the plot, no step.
    QTest::mouseMove(view, QPoint(qRound(frame.x(double(c.endTime) + 5)), inFirst.y()));
    QTRY_COMPARE(view->hoveredStep(), 0);
    QCOMPARE(view->hoverText(), QString());
    // 8 pixels below the plot the x still falls in step 2, yet no step is hovered.
    QTest::mouseMove(view, QPoint(inSecond.x(), qRound(frame.plot.bottom()) + 8));
    QCOMPARE(view->hoveredStep(), 0);
}

void TestProgramChartView::contextMenuCommands() {
    EditorFormFixture fx;
    QVERIFY(fx.loaded);
    ui::ProgramChartView* view = fx.form->programChart();
    QVERIFY(view);
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (QAction* a : view->actions()) texts << a->text();
    QCOMPARE(texts, (QStringList{"Export Chart...", "Print Chart..."}));
    QSignalSpy exported(view, &ui::ProgramChartView::exportRequested);
    QSignalSpy printed(view, &ui::ProgramChartView::printRequested);
    view->actions().at(0)->trigger();
    // Each action emits only its own signal.
    QCOMPARE(exported.size(), 1);
    QCOMPARE(printed.size(), 0);
    view->actions().at(1)->trigger();
    QCOMPARE(printed.size(), 1);
}

void TestProgramChartView::exportFromTheFileMenu_data() {
    QTest::addColumn<QString>("name"); // in the scratch folder
    QTest::addColumn<QString>("message");
    QTest::newRow("svg") << "chart.svg"
                         << "";
    QTest::newRow("png") << "chart.png"
                         << "";
    // The upper-case extension is accepted too.
    QTest::newRow("pdf") << "chart.PDF"
                         << "";
    QTest::newRow("no chart format") << "chart.txt"
                                     << "is no chart file: the name must end in .svg, .png or .pdf.";
    QTest::newRow("a folder that is missing") << "missing/chart.svg"
                                              << "The chart could not be written to";
    // An empty name makes the dialog hook return a null string, as a cancelled dialog would.
    // Nothing is asked and nothing is written.
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestProgramChartView::exportFromTheFileMenu() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    UiFixture u;
    u.connect();
    StationRecord& s = u.f.app.current();
    s.Params[std::size_t(FindParamByCode(s, "TM1R"))].Value = 30;
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? QString() : dir.filePath(name);
    QString filter;
    u.parts.setFileNameDialog([&](const FileNameRequest& r) {
        filter = r.filter;
        return path;
    });
    QAction* item = u.action("mnuFileChart");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Export Program &Chart..."));
    QVERIFY(item->isEnabled());
    u.parts.calls.clear();
    item->trigger();
    // The edit in progress is committed before the dialog opens, so the exported chart includes
    // it.
    QCOMPARE(u.parts.calls, QStringList{"commit"}); // the edit in progress counts
    QCOMPARE(filter, QStringLiteral("SVG drawing (*.svg);;PNG picture (*.png);;PDF document (*.pdf)"));
    const QStringList asked = u.f.answers.texts();
    if (message.isEmpty()) {
        QCOMPARE(asked, QStringList());
        if (path.isEmpty()) return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The expected bytes come from the same export code used on the same station record.
        const QByteArray expected =
            chart::ChartFileBytes(chart::ReadProgramChart(s), *chart::ChartFormatOf(path));
        // The PDF carries its time of making; the pictures are the same bytes.
        if (path.endsWith("PDF"))
            QVERIFY(bytes.startsWith("%PDF-"));
        else
            QCOMPARE(bytes, expected);
    } else {
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.front().contains(message), qPrintable(asked.front()));
        // On a failed export no file is left behind.
        QVERIFY(!QFile::exists(path));
    }
}

void TestProgramChartView::exportFromTheChartsMenu() {
    UiFixture u;
    u.connect();
    auto* editor = qobject_cast<ui::WNK00Form1*>(u.main->editorForm());
    QVERIFY(editor && editor->programChart());
    QTemporaryDir dir;
    int asked = 0;
    // The chart's context action goes through the main window's file dialog hook, so this export
    // asks for a name exactly once.
    u.parts.setFileNameDialog([&](const FileNameRequest&) {
        ++asked;
        return dir.filePath("menu.svg");
    });
    editor->programChart()->actions().at(0)->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(QFile::exists(dir.filePath("menu.svg")));
}

void TestProgramChartView::printOnItsOwnPage() {
    // The test needs pdftotext to read the printed text back.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    UiFixture u;
    u.connect();
    StationRecord& s = u.f.app.current();
    s.Params[std::size_t(FindParamByCode(s, "TM1R"))].Value = 30;
    // Only TM1R is set, and PVST is 1, so the caption shows 0:30 and "start from PV".
    s.Params[std::size_t(FindParamByCode(s, "PVST"))].Value = 1;
    auto* editor = qobject_cast<ui::WNK00Form1*>(u.main->editorForm());
    QVERIFY(editor);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("chart.pdf");
    int orientation = -1;
    // The hook records the orientation the main window chose, then redirects the printer to a PDF
    // file.
    u.main->setPrintDialog([&](QPrinter& printer) {
        orientation = int(printer.pageLayout().orientation());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    editor->programChart()->actions().at(1)->trigger();
    QCOMPARE(orientation, int(QPageLayout::Landscape));
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("Pattern 0, 1 step, 0:30 h:mm, start from PV, end: rES"), qPrintable(text));
    // pdftotext ends each page with a form feed, so exactly one means one page.
    QCOMPARE(text.count('\f'), 1);
}

QTEST_MAIN(TestProgramChartView)
#include "tst_programchart_view.moc"
