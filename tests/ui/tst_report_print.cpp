/*
 * Checks that report text sent to a PDF comes back out of the PDF as the same lines. Each test
 * prints through PrintReportToPdf or PrintReportAndChart and reads the file back with pdftotext.
 * PdfPages strips the page margin, and Normalised makes both sides comparable line by line. The
 * cases are a short report on one page with tab stops, a long report over several pages, the
 * report built from the shipped template, and a chart page after the report when step 1 has a
 * ramp. Every case needs pdftotext, so initTestCase skips the whole class when it is absent.
 */
#include "TestSupport.h"
#include "chart/ProgramChart.h"
#include "files/DefinitionFile.h"
#include "report/Report.h"
#include "ui/ReportPrint.h"
#include "values/Lookup.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace wnk;

namespace {

// Only trailing whitespace is cut, so leading indentation such as "   indented" still has to match
// column for column.
QString RightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Lines without trailing blanks, trailing empty lines dropped.
QStringList Normalised(QStringList lines) {
    // Trimming comes before the drop loop, so lines made only of blanks count as empty and are
    // removed from the end as well.
    for (QString& line : lines) line = RightTrimmed(line);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The report font's advance: 10 points at twelve characters to the inch.
constexpr double kColumnWidth = 6.0;
// Truncated toward zero, so only whole margin columns are taken off each line.
const int kMarginColumns = static_cast<int>(kPdfMargin / kColumnWidth);

// The PDF's text as pdftotext lays it out in the report font's columns, one
// entry per page, the page margin's columns taken off. Plain -layout guesses
// column widths per word and may close a gap by a column; the fixed pitch
// reads the positions as they are.
QStringList PdfPages(const QString& pdf) {
    QProcess p;
    // "-fixed 6" makes every 6 points one character column, matching kColumnWidth; "-" sends the
    // text to stdout.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                          QString::number(kColumnWidth), pdf, QStringLiteral("-")});
    // A timeout or failed run gives an empty list, so the page-count checks fail instead of the
    // test hanging.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    // Pages are separated by form feeds; the last page also ends with one, which leaves an empty
    // final piece to drop.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    for (QString& page : pages) {
        QStringList lines = page.split(u'\n');
        for (QString& line : lines) {
            // A line with text inside the margin columns gets a marker, so text printed into the
            // margin shows up as a mismatch and is not cut off.
            if (line.left(kMarginColumns).trimmed().isEmpty())
                line.remove(0, kMarginColumns);
            else
                line.prepend(QStringLiteral("<in the margin>"));
        }
        // Lines above the first printed one are the top margin.
        while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
        page = lines.join(u'\n');
    }
    return pages;
}

QString ManyLines(int count) {
    QString text;
    // Numbers are right-aligned to widths 3 and 5, so i = 1 gives " line   1  value     7". Every
    // line is distinct, so a lost or reordered line breaks the comparison.
    for (int i = 1; i <= count; ++i) text += QStringLiteral(" line %1  value %2\r\n").arg(i, 3).arg(i * 7, 5);
    return text;
}

} // namespace

class TestReportPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pdfHoldsTheText_data();
    void pdfHoldsTheText();
    void longReportTakesSeveralPages();
    void shippedReport();
    void chartFollowsTheReport_data();
    void chartFollowsTheReport();
};

void TestReportPrint::initTestCase() {
    // QSKIP in initTestCase skips every test function of the class.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void TestReportPrint::pdfHoldsTheText_data() {
    QTest::addColumn<QString>("text");

    // These rows cover leading blanks, an empty line, a last line without CRLF, and tab expansion.
    QTest::newRow("columns and blank lines") << QStringLiteral("===================================\r\n"
                                                               " Date       : 06/05/2024\r\n"
                                                               "\r\n"
                                                               " P     12.3          InT   K\r\n"
                                                               " LONG  1234567       HEX   0ABC\r\n"
                                                               "   indented      text\r\n"
                                                               "===================================\r\n");
    QTest::newRow("last line without end") << QStringLiteral("first\r\nsecond");
    QTest::newRow("tab stops") << QStringLiteral("ab\tcd\r\nabcdefgh\tx\r\n");
}

void TestReportPrint::pdfHoldsTheText() {
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(PrintReportToPdf(pdf, text));
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QString expected = text;
    // Tabs are expected to advance to the next multiple of 8 columns: "ab" gets 6 blanks to reach
    // column 8, and "abcdefgh" already at column 8 gets a full 8 to reach column 16.
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    expected.replace(QStringLiteral("ab\tcd"), QStringLiteral("ab      cd"));
    expected.replace(QStringLiteral("abcdefgh\tx"), QStringLiteral("abcdefgh        x"));
    // Both sides are normalised, because pdftotext pads or drops trailing blanks and the input may
    // end with CRLF.
    QCOMPARE(Normalised(pages[0].split(u'\n')), Normalised(expected.split(u'\n')));
}

