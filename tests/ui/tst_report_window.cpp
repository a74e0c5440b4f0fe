#include "TestSupport.h"
#include "UiFixture.h"
#include "app/Definitions.h"
#include "ui/ReportPrint.h"
#include "ui/frmDocument.h"
#include "values/Lookup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace wnk;

namespace {

// Defines the PV12 and HEXW parameters that the two templates below refer to.
const QByteArray kDefinitions = "1,0\r\n"
                                "100,120,0\r\n"
                                "\"Report map\"\r\n"
                                "\"PV12\",\"P VALUE\",2,1,0,0,0,0,9999,100,0,123\r\n"
                                "\"HEXW\",\"HEX WORD\",8,0,0,0,0,0,65535,102,0,2748\r\n";

// A fixed stamp keeps the report text independent of the clock.
const ReportStamp kStamp{QStringLiteral("06/05/2024"), QStringLiteral("14:03:07")};

// The main window's frame with the report window and a stand-in for the editor.
struct Frame {
    explicit Frame(test::Fixture& f) {
        window.setCentralWidget(area);
        window.resize(800, 600);
        doc = new frmDocument(f.app);
        doc->setStampSource([] { return kStamp; });
        doc->setShowEditor([this] { ++editorShown; });
        // Each call records "filter|folder" and hands out the next queued name. An empty name
        // stands for a cancelled dialog, and an empty queue also returns empty.
        doc->setFileNameProvider([this](QWidget*, const QString& filter, const QString& folder) {
            asked << (filter + u'|' + folder);
            return names.isEmpty() ? QString() : names.takeFirst();
        });
        report = area->addSubWindow(doc);
        auto* editorWidget = new QWidget;
        editorWidget->setObjectName(QStringLiteral("editor"));
        editor = area->addSubWindow(editorWidget);
        window.show();
        window.activateWindow();
        // The report is rebuilt on activation, so tests first check that the frame really became
        // active.
        ok = QTest::qWaitForWindowActive(&window);
    }
    // Hiding the other subwindows and activating this one is what makes the report window rebuild
    // its text.
    void showOnly(QMdiSubWindow* sub) {
        for (QMdiSubWindow* other : area->subWindowList())
            if (other != sub) other->hide();
        sub->show();
        area->setActiveSubWindow(sub);
    }

    QMainWindow window;
    // Owned by window once it becomes the central widget.
    QMdiArea* area = new QMdiArea;
    frmDocument* doc = nullptr;
    QMdiSubWindow* report = nullptr;
    QMdiSubWindow* editor = nullptr;
    int editorShown = 0;
    QStringList names;
    QStringList asked;
    bool ok = false;
};

struct ReportFixture : test::Fixture {
    ReportFixture() {
        writeFile("map.dat", kDefinitions);
        loaded = LoadDefinitions(app, "map.dat");
        // Templates are written after the definitions are loaded. In the tests below, the quoted
        // code in a template line is replaced by the parameter's formatted value, e.g. "PV12"
        // becomes "12.3".
        writeFile(kReportTemplateName, "Report\r\n P \"PV12\"|\r\n");
        writeFile(kAdjustTemplateName, "Adjustment\r\n H \"HEXW\"|\r\n");
    }
    bool loaded = false;
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    // The marker makes an unreadable file fail the comparison visibly instead of reading as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowLooks();
    void rebuiltAtEveryActivation();
    void adjustModeChoosesTemplate();
    void missingTemplate();
    void save_data();
    void save();
    void failedSaveKeepsFile();
    void closeBoxShowsEditor();
    void resizeKeepsMargins_data();
    void resizeKeepsMargins();
    void inTheMainWindow();
    void mainWindowSavesAndPrints();
};

void TestReportWindow::windowLooks() {
    ReportFixture f;
    Frame frame(f);
    QVERIFY(frame.ok);
    QCOMPARE(frame.doc->objectName(), QStringLiteral("frmDocument"));
    QCOMPARE(frame.report->windowTitle(), QStringLiteral("Setting Data"));
    QCOMPARE(frame.doc->txtText->objectName(), QStringLiteral("txtText"));
    QVERIFY(frame.doc->txtText->isReadOnly());
    QVERIFY(QFontInfo(frame.doc->txtText->font()).fixedPitch());
}

void TestReportWindow::rebuiltAtEveryActivation() {
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);

    frame.showOnly(frame.report);
    QCOMPARE(frame.area->activeSubWindow(), frame.report);
    // reportText keeps CRLF line ends, while the text box shows LF without a trailing newline.
    QCOMPARE(frame.doc->reportText(), QStringLiteral("Report\r\n P 12.3 |\r\n"));
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Report\n P 12.3 |"));
    QVERIFY(frame.doc->isEnabled());
    QCOMPARE(QApplication::focusWidget(), frame.doc->txtText);

