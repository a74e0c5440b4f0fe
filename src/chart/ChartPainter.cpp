#include "chart/ChartPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace wnk::chart {

namespace {

const QColor kProfile(0x1f, 0x5f, 0xa8);
const QColor kBandOdd(0xee, 0xf3, 0xf8);
const QColor kBandHover(0xff, 0xf1, 0xb8);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kAxis(0x55, 0x55, 0x55);
const QColor kEnd(0xc0, 0x30, 0x30);
const QColor kSoakBand(0x3c, 0xa0, 0x50, 0x40);

int64_t floorTo(int64_t v, int64_t step) {
    const int64_t q = v / step;
    return (v % step != 0 && v < 0) ? (q - 1) * step : q * step;
}

int64_t ceilTo(int64_t v, int64_t step) {
    const int64_t q = v / step;
    return (v % step != 0 && v > 0) ? (q + 1) * step : q * step;
}

enum class Align { Left, Centre, Right };

// One line of text beside x (its left edge, centre or right edge there), its
// middle at y. Text drawn at a point needs no layout: many labels stay cheap.
QRectF drawLabel(QPainter& p, const QFontMetricsF& fm, double x, double y, Align align, const QString& text) {
    const double w = fm.horizontalAdvance(text);
    const double left = align == Align::Left ? x : (align == Align::Centre ? x - w / 2 : x - w);
    p.drawText(QPointF(left, y + (fm.ascent() - fm.descent()) / 2), text);
    return {left, y - fm.height() / 2, w, fm.height()};
}

// How many ticks an axis of length pixels takes with labels spacing pixels apart.
int tickRoom(double length, double spacing) {
    return std::max(1, static_cast<int>(length / spacing));
}

} // namespace

ChartFrame::ChartFrame(const ProgramChart& chart, const QRectF& a, const QFontMetricsF& fm) : area(a) {
    lineHeight = fm.height();
    const double margin = std::max(4.0, lineHeight / 2);

    // The level axis: whole ticks at both ends, with a little room above and below
    // the profile, but not across zero for a profile on one side of it.
    const int64_t low = chart.lowestLevel();
    const int64_t high = chart.highestLevel();
    const int64_t spread = std::max<int64_t>(high - low, 10);
    const int64_t pad = std::max<int64_t>(spread / 25, 1);
    const double plotHeight = a.height() - 2 * margin - 3 * lineHeight;
    levelStep = TickStep(spread + 2 * pad, tickRoom(plotHeight, 1.6 * lineHeight), false);
    levelLow = floorTo(low, levelStep);
    if (low - levelLow < pad && !(low >= 0 && levelLow - levelStep < 0)) levelLow -= levelStep;
    levelHigh = ceilTo(high, levelStep);
    if (levelHigh - high < pad && !(high <= 0 && levelHigh + levelStep > 0)) levelHigh += levelStep;
    if (levelHigh == levelLow) levelHigh += levelStep;

    double labelWidth = fm.horizontalAdvance(chart.unit);
    for (int64_t v = levelLow; v <= levelHigh; v += levelStep)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(chart.levelText(v)));
    const double left = a.left() + margin + labelWidth + 6;
    const double top = a.top() + margin + 2 * lineHeight; // the caption and the step numbers above
    const double right = a.right() - margin;
    const double bottom = a.bottom() - margin - lineHeight - 3; // the time labels below
    plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));

    // The time axis runs on a little past the end, so that the end stands apart
    // from the frame.
    const int64_t length = chart.endTime > 0 ? chart.endTime : 60;
    const double timeLabel = fm.horizontalAdvance(chart.timeText(length)) + 1.5 * lineHeight;
    timeStep = TickStep(length, tickRoom(plot.width(), timeLabel), true);
    timeHigh = floorTo(length, timeStep) + timeStep;
}

double ChartFrame::x(double time) const {
    return plot.left() + (time - double(timeLow)) * plot.width() / double(timeHigh - timeLow);
}

double ChartFrame::y(double level) const {
    return plot.bottom() - (level - double(levelLow)) * plot.height() / double(levelHigh - levelLow);
}

double ChartFrame::timeAt(double px) const {
    return double(timeLow) + (px - plot.left()) * double(timeHigh - timeLow) / plot.width();
}

QFont ChartFont(int pixelSize) {
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelSize);
    return f;
}

