// The editor's own drawings: plain shapes in a few colours, so they read at 16 x 16.
#include "forms/EditorIcons.h"

#include <iterator>

#include <QPainter>
#include <QPainterPath>

#include "forms/DrawnIcon.h"

namespace mrl::forms {
namespace {

const QColor kArrow(40, 90, 170);
const QColor kInk(50, 50, 50);

// Both sizes come from the same drawing: a unit is one pixel at 16 and two at 32.
QIcon drawn(void (*draw)(QPainter&)) {
    return drawnIcon(draw, {16, 32});
}

// A triangle pointing up (or down) with its base at `baseY`.
void arrow(QPainter& p, double tipY, double baseY) {
    // The order of the two heights sets the direction, as y grows downwards: tip 3 with base 13
    // points up, tip 13 with base 3 points down.
    QPainterPath path;
    path.moveTo(8, tipY);
    path.lineTo(2.5, baseY);
    path.lineTo(13.5, baseY);
    path.closeSubpath();
    p.fillPath(path, kArrow);
}

void bar(QPainter& p, double y) {
    p.fillRect(QRectF(2, y, 12, 2), kInk);
}

// The bar covers 2 to 4 and the tip starts at 5, which leaves one unit between them; drawBottom
// mirrors this with its tip at 11 and its bar from 12.
void drawTop(QPainter& p) {
    bar(p, 2);
    arrow(p, 5, 14);
}
void drawUp(QPainter& p) {
    arrow(p, 3, 13);
}
void drawDown(QPainter& p) {
    arrow(p, 13, 3);
}
void drawBottom(QPainter& p) {
    arrow(p, 11, 2);
    bar(p, 12);
}

void drawAdd(QPainter& p) {
    // Both strokes are centred on 8, since 6.5 plus half of 3 is 8.
    p.fillRect(QRectF(6.5, 2, 3, 12), QColor(30, 140, 60));
    p.fillRect(QRectF(2, 6.5, 12, 3), QColor(30, 140, 60));
}

void drawDelete(QPainter& p) {
    // Round caps reach 1.25 units past the end points, so the cross spans about 2.25 to 13.75.
    p.setPen(QPen(QColor(190, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
}

void drawSave(QPainter& p) {
    // The lighter patches lie on top of the blue square, so it has to be painted first.
    p.fillRect(QRectF(2, 2, 12, 12), kArrow);
    p.fillRect(QRectF(4, 2, 8, 5), Qt::white);
    p.fillRect(QRectF(5, 9.5, 6, 4.5), QColor(200, 200, 200));
}

void drawClose(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.drawRect(QRectF(2.5, 2.5, 8, 11));
    p.setPen(QPen(QColor(190, 30, 30), 2, Qt::SolidLine, Qt::RoundCap));
    // The arrow starts inside the frame, whose right side is at 10.5, and ends outside it at 14.
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 5.5), QPointF(14, 8));
    p.drawLine(QPointF(11.5, 10.5), QPointF(14, 8));
}

void drawCalendar(QPainter& p) {
    p.fillRect(QRectF(2, 3, 12, 11), Qt::white);
    p.setPen(QPen(kInk, 1));
    p.drawRect(QRectF(2.5, 3.5, 11, 10));
    // Painted after the outline, so the red strip covers the frame's top edge.
    p.fillRect(QRectF(2, 3, 12, 3), QColor(190, 30, 30));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            p.fillRect(QRectF(4 + column * 3, 8 + row * 3, 2, 2), kInk);
}

void drawCamera(QPainter& p) {
    p.fillRect(QRectF(5, 3, 6, 3), kInk);
    p.fillRect(QRectF(1, 5, 14, 9), kInk);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(8, 9.5), 3.5, 3.5);
    p.setBrush(kArrow);
    // The smaller disc leaves a white ring 1.5 units wide round it.
    p.drawEllipse(QPointF(8, 9.5), 2, 2);
    p.fillRect(QRectF(12, 6.5, 2, 1.5), QColor(190, 30, 30));
}

} // namespace

QIcon editorToolIcon(int index) {
    // The position in this table is the button index, so reordering it would change the pictures
    // on the buttons. The range check follows the table's length.
    static void (*const drawings[])(QPainter&) = {drawTop, drawUp,     drawDown, drawBottom,
                                                  drawAdd, drawDelete, drawSave, drawClose};
    if (index < 0 || index >= int(std::size(drawings)))
        return {};
    return drawn(drawings[index]);
}

QIcon dateButtonIcon() {
    return drawn(drawCalendar);
}

QIcon cameraDatesIcon() {
    return drawn(drawCamera);
}

} // namespace mrl::forms
