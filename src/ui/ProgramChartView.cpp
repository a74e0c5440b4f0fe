/*
 * Paints the program chart of app_.current() and rereads it on every paint, so edits show as soon
 * as the widget repaints. The last read is cached in chart_, so hit tests between paints work on
 * the program that is shown. Hover state is hovered_ (a step number, 0 for none) together with
 * hoverText_. Each is updated only when it changes: a repaint for the highlight, and a tooltip
 * shown or hidden for the text. Export and print are only signalled.
 */
#include "ui/ProgramChartView.h"

#include "app/AppContext.h"
#include "chart/ChartPainter.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace wnk::ui {

ProgramChartView::ProgramChartView(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("ProgramChart"));
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent, which drives the
    // hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The context menu holds the chart's own commands.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* exportChart = new QAction(QStringLiteral("Export Chart..."), this);
    exportChart->setObjectName(QStringLiteral("chartExport"));
    connect(exportChart, &QAction::triggered, this, &ProgramChartView::exportRequested);
    auto* printChart = new QAction(QStringLiteral("Print Chart..."), this);
    printChart->setObjectName(QStringLiteral("chartPrint"));
    connect(printChart, &QAction::triggered, this, &ProgramChartView::printRequested);
    addActions({exportChart, printChart});
}

void ProgramChartView::valuesChanged() {
    update();
}

const chart::ProgramChart& ProgramChartView::chart() {
    if (!read_) {
        chart_ = chart::ReadProgramChart(app_.current());
        read_ = true;
    }
    return chart_;
}

QSize ProgramChartView::minimumSizeHint() const {
    return {320, 150};
}

void ProgramChartView::paintEvent(QPaintEvent*) {
    // Read on every painting: the station's values are the editor's.
    chart_ = chart::ReadProgramChart(app_.current());
    read_ = true;
    // A hovered number larger than the reread program's step count is reset to 0, so no missing
    // step is highlighted.
    if (hovered_ > static_cast<int>(chart_.steps.size())) hovered_ = 0;
    QPainter painter(this);
    painter.setFont(font());
    chart::PaintProgramChart(painter, rect(), chart_, hovered_);
}

const chart::ChartStep* ProgramChartView::stepAt(const QPointF& point) {
    const chart::ProgramChart& c = chart();
    // The frame is built from the same rect and font that paintEvent uses, so an x position maps
    // to the same time the drawing shows.
    const chart::ChartFrame frame(c, rect(), QFontMetricsF(font(), this));
    if (!frame.plot.contains(point)) return nullptr;
    return c.stepAt(frame.timeAt(point.x()));
}

void ProgramChartView::hover(const QPointF& point, const QPoint& globalPos) {
    const chart::ChartStep* step = stepAt(point);
    const int number = step ? step->number : 0;
    const QString text = step ? chart().stepText(*step) : QString();
    if (number != hovered_) {
        hovered_ = number;
        update();
    }
    if (text != hoverText_) {
        hoverText_ = text;
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(globalPos, text, this);
    }
}

void ProgramChartView::mouseMoveEvent(QMouseEvent* event) {
    hover(event->position(), event->globalPosition().toPoint());
    QWidget::mouseMoveEvent(event);
}

void ProgramChartView::leaveEvent(QEvent* event) {
    // A point outside the widget finds no step, so leaving clears the highlight and hides the tip.
    hover(QPointF(-1, -1), QPoint());
    QWidget::leaveEvent(event);
}

} // namespace wnk::ui