    // Values change while the editor is shown; showing the report again shows them.
    frame.showOnly(frame.editor);
    QCOMPARE(frame.area->activeSubWindow(), frame.editor);
    // Params[0] is PV12. The change is made while the editor is active, so the shown text must
    // stay as it was until the report is activated again.
    f.app.current().Params[0].Value = 456;
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Report\n P 12.3 |"));
    frame.showOnly(frame.report);
    QCOMPARE(frame.area->activeSubWindow(), frame.report);
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Report\n P 45.6 |"));

    // The current station decides.
    frame.showOnly(frame.editor);
    // Station 4 has its own values, so the report follows the current station; 7 with one decimal
    // prints as "0.7" padded to the same field.
    f.app.stations().CurrentStation = 4;
    f.app.current().Params[0].Value = 7;
    frame.showOnly(frame.report);
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Report\n P 0.7  |"));
    QVERIFY(f.answers.asked().isEmpty());
}

void TestReportWindow::adjustModeChoosesTemplate() {
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);
    f.app.editor.AdjustMode = true;
    frame.showOnly(frame.report);
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Adjustment\n H 0ABC |"));
    frame.showOnly(frame.editor);
    f.app.editor.AdjustMode = false;
    frame.showOnly(frame.report);
    QCOMPARE(frame.doc->txtText->toPlainText(), QStringLiteral("Report\n P 12.3 |"));
}

void TestReportWindow::missingTemplate() {
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);
    frame.showOnly(frame.report);
    QVERIFY(!frame.doc->txtText->toPlainText().isEmpty());
    // The adjustment template is removed only after a good report was shown, to prove the old text
    // does not stay.
    QVERIFY(QFile::remove(QDir(f.scratch.path()).filePath(kAdjustTemplateName)));

    frame.showOnly(frame.editor);
    f.app.editor.AdjustMode = true;
    frame.showOnly(frame.report);
    // A missing template gives message M20 under the application title.
    QCOMPARE(f.answers.texts(), QStringList{"M20"});
    QCOMPARE(f.answers.asked()[0].title, kAppTitle);
    // The old report does not linger: the window shows what was built, nothing.
    QCOMPARE(frame.doc->txtText->toPlainText(), QString());
    QCOMPARE(frame.doc->reportText(), QString());
    QVERIFY(frame.doc->isEnabled());
}

void TestReportWindow::save_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("savedAs"); // empty: nothing is written

    // Only a name ending in lowercase ".txt" is kept as it is; every other name gets ".txt"
    // appended.
    QTest::newRow("lower case .txt") << "report.txt"
                                     << "report.txt";
    // Any other name gets ".txt" added, as a parameter file's gets ".wnk".
    QTest::newRow("no extension") << "report"
                                  << "report.txt";
    QTest::newRow("upper case .TXT") << "report.TXT"
                                     << "report.TXT.txt";
    QTest::newRow("parameter file name") << "report.wnk"
                                         << "report.wnk.txt";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestReportWindow::save() {
    QFETCH(QString, name);
    QFETCH(QString, savedAs);
    const bool written = !savedAs.isEmpty();
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);
    frame.showOnly(frame.report);
    QTemporaryDir target;
    // An empty name becomes an empty path, which the provider returns as a cancel.
    const QString path = name.isEmpty() ? QString() : QDir(target.path()).filePath(name);
    frame.names << path;

    frame.doc->Save_Docu();

    // The dialog is asked once, with filter M6 and the Documents folder as its start.
    QCOMPARE(frame.asked, QStringList{QStringLiteral("M6|") +
                                      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    // Hidden files are listed too, so exactly the expected file, or nothing, may be left in the
    // folder.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
             written ? QStringList{savedAs} : QStringList{});
    if (written)
        QCOMPARE(readAll(QDir(target.path()).filePath(savedAs)), QByteArray("Report\r\n P 12.3 |\r\n"));
    QVERIFY(f.answers.asked().isEmpty());
    QVERIFY(frame.doc->isEnabled());
    // After saving, the report stays active and focus returns to its text.
    QCOMPARE(frame.area->activeSubWindow(), frame.report);
    QCOMPARE(QApplication::focusWidget(), frame.doc->txtText);
}

void TestReportWindow::failedSaveKeepsFile() {
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);
    frame.showOnly(frame.report);
    // The folder does not exist, so writing fails and message M2 is expected.
    frame.names << QDir(f.scratch.path()).filePath("missing-folder/report.txt");
    frame.doc->Save_Docu();
    QCOMPARE(f.answers.texts(), QStringList{"M2"});
    QVERIFY(frame.doc->isEnabled());
}

void TestReportWindow::closeBoxShowsEditor() {
    ReportFixture f;
    QVERIFY(f.loaded);
    Frame frame(f);
    QVERIFY(frame.ok);
    frame.showOnly(frame.report);

    // A close request is refused while the program is not ending; it shows the editor once and
    // leaves the subwindow in place.
    QVERIFY(!frame.report->close());
    QCOMPARE(frame.editorShown, 1);
    QVERIFY(frame.report->isVisible());
    QVERIFY(frame.area->subWindowList().contains(frame.report));

    // Once the program is ending, close is accepted and the editor is not shown again.
    frame.doc->setProgramEnding(true);
    QVERIFY(frame.report->close());
    QCOMPARE(frame.editorShown, 1);
    QVERIFY(!frame.report->isVisible());
}

