#pragma once

// Draws a ProgramChart onto any paint device: the editor's page, an image, an SVG
// or PDF file, a printed page. Time runs across, the set value up; each step is a
// band with its number, its ramp a slope and its soak a level.

#include "chart/ProgramChart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

class QPainter;

namespace wnk::chart {

// Where a chart's parts lie in an area, and how times and levels map into its plot.
class ChartFrame {
public:
    ChartFrame(const ProgramChart& chart, const QRectF& area, const QFontMetricsF& metrics);

    QRectF area;
    QRectF plot;
    double lineHeight = 0;
    // The axes' ranges and tick distances: times in the program's unit, levels in counts.
    int64_t timeLow = 0, timeHigh = 0, timeStep = 1;
    int64_t levelLow = 0, levelHigh = 0, levelStep = 1;

    double x(double time) const;
    double y(double level) const;
    // The time under a horizontal position of the plot.
    double timeAt(double x) const;
};

// The font the files and the printed page use: a plain sans serif of size pixels.
QFont ChartFont(int pixelSize = 13);

// Paints the chart into area with the painter's font; the step numbered
// highlightedStep (0: none) shows as hovered.
void PaintProgramChart(QPainter& painter, const QRectF& area, const ProgramChart& chart,
                       int highlightedStep = 0);

} // namespace wnk::chart
