#pragma once

// The program chart on the editor's PrG page. It reads the current station's
// program whenever it paints, so it shows every stored edit at once; hovering
// names a step, and its context menu exports or prints the chart.

#include "chart/ProgramChart.h"

#include <QWidget>

namespace wnk {
class AppContext;
}

namespace wnk::ui {

class ProgramChartView : public QWidget {
    Q_OBJECT
public:
    explicit ProgramChartView(AppContext& app, QWidget* parent = nullptr);

    // The editor showed values: the chart is painted again from the station.
    void valuesChanged();
    // The program as last painted (read now when never painted).
    const chart::ProgramChart& chart();
    // The step under the mouse (0: none) and what its tip says.
    int hoveredStep() const { return hovered_; }
    QString hoverText() const { return hoverText_; }

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The context menu's "Export Chart..." and "Print Chart...".
    void exportRequested();
    void printRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const chart::ChartStep* stepAt(const QPointF& point);
    void hover(const QPointF& point, const QPoint& globalPos);

    AppContext& app_;
    chart::ProgramChart chart_;
    bool read_ = false;
    int hovered_ = 0;
    QString hoverText_;
};

} // namespace wnk::ui
