/*
 * Draws the toolbar icons and the product logo as vector shapes on a 16 x 16 grid through a
 * QIconEngine, so a QIcon can be asked for any size. ToolIcon and LogoIcon wrap a ShapeIconEngine
 * that holds a key. Its paint centres the largest square in the target rectangle, scales the grid
 * onto that square and calls draw. draw looks the key up in kDrawings and runs the matching
 * function with a Sketch, which bundles the painter, the grey flag and the shapes several icons
 * share. Every colour goes through tone, which washes it out when the icon is greyed or painted in
 * Disabled mode.
 */
#include "ui/ToolIcons.h"

#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace wnk::ui {

namespace {

// Draws on a 16 x 16 grid scaled to the target rectangle.
class ShapeIconEngine : public QIconEngine {
public:
    // key_ selects the drawing; greyed_ forces the washed-out look in every mode.
    ShapeIconEngine(QString key, bool greyed) : key_(std::move(key)), greyed_(greyed) {}

    // Copying a QIcon can call clone, so the copy must carry both the key and the grey flag.
    QIconEngine* clone() const override { return new ShapeIconEngine(key_, greyed_); }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const bool grey = greyed_ || mode == QIcon::Disabled;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The square is centred in the rectangle: a 32 x 24 rectangle gives side 24, an x offset
        // of 4, a y offset of 0 and a scale of 1.5.
        const qreal side = std::min(rect.width(), rect.height());
        p->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 16.0, side / 16.0);
        draw(*p, grey);
        p->restore();
    }

    // The pixmap starts transparent, so only the shapes cover it; it is painted through paint with
    // the same centring.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // The same string for every icon: it names the engine type, not the drawing.
    QString key() const override { return QStringLiteral("wnk-shape"); }

private:
    void draw(QPainter& p, bool grey) const;

    QString key_;
    bool greyed_;
};

// Grey maps the colour's lightness into the range 150 to 240 and keeps alpha: black becomes 150,
// white 240, and a grey level of 128 becomes 150 + 128*90/255 = 195.
QColor tone(const QColor& c, bool grey) {
    if (!grey) return c;
    const int g = qGray(c.rgb());
    const int light = 150 + g * 90 / 255; // washed out, as a greyed button is
    return QColor(light, light, light, c.alpha());
}

// One drawing: the painter, its colours (washed out when greyed) and the shapes
// that several icons share.
struct Sketch {
    // Members initialise in declaration order, so grey is set before c() runs and ink before
    // outline copies it; reordering the fields would break both.
    Sketch(QPainter& painter, bool greyed)
        : p(painter), grey(greyed), ink(c(40, 48, 60)),
          outline(ink, 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) {}

    QColor c(int r, int g, int b) const { return tone(QColor(r, g, b), grey); }

    // A body in the outline pen, a green display strip inset 1.3 units and 38% of the height tall,
    // and a red lamp near the bottom right corner.
    void controller(qreal x, qreal y, qreal w, qreal h) {
        p.setPen(outline);
        p.setBrush(c(70, 80, 96));
        p.drawRoundedRect(QRectF(x, y, w, h), 1.2, 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(c(110, 230, 120));
        p.drawRect(QRectF(x + 1.3, y + 1.3, w - 2.6, h * 0.38));
        p.setBrush(c(240, 90, 60));
        p.drawEllipse(QPointF(x + w - 2.2, y + h - 1.8), 0.8, 0.8);
    }

    // d is the unit direction and n its normal. The head's tip lies 1.6 units past `to` and its
    // base 1.2 units back, 4.4 units wide. From (12.5, 9.5) to (12.5, 2.8), d is (0, -1), so the
    // tip is at (12.5, 1.2).
    void arrow(QPointF from, QPointF to, const QColor& colour) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        QPainterPath head;
        head.moveTo(to + d * 1.6);
        head.lineTo(to - d * 1.2 + n * 2.2);
        head.lineTo(to - d * 1.2 - n * 2.2);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(head);
    }

    // A sheet with its top right corner folded.
    void page(QRectF r) {
        p.setPen(outline);
        p.setBrush(c(255, 255, 255));
        QPainterPath path;
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right() - 3, r.top());
        path.lineTo(r.right(), r.top() + 3);
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.closeSubpath();
        p.drawPath(path);
    }

    QPainter& p;
    bool grey;
    QColor ink;
    QPen outline;
};

// A folder: the tab, the body, then a lighter front flap slanting over the body.
void drawLoad(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(230, 180, 60));
    p.drawRoundedRect(QRectF(1, 3.5, 6, 3), 1, 1);
    p.drawRect(QRectF(1, 5, 14, 9));
    p.setBrush(s.c(250, 215, 110));
    QPainterPath flap;
    flap.moveTo(3, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(14, 14);
    flap.lineTo(1, 14);
    flap.closeSubpath();
    p.drawPath(flap);
}

