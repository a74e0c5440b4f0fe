/*
 * Turns a ProgramChart into the bytes of a PNG, SVG or PDF file and writes them in one step.
 * ChartFormatOf picks the format from the name's ending, ChartFileBytes paints into an in-memory
 * buffer through that format's paint device, and ExportProgramChart writes only non-empty bytes,
 * through WriteFileAtomically.
 */
#include "chart/ChartExport.h"

#include "chart/ChartPainter.h"
#include "files/AtomicFile.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace wnk::chart {

namespace {

const QString kTitle = QStringLiteral("Program chart");

bool paint(QPaintDevice& device, const QRectF& area, const ProgramChart& chart, int fontPixels) {
    QPainter painter;
    // A device the painter cannot begin on counts as a failed paint; end() then tells whether the
    // painting finished.
    if (!painter.begin(&device)) return false;
    painter.setFont(ChartFont(fontPixels));
    PaintProgramChart(painter, area, chart);
    return painter.end();
}

} // namespace

std::optional<ChartFormat> ChartFormatOf(const QString& path) {
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) return ChartFormat::Png;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return ChartFormat::Svg;
    if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) return ChartFormat::Pdf;
    return std::nullopt;
}

QByteArray ChartFileBytes(const ProgramChart& chart, ChartFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRectF area(QPointF(0, 0), QSizeF(kChartFileSize));
    bool ok = false;
    switch (format) {
    case ChartFormat::Png: {
        // RGB32 has no transparency, so the image is filled white before painting.
        QImage image(kChartFileSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        ok = paint(image, area, chart, 14) && image.save(&buffer, "PNG");
        break;
    }
    case ChartFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(kChartFileSize);
        svg.setViewBox(area);
        svg.setTitle(kTitle);
        svg.setDescription(chart.caption());
        ok = paint(svg, area, chart, 14);
        break;
    }
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(kTitle);
        pdf.setCreator(QStringLiteral("WNK Setkeeper"));
        // A screen's resolution, so that the chart's pixel sizes read as on screen.
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(36, 36, 36, 36), QPageLayout::Point));
        // At 96 dpi the page's width and height are the A4 landscape page less the 36-point
        // margins, in device pixels, so the chart fills the printable area rather than
        // kChartFileSize.
        ok = paint(pdf, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), chart, 13);
        break;
    }
    }
    // A failed paint or encoding gives empty bytes, which ExportProgramChart takes as failure.
    return ok ? bytes : QByteArray();
}

bool ExportProgramChart(const ProgramChart& chart, const QString& path) {
    const std::optional<ChartFormat> format = ChartFormatOf(path);
    if (!format) return false;
    const QByteArray bytes = ChartFileBytes(chart, *format);
    return !bytes.isEmpty() && WriteFileAtomically(path, bytes);
}

} // namespace wnk::chart
