#pragma once

#include <QFont>
#include <QString>

class QPrinter;

namespace wnk {

namespace chart {
struct ProgramChart;
}

// The fixed-pitch font of the report, so that the template's columns line up:
// 10 points, twelve characters to the inch.
QFont ReportFont();

// Prints text (lines ended by CR LF or LF) as one job, line by line from the
// top of the printable area, with a new page whenever a page is full. Lines are
// not wrapped. False when the printer cannot be used.
bool PrintReportText(QPrinter& printer, const QString& text);

// The report's text as PrintReportText prints it, then the program chart on a
// page of its own when the program has a step. False when the printer cannot be used.
bool PrintReportAndChart(QPrinter& printer, const QString& text, const chart::ProgramChart& chart);

// The program chart on one page, across its width. False when the printer cannot be used.
bool PrintProgramChart(QPrinter& printer, const chart::ProgramChart& chart);

// Margins of a report printed to PDF: half an inch, six columns of the report font.
constexpr double kPdfMargin = 36.0;

// The same into a PDF file (A4, portrait, kPdfMargin points on every side), for
// tests and scripts.
bool PrintReportToPdf(const QString& path, const QString& text);

} // namespace wnk