void drawSave(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(50, 100, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.2, 1.2);
    p.setBrush(s.c(235, 240, 250));
    p.drawRect(QRectF(4, 1.5, 8, 5));
    p.setBrush(s.c(255, 255, 255));
    p.drawRect(QRectF(3.5, 9, 9, 5.5));
    p.setPen(Qt::NoPen);
    p.setBrush(s.ink);
    p.drawRect(QRectF(9.5, 2.5, 1.6, 3));
}

// Upload and download share the controller body and differ only in the arrow's direction and
// colour.
void drawUpload(Sketch& s) {
    s.controller(1, 7, 9, 8);
    s.arrow(QPointF(12.5, 9.5), QPointF(12.5, 2.8), s.c(40, 110, 220));
}

void drawDownload(Sketch& s) {
    s.controller(1, 7, 9, 8);
    s.arrow(QPointF(12.5, 1.5), QPointF(12.5, 8.2), s.c(230, 120, 20));
}

void drawFix(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(60, 66, 80));
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 1, 1);
    p.setPen(QPen(s.c(150, 155, 165), 1.0));
    // Pins on both sides of the chip at three heights; the check mark follows.
    for (qreal y : {5.0, 8.0, 11.0}) {
        p.drawLine(QPointF(1, y), QPointF(3, y));
        p.drawLine(QPointF(13, y), QPointF(15, y));
    }
    p.setPen(QPen(s.c(110, 230, 120), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(5.2, 8.2), QPointF(7.3, 10.3), QPointF(11, 5.7)}));
}

void drawMenu(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(245, 245, 245));
    p.drawRoundedRect(QRectF(1.5, 2, 13, 12), 1.2, 1.2);
    p.setPen(QPen(s.c(60, 90, 150), 1.5, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {5.5, 8.0, 10.5}) p.drawLine(QPointF(4, y), QPointF(12, y));
}

void drawStation(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(QPen(s.c(90, 100, 115), 1.2));
    p.drawLine(QPointF(2, 12), QPointF(14, 12));
    for (qreal x : {3.5, 8.0, 12.5}) p.drawLine(QPointF(x, 12), QPointF(x, 9));
    p.setPen(s.outline);
    p.setBrush(s.c(40, 110, 220));
    p.drawEllipse(QRectF(5.2, 1, 5.6, 5.6));
    p.setPen(QPen(s.c(255, 255, 255), 1.1));
    p.drawLine(QPointF(8, 2.4), QPointF(8, 5.2));
    p.setPen(s.outline);
    p.setBrush(s.c(70, 80, 96));
    for (qreal x : {2.0, 6.5, 11.0}) p.drawRect(QRectF(x, 12.5, 3, 2.5));
    p.setPen(QPen(s.c(90, 100, 115), 1.2));
    p.drawLine(QPointF(8, 6.6), QPointF(8, 9));
}

// Three controllers stacked with offsets, the lowest drawn last so it lies on top, and a download
// arrow.
void drawMulti(Sketch& s) {
    s.controller(5.5, 1, 9, 6);
    s.controller(3.5, 4.5, 9, 6);
    s.controller(1.5, 8, 9, 6.5);
    s.arrow(QPointF(13.5, 9.5), QPointF(13.5, 14), s.c(230, 120, 20));
}

// A grid with a tinted first column and one red mark in the value area.
void drawAllParameters(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(255, 255, 255));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(s.c(192, 255, 255));
    p.drawRect(QRectF(2, 2, 4.5, 12));
    p.setPen(QPen(s.c(120, 130, 145), 0.8));
    for (qreal y : {4.75, 8.0, 11.25}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    p.drawLine(QPointF(6.5, 1.5), QPointF(6.5, 14.5));
    p.setPen(Qt::NoPen);
    p.setBrush(s.c(230, 40, 40));
    p.drawRect(QRectF(8, 5.6, 4, 1.6));
}

void drawTrend(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(s.outline);
    p.setBrush(s.c(25, 35, 45));
    p.drawRoundedRect(QRectF(1.5, 2, 13, 11), 1, 1);
    p.setPen(QPen(s.c(110, 230, 120), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3, 10.5), QPointF(6, 6.5), QPointF(8.5, 8.5), QPointF(13, 4)}));
    p.setPen(QPen(s.c(240, 200, 60), 0.9, Qt::DashLine));
    p.drawLine(QPointF(3, 6), QPointF(13, 6));
    p.setPen(s.outline);
    p.drawLine(QPointF(6, 15), QPointF(10, 15));
}

