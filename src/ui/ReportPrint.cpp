/*
 * Prints report text in a fixed-pitch font, on its own or followed by a page with the program
 * chart, to a printer or to a PDF file. Each public function opens its own QPainter on the printer
 * and returns false when begin, a page break or end fails. The text is normalised first: line ends
 * are unified, one trailing newline is dropped and tabs are expanded. It is then printed a fixed
 * number of lines per page.
 */
#include "ui/ReportPrint.h"

#include "chart/ChartPainter.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QStringList>

#include <algorithm>

namespace wnk {

namespace {

constexpr int kReportPointSize = 10;

// Tab stops every eight columns, as a text editor shows them.
QString ExpandTabs(const QString& line) {
    if (!line.contains(u'\t')) return line;
    QString out;
    for (const QChar c : line) {
        if (c == u'\t')
            out += QString(8 - out.size() % 8, u' ');
        else
            out += c;
    }
    return out;
}

QStringList ReportLines(const QString& text) {
    QString t = text;
    // CRLF is replaced first, so it becomes one break rather than two; any lone CR left is then a
    // break of its own.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    // Drops one trailing newline, so a final line end adds no empty line; empty text gives no
    // lines and prints nothing.
    if (t.endsWith(u'\n')) t.chop(1);
    QStringList lines = t.isEmpty() ? QStringList() : t.split(u'\n');
    for (QString& line : lines) line = ExpandTabs(line);
    return lines;
}

// Lines of text from the top of the page, a new page whenever one is full.
bool paintReportText(QPainter& painter, QPrinter& printer, const QString& text) {
    painter.save();
    painter.setFont(ReportFont());
    const QFontMetricsF fm(painter.font(), &printer);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal step = fm.lineSpacing();
    // At least one line per page, however small the paper.
    const int perPage = std::max(1, static_cast<int>(page.height() / step));

    const QStringList lines = ReportLines(text);
    bool ok = true;
    for (int i = 0; i < lines.size(); ++i) {
        const int row = i % perPage;
        // Row 0 of every page after the first starts a new page; a failed page break stops the
        // printing and makes the result false.
        if (i > 0 && row == 0 && !printer.newPage()) {
            ok = false;
            break;
        }
        // The baseline sits one ascent below the row's top, so the first line touches the top of
        // the page; empty lines draw nothing but still take up their row.
        if (!lines[i].isEmpty()) painter.drawText(QPointF(0, row * step + fm.ascent()), lines[i]);
    }
    painter.restore();
    return ok;
}

// The chart across the page, as high as half its width, in the chart's font at
// the size it has on screen.
void paintChartPage(QPainter& painter, QPrinter& printer, const chart::ProgramChart& chart) {
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    // The chart is laid out in 96-dpi units and scaled up, 6.25 times on a 600-dpi printer; the
    // page size is divided by the same factor so the chart still fits.
    const qreal scale = printer.resolution() / 96.0;
    painter.save();
    painter.scale(scale, scale);
    painter.setFont(chart::ChartFont(13));
    // Chart height is half the page width, but no more than the page height: a page 4800 by 6800
    // pixels gives 4800 by 2400.
    const QSizeF size(page.width() / scale, std::min(page.height(), page.width() / 2) / scale);
    chart::PaintProgramChart(painter, QRectF(QPointF(0, 0), size), chart);
    painter.restore();
}

} // namespace

QFont ReportFont() {
    QFont font(QStringLiteral("Courier"), kReportPointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

bool PrintReportText(QPrinter& printer, const QString& text) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const bool ok = paintReportText(painter, printer, text);
    return painter.end() && ok;
}

bool PrintReportAndChart(QPrinter& printer, const QString& text, const chart::ProgramChart& chart) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    bool ok = paintReportText(painter, printer, text);
    // The chart page follows only when the text printed without error and the chart has steps.
    if (ok && !chart.steps.empty()) {
        ok = printer.newPage();
        if (ok) paintChartPage(painter, printer, chart);
    }
    return painter.end() && ok;
}

bool PrintProgramChart(QPrinter& printer, const chart::ProgramChart& chart) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    paintChartPage(painter, printer, chart);
    return painter.end();
}

void PresetReportPrinter(QPrinter& printer) {
    printer.setPageOrientation(QPageLayout::Portrait);
}

bool PrintReportToPdf(const QString& path, const QString& text) {
    // A4 portrait with margins of kPdfMargin points on every side.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Point);
    printer.setDocName(QStringLiteral("Setting Data"));
    return PrintReportText(printer, text);
}

} // namespace wnk