void TestReportPrint::longReportTakesSeveralPages() {
    const QString text = ManyLines(150);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(PrintReportToPdf(pdf, text));
    const QStringList pages = PdfPages(pdf);
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QStringList printed;
    for (const QString& page : pages) printed += Normalised(page.split(u'\n'));
    // All pages joined in order must equal the input. Splitting on "\r\n" leaves an empty last
    // entry, which Normalised removes.
    QCOMPARE(printed, Normalised(text.split(QStringLiteral("\r\n"))));
}

// The shipped templates and definitions, printed; the PDF is kept in the build
// folder for a look at the page.
void TestReportPrint::shippedReport() {
    test::Fixture f;
    if (!QFile::exists(QDir(test::dataDir()).filePath(kReportTemplateName)))
        QSKIP("no report template among the shipped data");
    QVERIFY(f.loadShippedDefinitions());
    // The key settings of the factory set, as the editor's refresh keeps them.
    auto& s = f.app.current();
    // Returns the value of the named parameter, or 0 when the name is not found.
    const auto value = [&s](const char* name) {
        const int i = FindParamByName(s, name);
        return IsParamIndex(s, i) ? s.Params[static_cast<std::size_t>(i)].Value : 0;
    };
    s.KeyDecimalPoint = value("DP_POS");
    s.KeyInputType = value("INPUT_TYPE");
    s.KeyRangeLow = value("SV_LIM_L");
    s.KeyRangeHigh = value("SV_LIM_H");
    s.KeySvLow = value("SV_LIMIT_L");
    s.KeySvHigh = value("SV_LIMIT_H");
    s.KeyAlarmType[1] = value("ALM_H_TYPE");
    s.KeyAlarmType[2] = value("ALM_L_TYPE");
    const QString text =
        BuildReport(f.app.current(), ReportTemplatePath(f.app.settings.AppDir, false), f.app.messages,
                    ReportStamp{QStringLiteral("06/05/2024"), QStringLiteral("14:03:07")});
    // Building the report must not show any message.
    QVERIFY(f.answers.asked().isEmpty());
    QVERIFY(!text.isEmpty());
    // Written into the build folder rather than a temporary dir, so the file stays after the run.
    const QString pdf = QStringLiteral(SETKEEPER_BINARY_DIR "/report-sample.pdf");
    QVERIFY(PrintReportToPdf(pdf, text));
    QStringList printed;
    for (const QString& page : PdfPages(pdf)) printed += Normalised(page.split(u'\n'));
    QStringList expected = Normalised(text.split(QStringLiteral("\r\n")));
    // A page break swallows the blank lines that fall on it.
    printed.removeAll(QString());
    expected.removeAll(QString());
    QCOMPARE(printed, expected);
}

void TestReportPrint::chartFollowsTheReport_data() {
    QTest::addColumn<int>("ramp"); // of step 1
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    // With a ramp, the expected pages are the report pages plus one chart page. With ramp 0 there
    // is no program to draw, so the report's page is the only one.
    QTest::newRow("a program, a short report") << 30 << 3 << 2;
    QTest::newRow("a program, a long report") << 30 << 150 << 4;
    QTest::newRow("no program: the report alone") << 0 << 3 << 1;
}

// The chart on a page of its own after the report's last page, when there is a
// program to draw.
void TestReportPrint::chartFollowsTheReport() {
    QFETCH(int, ramp);
    QFETCH(int, lines);
    QFETCH(int, pages);
    test::Fixture f;
    QVERIFY(f.loadShippedDefinitions());
    auto& s = f.app.current();
    // TM1R is set to the ramp of step 1, and ReadProgramChart then decides from it whether there
    // is a chart.
    s.Params[static_cast<std::size_t>(FindParamByCode(s, "TM1R"))].Value = ramp;
    const chart::ProgramChart program = chart::ReadProgramChart(s);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The same kPdfMargin on all sides that PdfPages takes off, in points, so the margin columns
    // line up.
    printer.setPageMargins(QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Point);
    const QString text = ManyLines(lines);
    QVERIFY(PrintReportAndChart(printer, text, program));
    const QStringList printed = PdfPages(pdf);
    QCOMPARE(printed.size(), pages);
    QStringList reportLines;
    // With a chart, its page is last and is left out of the report lines.
    for (int i = 0; i < (ramp > 0 ? pages - 1 : pages); ++i)
        reportLines += Normalised(printed[i].split(u'\n'));
    QCOMPARE(reportLines, Normalised(text.split(QStringLiteral("\r\n"))));
    // The chart page is recognised by the program's caption, which must appear only when a chart
    // was printed.
    QCOMPARE(printed.last().contains(program.caption()), ramp > 0);
}

QTEST_MAIN(TestReportPrint)
#include "tst_report_print.moc"