void drawReport(Sketch& s) {
    s.page(QRectF(2.5, 1, 11, 14));
    s.p.setPen(QPen(s.c(90, 100, 115), 1.0, Qt::SolidLine, Qt::RoundCap));
    // Only the first line, at y 5.0, ends at 9.5; the others reach 11.5.
    for (qreal y : {5.0, 7.5, 10.0, 12.5}) s.p.drawLine(QPointF(4.5, y), QPointF(y < 6 ? 9.5 : 11.5, y));
}

void drawPrint(Sketch& s) {
    QPainter& p = s.p;
    s.page(QRectF(4, 1, 8, 6));
    p.setPen(s.outline);
    p.setBrush(s.c(150, 160, 175));
    p.drawRoundedRect(QRectF(1, 6, 14, 6.5), 1.2, 1.2);
    p.setBrush(s.c(255, 255, 255));
    p.drawRect(QRectF(4, 10, 8, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(s.c(110, 230, 120));
    p.drawEllipse(QPointF(12.8, 8), 0.8, 0.8);
}

// Two sheets side by side, a line on each marked as differing.
void drawCompare(Sketch& s) {
    QPainter& p = s.p;
    s.page(QRectF(0.8, 1.5, 6.6, 13));
    s.page(QRectF(8.6, 1.5, 6.6, 13));
    p.setPen(QPen(s.c(90, 100, 115), 1.0, Qt::SolidLine, Qt::RoundCap));
    for (qreal y : {5.0, 10.5}) {
        p.drawLine(QPointF(2.2, y), QPointF(5.6, y));
        p.drawLine(QPointF(10, y), QPointF(13.4, y));
    }
    p.setPen(QPen(s.c(220, 50, 50), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2.2, 7.75), QPointF(5.6, 7.75));
    p.drawLine(QPointF(10, 7.75), QPointF(13.4, 7.75));
}

// A controller front: display, keys, the maker's red stripe.
void drawLogo(Sketch& s) {
    QPainter& p = s.p;
    p.setPen(QPen(s.c(30, 36, 46), 0.5));
    p.setBrush(s.c(52, 60, 74));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(s.c(14, 20, 16));
    p.drawRoundedRect(QRectF(2, 2, 12, 6.5), 0.6, 0.6);
    // The pixel size is in grid units, so the text scales with the painter like the shapes.
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setPixelSize(3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(s.c(255, 80, 60));
    p.drawText(QRectF(2, 1.8, 12, 3.6), Qt::AlignCenter, QStringLiteral("120.0"));
    p.setPen(s.c(110, 230, 120));
    p.drawText(QRectF(2, 4.7, 12, 3.6), Qt::AlignCenter, QStringLiteral("100.0"));
    p.setPen(Qt::NoPen);
    p.setBrush(s.c(200, 40, 40));
    p.drawRect(QRectF(2, 9.6, 12, 0.8));
    p.setBrush(s.c(180, 188, 200));
    for (qreal x : {2.5, 6.2, 9.9}) p.drawRoundedRect(QRectF(x, 11.5, 3.2, 2.5), 0.6, 0.6);
}

// Pairs a key with the function that draws it.
struct Drawing {
    const char* key;
    void (*draw)(Sketch&);
};

// "logo" is the key LogoIcon uses; the others are the keys passed to ToolIcon.
const Drawing kDrawings[] = {
    {"btnLoad", drawLoad},       {"btnSave", drawSave},     {"btnUpL", drawUpload},
    {"btnDwnL", drawDownload},   {"btnFIX", drawFix},       {"btnMenu", drawMenu},
    {"btnSTNO", drawStation},    {"btnMulti", drawMulti},   {"btnAllpara", drawAllParameters},
    {"btnPVSV", drawTrend},      {"btnReport", drawReport}, {"btnPrint", drawPrint},
    {"btnCompare", drawCompare}, {"logo", drawLogo},
};

// An unknown key draws nothing.
void ShapeIconEngine::draw(QPainter& p, bool grey) const {
    // The first matching key wins; the Sketch is built only when a drawing is found.
    for (const Drawing& d : kDrawings) {
        if (key_ == QLatin1String(d.key)) {
            Sketch sketch(p, grey);
            d.draw(sketch);
            return;
        }
    }
}

} // namespace

// QIcon takes ownership of the engine it is given.
QIcon ToolIcon(const QString& key, bool greyed) {
    return QIcon(new ShapeIconEngine(key, greyed));
}

QIcon LogoIcon() {
    return QIcon(new ShapeIconEngine(QStringLiteral("logo"), false));
}

} // namespace wnk::ui
