// The tool-bar drawings: navigation arrows, photo pages, gear, signs in circles. One palette
// for all, so the bar reads as one set; shapes sit on whole units so that 16 px stays crisp.
#include "forms/ToolbarGlyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace mrl::forms::glyphs {
namespace {

// Each hue comes as a light top, a dark bottom and a still darker edge for the outline.
const QColor kBlueLight(0x5b, 0x98, 0xd6);
const QColor kBlueDark(0x2a, 0x5a, 0x98);
const QColor kBlueEdge(0x1c, 0x3b, 0x66);
const QColor kGreenLight(0x5c, 0xb8, 0x5c);
const QColor kGreenDark(0x2f, 0x82, 0x3a);
const QColor kGreenEdge(0x1f, 0x55, 0x27);
const QColor kRedLight(0xe8, 0x5c, 0x4f);
const QColor kRedDark(0xb8, 0x2e, 0x25);
const QColor kRedEdge(0x7a, 0x1c, 0x16);
const QColor kPaper(0xfb, 0xf7, 0xee);
const QColor kInk(0x4a, 0x4a, 0x4a);

// By default the shading spans the grid from 1 to 15, so separate parts of one sign, such as a bar
// and an arrow, have the same shade at the same height.
QBrush vertical(const QColor& top, const QColor& bottom, qreal y0 = 1, qreal y1 = 15) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// The one-unit outline is centred on the path, so half a unit lies outside it. The pen and brush
// stay set on the painter afterwards, and callers set their own before drawing on.
void fillShape(QPainter& p, const QPainterPath& path, const QBrush& brush, const QColor& edge) {
    p.setPen(QPen(edge, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(brush);
    p.drawPath(path);
}

// A triangle pointing left or right, its flat side at x0 and its tip at x1.
QPainterPath arrowHead(qreal x0, qreal x1, qreal top = 3.5, qreal bottom = 12.5) {
    // The order of x0 and x1 gives the direction: a tip smaller than the flat side points left.
    // With the default heights the tip is at 8, the middle of the grid.
    QPainterPath path;
    path.moveTo(x0, top);
    path.lineTo(x1, (top + bottom) / 2);
    path.lineTo(x0, bottom);
    path.closeSubpath();
    return path;
}

QPainterPath bar(qreal x, qreal width = 2) {
    QPainterPath path;
    // The same height range as the default arrow, 3.5 to 12.5, so the two line up.
    path.addRect(QRectF(x, 3.5, width, 9));
    return path;
}

void drawNavigation(QPainter& p, const QPainterPath& shape) {
    fillShape(p, shape, vertical(kBlueLight, kBlueDark), kBlueEdge);
}

// A tiny photo: sky, a hill and the sun, in the given rectangle.
void drawPhoto(QPainter& p, const QRectF& r) {
    // The painter is left without a pen, so whoever draws lines after the photo has to set one.
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QColor(0x8c, 0xc4, 0xf0), QColor(0x4f, 0x8f, 0xd0), r.top(), r.bottom()));
    p.drawRect(r);
    QPainterPath hill;
    hill.moveTo(r.left(), r.bottom());
    hill.lineTo(r.left(), r.top() + r.height() * 0.65);
    // The curve does not reach its control point at 0.3: halfway across it is at about 0.49 of the
    // height, and that is roughly the hilltop.
    hill.quadTo(r.center().x(), r.top() + r.height() * 0.3, r.right(), r.top() + r.height() * 0.7);
    hill.lineTo(r.right(), r.bottom());
    hill.closeSubpath();
    p.setBrush(vertical(QColor(0x7c, 0xc0, 0x5a), QColor(0x3d, 0x86, 0x36), r.top(), r.bottom()));
    p.drawPath(hill);
}

// An open album with a photo on one page and a magnifier over it.
void drawEnlarge(QPainter& p, bool left) {
    // `left` picks the page that holds the photo and also mirrors the magnifier, whose handle
    // points away from that page.
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 2.5, 7, 10));
    p.drawRect(QRectF(7.5, 2.5, 7, 10));
    drawPhoto(p, left ? QRectF(1.5, 4, 5, 6) : QRectF(9, 4, 5, 6));
    const QPointF lens = left ? QPointF(8.5, 8.5) : QPointF(7.5, 8.5);
    const qreal handle = left ? 1 : -1;
    p.setPen(QPen(kBlueEdge, 2.0, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 3.1 units from the centre, just outside the lens of radius 3. For
    // the left page it runs from 10.7 to 14 on both axes.
    p.drawLine(lens + QPointF(2.2 * handle, 2.2), lens + QPointF(5.5 * handle, 5.5));
    p.setPen(QPen(kBlueEdge, 1.0));
    // Partly transparent, so the photo still shows through the glass.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(lens, 3.0, 3.0);
    p.setPen(QPen(kBlueDark, 1.0));
    p.drawLine(lens + QPointF(-1.5, 0), lens + QPointF(1.5, 0));
    p.drawLine(lens + QPointF(0, -1.5), lens + QPointF(0, 1.5));
}

// A coloured disc with a white sign on it: "i" for about, "?" for help.
void drawSignDisc(QPainter& p, const QColor& light, const QColor& dark, const QColor& edge) {
    // Only the disc is painted here; drawAbout and drawHelp lay their signs over it afterwards.
    // With half the outline its radius is 7, so it fills 1 to 15, the span of the default shading.
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6.5, 6.5);
    fillShape(p, disc, vertical(light, dark), edge);
}

} // namespace

