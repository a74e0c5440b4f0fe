#pragma once

// A program chart as a file: a PNG picture, an SVG drawing or a PDF page.

#include "chart/ProgramChart.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace wnk::chart {

enum class ChartFormat { Png, Svg, Pdf };

// The format a file name asks for by its ending (.png, .svg, .pdf, in any case);
// nothing for any other name.
std::optional<ChartFormat> ChartFormatOf(const QString& path);

// The size of a chart in a PNG or SVG file, in pixels; a PDF is one A4 page, landscape.
inline constexpr QSize kChartFileSize{1200, 560};

// The file's bytes; empty when the chart cannot be painted.
QByteArray ChartFileBytes(const ProgramChart& chart, ChartFormat format);

// Writes the chart to path in the format its name asks for, all or nothing: a
// failed write leaves any previous file as it was. False for a name of no chart
// format or a file that cannot be written.
bool ExportProgramChart(const ProgramChart& chart, const QString& path);

} // namespace wnk::chart