void PaintProgramChart(QPainter& p, const QRectF& area, const ProgramChart& chart, int highlightedStep) {
    const QFontMetricsF fm(p.font(), p.device());
    const ChartFrame f(chart, area, fm);
    const QRectF& plot = f.plot;
    p.save();
    // Straight lines and fills lie on the pixel grid; only the profile is smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, Qt::white);

    // Step bands.
    for (const ChartStep& s : chart.steps) {
        const QRectF band(QPointF(f.x(double(s.start)), plot.top()),
                          QPointF(f.x(double(s.end)), plot.bottom()));
        if (s.number == highlightedStep)
            p.fillRect(band, kBandHover);
        else if (s.number % 2 == 1)
            p.fillRect(band, kBandOdd);
    }

    // Grid and axis labels.
    p.setPen(QPen(kGrid, 0));
    for (int64_t v = f.levelLow; v <= f.levelHigh; v += f.levelStep)
        p.drawLine(QPointF(plot.left(), f.y(double(v))), QPointF(plot.right(), f.y(double(v))));
    for (int64_t t = f.timeLow; t <= f.timeHigh; t += f.timeStep)
        p.drawLine(QPointF(f.x(double(t)), plot.top()), QPointF(f.x(double(t)), plot.bottom()));
    p.setPen(kAxis);
    const double labelRight = plot.left() - 6;
    for (int64_t v = f.levelLow; v <= f.levelHigh; v += f.levelStep)
        drawLabel(p, fm, labelRight, f.y(double(v)), Align::Right, chart.levelText(v));
    drawLabel(p, fm, labelRight, plot.top() - 1.5 * f.lineHeight, Align::Right, chart.unit);
    const double timeLabelY = plot.bottom() + 3 + f.lineHeight / 2;
    double lastLabelEnd = -1e9;
    for (int64_t t = f.timeLow; t <= f.timeHigh; t += f.timeStep) {
        const QString text = chart.timeText(t);
        const double w = fm.horizontalAdvance(text);
        const double cx = std::clamp(f.x(double(t)), plot.left() + w / 2, area.right() - w / 2);
        if (cx - w / 2 < lastLabelEnd + 4) continue;
        drawLabel(p, fm, cx, timeLabelY, Align::Centre, text);
        lastLabelEnd = cx + w / 2;
    }
    drawLabel(p, fm, labelRight, timeLabelY, Align::Right, chart.timeUnitText());

    // The caption above the plot.
    p.setPen(Qt::black);
    drawLabel(p, fm, plot.left(), plot.top() - 1.5 * f.lineHeight, Align::Left,
              fm.elidedText(chart.caption(), Qt::ElideRight, plot.width()));

    // The frame, under the profile: a level at an end of the axis stays in sight.
    p.setPen(QPen(kAxis, 1));
    p.drawRect(plot);

    if (chart.steps.empty()) {
        p.setPen(kAxis);
        p.drawText(plot, Qt::AlignCenter,
                   QStringLiteral("No program: step 1 has neither a ramp nor a soak time"));
    } else {
        // Guaranteed soak: the band PV must keep to while the soak time runs.
        if (chart.guaranteedSoak)
            for (const ChartStep& s : chart.steps)
                if (s.soakTime() > 0)
                    p.fillRect(
                        QRectF(QPointF(f.x(double(s.soakStart)), f.y(double(s.level + chart.soakBandHigh))),
                               QPointF(f.x(double(s.end)), f.y(double(s.level + chart.soakBandLow)))),
                        kSoakBand);

        // The end of the program, where the times end.
        const double endX = f.x(double(chart.endTime));
        p.setPen(QPen(kEnd, 1.5, Qt::DashLine));
        p.drawLine(QPointF(endX, plot.top()), QPointF(endX, plot.bottom()));
        p.setPen(kEnd);
        const double endWidth = fm.horizontalAdvance(QStringLiteral("END"));
        const QRectF endLabel = drawLabel(p, fm, std::min(endX - endWidth / 2, area.right() - endWidth),
                                          plot.top() - f.lineHeight / 2, Align::Left, QStringLiteral("END"));

        // Step numbers over their bands, where there is room for them.
        p.setPen(kAxis);
        for (const ChartStep& s : chart.steps) {
            const double left = f.x(double(s.start));
            const double width = f.x(double(s.end)) - left;
            const QString number = QString::number(s.number);
            const double w = fm.horizontalAdvance(number);
            const QRectF label(left + (width - w) / 2, plot.top() - f.lineHeight, w, f.lineHeight);
            if (width < w + 2 || label.intersects(endLabel)) continue;
            drawLabel(p, fm, left + width / 2, plot.top() - f.lineHeight / 2, Align::Centre, number);
        }

        // The profile. A start from PV is dashed up to the first set value: where
        // it begins depends on the measured value.
        p.setRenderHint(QPainter::Antialiasing);
        const std::vector<ChartPoint> points = chart.points();
        QPolygonF line;
        for (const ChartPoint& pt : points) line << QPointF(f.x(double(pt.time)), f.y(double(pt.level)));
        QPen pen(kProfile, 2.2);
        pen.setJoinStyle(Qt::RoundJoin);
        if (chart.startFromPv) {
            QPen dashed = pen;
            dashed.setDashPattern({3, 3});
            p.setPen(dashed);
            p.drawLine(line[0], line[1]);
            line.removeFirst();
        }
        p.setPen(pen);
        p.drawPolyline(line);
        // The corners as dots: round points of a wide pen are cheaper than ellipses.
        p.setPen(QPen(kProfile, 5.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPoints(line);
        p.setPen(pen);

        // The start, marked with where it comes from.
        const QPointF start(f.x(0), f.y(double(chart.startLevel)));
        p.setBrush(chart.startFromPv ? QBrush(Qt::white) : QBrush(kProfile));
        p.drawEllipse(start, 4, 4);
        p.setPen(kProfile);
        drawLabel(p, fm, start.x() + 6, start.y() - f.lineHeight / 2 - 2, Align::Left,
                  chart.startFromPv ? QStringLiteral("PV") : QStringLiteral("SV"));
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    p.restore();
}

} // namespace wnk::chart