void drawFirst(QPainter& p) {
    drawNavigation(p, bar(2.5));
    // The flat side at 13 and the tip at 5.5 make the arrow point left, towards the bar that ends
    // at 4.5.
    drawNavigation(p, arrowHead(13, 5.5));
}

void drawPrevious(QPainter& p) {
    drawNavigation(p, arrowHead(11.5, 3.5));
}

void drawNext(QPainter& p) {
    drawNavigation(p, arrowHead(4.5, 12.5));
}

void drawLast(QPainter& p) {
    drawNavigation(p, arrowHead(3, 10.5));
    drawNavigation(p, bar(11.5));
}

void drawEnlargeLeft(QPainter& p) {
    drawEnlarge(p, true);
}

void drawEnlargeRight(QPainter& p) {
    drawEnlarge(p, false);
}

// The outline is 16 steps of 22.5 degrees, in turn a tooth at radius 7 and a gap at 5.2. Each step
// adds two points at its own radius, and the line to the next step forms the side of a tooth.
void drawEditor(QPainter& p) {
    // A gear: eight teeth round a wheel with a hole.
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        // The half step back centres the first tooth on the horizontal axis, from -11.25 to 11.25
        // degrees.
        const qreal angle = (i - 0.5) * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? 7.0 : 5.2;
        const QPointF a(8 + r * qCos(angle), 8 + r * qSin(angle));
        const QPointF b(8 + r * qCos(angle + M_PI / teeth), 8 + r * qSin(angle + M_PI / teeth));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(8, 8), 2.2, 2.2);
    // The hole is cut out of the shape rather than painted over, so the background shows through
    // it and the outline follows its rim.
    fillShape(p, gear.subtracted(hole),
              vertical(QColor(0xb4, 0xbe, 0xc8), QColor(0x6b, 0x78, 0x86)),
              QColor(0x3a, 0x44, 0x4f));
}

void drawAbout(QPainter& p) {
    drawSignDisc(p, kBlueLight, kBlueDark, kBlueEdge);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot ends at 6 and the stem begins at 7, so a one-unit gap remains at 16 pixels.
    p.drawEllipse(QPointF(8, 4.9), 1.1, 1.1);
    p.drawRoundedRect(QRectF(7, 7, 2, 5.5), 0.6, 0.6);
}

void drawMinimise(QPainter& p) {
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(1.5, 1.5, 13, 11));
    p.fillRect(QRectF(2, 2, 12, 2), kBlueDark);
    QPainterPath chevron;
    chevron.moveTo(5, 6.5);
    chevron.lineTo(11, 6.5);
    chevron.lineTo(8, 10);
    chevron.closeSubpath();
    // The chevron is 3.5 units high, so it gets a gradient of its own; the default one would show
    // just its middle shades here.
    fillShape(p, chevron, vertical(kBlueLight, kBlueDark, 6, 10), kBlueEdge);
    p.fillRect(QRectF(3, 13.5, 10, 2), kBlueEdge);
}

void drawExit(QPainter& p) {
    QPainterPath square;
    square.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    fillShape(p, square, vertical(kRedLight, kRedDark), kRedEdge);
    // fillShape leaves its red edge pen set, so the cross needs a pen of its own.
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

void drawSlideShow(QPainter& p) {
    // A photo in a frame with a play sign on it.
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kPaper);
    p.drawRect(QRectF(0.5, 2.5, 15, 11));
    drawPhoto(p, QRectF(2, 4, 12, 8));
    QPainterPath play;
    play.moveTo(5.5, 4.5);
    play.lineTo(11.5, 8);
    play.lineTo(5.5, 11.5);
    play.closeSubpath();
    // Drawn last, so that the sign lies over the photo.
    fillShape(p, play, Qt::white, kGreenEdge);
}

void drawHelp(QPainter& p) {
    drawSignDisc(p, kGreenLight, kGreenDark, kGreenEdge);
    QPainterPath hook;
    hook.moveTo(5.8, 6.2);
    // The first curve goes over the top from left to right, the second turns back to the middle
    // and ends at 9.6.
    hook.cubicTo(5.8, 3.6, 10.4, 3.6, 10.3, 6.2);
    hook.cubicTo(10.2, 7.8, 8, 7.8, 8, 9.6);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Without this the gradient left by drawSignDisc would fill the open curve.
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The stroke's round end reaches 10.5 and the dot begins at 10.9, which keeps the two apart.
    p.drawEllipse(QPointF(8, 12), 1.1, 1.1);
}

} // namespace mrl::forms::glyphs