void TestReportWindow::resizeKeepsMargins_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("box");

    // The text box keeps a 7-pixel margin on each side, so 400×300 gives 386×286. Sizes at or
    // below 14 leave a 0×0 box rather than a negative one.
    QTest::newRow("normal") << QSize(400, 300) << QRect(7, 7, 386, 286);
    QTest::newRow("exactly the margins") << QSize(14, 14) << QRect(7, 7, 0, 0);
    QTest::newRow("smaller than the margins") << QSize(5, 3) << QRect(7, 7, 0, 0);
}

void TestReportWindow::resizeKeepsMargins() {
    QFETCH(QSize, size);
    QFETCH(QRect, box);
    test::Fixture f;
    frmDocument doc(f.app);
    doc.resize(size);
    doc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&doc));
    QCOMPARE(doc.size(), size);
    QCOMPARE(doc.txtText->geometry(), box);
}

// The Report command of the main window shows the window with the report of
// the shipped template and the values as they are; its close box shows the editor.
void TestReportWindow::inTheMainWindow() {
    test::UiFixture u;
    u.connect();
    QCOMPARE(u.activeName(), QStringLiteral("Form1"));
    auto& s = u.f.app.current();
    // ":::P" is looked up by code in the shipped definitions; 123 is expected to print as 12.3
    // through the shipped template.
    const int p = FindParamByCode(s, ":::P");
    QVERIFY(IsParamIndex(s, p));
    s.Params[static_cast<std::size_t>(p)].Value = 123;

    u.main->commandReport(true);
    QCOMPARE(u.activeName(), QStringLiteral("frmDocument"));
    auto* doc = qobject_cast<frmDocument*>(u.main->reportForm());
    QVERIFY(doc);
    QCOMPARE(u.main->activeChild()->windowTitle(), QStringLiteral("Setting Data"));
    QVERIFY(doc->reportText().contains(QStringLiteral(" WNK Setkeeper - parameter setting data\r\n")));
    QVERIFY(doc->reportText().contains(QStringLiteral(" P     12.3 ")));
    QVERIFY(doc->txtText->toPlainText().contains(QStringLiteral(" P     12.3 ")));

    // The close box leaves the report and shows the editor.
    u.main->activeChild()->close();
    QCOMPARE(u.activeName(), QStringLiteral("Form1"));
    // Closing hides the subwindow, but the form itself stays and is reused.
    QVERIFY(!u.main->reportForm()->parentWidget()->isVisible());

    // Back in the report after a change in the editor's adjustment mode and a value.
    u.f.app.editor.AdjustMode = true;
    s.Params[static_cast<std::size_t>(p)].Value = 456;
    u.main->commandReport(false);
    QCOMPARE(u.activeName(), QStringLiteral("frmDocument"));
    // With AdjustMode on, the shipped adjustment template gives its own heading and channel lines.
    QVERIFY(doc->reportText().contains(QStringLiteral(" WNK Setkeeper - parameter and adjustment data\r\n")));
    QVERIFY(doc->reportText().contains(QStringLiteral("[AdJ Ch 14]")));
    QVERIFY(doc->reportText().contains(QStringLiteral(" P     45.6 ")));
    QVERIFY(u.f.answers.asked().isEmpty());
}

void TestReportWindow::mainWindowSavesAndPrints() {
    test::UiFixture u;
    u.connect();
    u.main->commandReport(true);
    auto* doc = qobject_cast<frmDocument*>(u.main->reportForm());
    QVERIFY(doc);
    QVERIFY(!doc->reportText().isEmpty());

    // The parts that the main window's Save and Print call in report mode.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("report.txt"));
    QString asked;
    doc->setFileNameProvider([&](QWidget*, const QString& filter, const QString& folder) {
        asked = filter + u'|' + folder;
        return saved;
    });
    // The main window's save passes its own dialog folder, and the file holds the report text as
    // UTF-8.
    u.parts.MainWindowParts::saveReport(doc);
    QCOMPARE(asked, QStringLiteral("M6|") + u.main->fileDialogFolder());
    QCOMPARE(readAll(saved), doc->reportText().toUtf8());

    // Saving has been checked already; only the printing part needs pdftotext.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    u.parts.MainWindowParts::printReport(doc, printer);
    QProcess text;
    // Plain -layout is enough here, since only substrings are searched.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("WNK Setkeeper - parameter setting data")),
             qPrintable(printed.left(400)));
    QVERIFY(printed.contains(QStringLiteral("[Parameter mask]")));
}

QTEST_MAIN(TestReportWindow)
#include "tst_report_window.moc"
