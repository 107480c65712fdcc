// A closed photo album with a landscape photo held by black corners on its cover, drawn on a
// 256-unit grid; the small sizes leave out what would only blur.
#include "forms/ProgramIcon.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace mrl::forms {
namespace {

// The gradient runs between two heights of the drawing grid, not of the shape being filled, so
// callers pass the top and bottom of their own shape.
QBrush vertical(const QColor& top, const QColor& bottom, qreal y0, qreal y1) {
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// Painted from back to front. The page block ends at 236 by 240 and the cover at 224 by 232, so 12
// units of pages show on the right and 8 below.
void drawBook(QPainter& p, bool detailed) {
    // The page block shows beside and below the cover.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe9, 0xdf, 0xc8));
    p.drawRoundedRect(QRectF(36, 28, 200, 212), 14, 14);
    const QRectF cover(20, 16, 204, 216);
    p.setBrush(
        vertical(QColor(0x9a, 0x42, 0x38), QColor(0x5a, 0x20, 0x1b), cover.top(), cover.bottom()));
    // At 16 pixels one pixel is 16 units: a line of 4 would be a quarter of a pixel, one of 8 is
    // half a pixel.
    p.setPen(QPen(QColor(0x3c, 0x14, 0x10), detailed ? 4 : 8));
    p.drawRoundedRect(cover, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60)); // the spine, bound in darker leather
    p.drawRect(QRectF(24, 18, 30, 212));
    if (detailed) {
        p.setBrush(QColor(0xd8, 0xb0, 0x5a));
        p.drawRect(QRectF(24, 46, 30, 6));
        p.drawRect(QRectF(24, 196, 30, 6));
    }
}

// Every position is a fraction of `r`, so the same scene fits either photo size.
void drawLandscape(QPainter& p, const QRectF& r, bool detailed) {
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(QColor(0x78, 0xb4, 0xec), QColor(0xcd, 0xe4, 0xf4), r.top(), r.bottom()));
    p.drawRect(r);
    if (detailed) {
        p.setBrush(QColor(0xff, 0xe0, 0x80));
        // Both radii come from the height, which keeps the sun round in a rectangle that is wider
        // than high.
        p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.25),
                      r.height() * 0.1, r.height() * 0.1);
    }
    // Smaller height fractions are higher up, so the peaks are at 0.3 and 0.38. At the sides the
    // outline is at 0.62 and 0.66, above the meadow's edge at 0.7, so no sky shows between them.
    QPainterPath mountains;
    mountains.moveTo(r.left(), r.bottom());
    mountains.lineTo(r.left(), r.top() + r.height() * 0.62);
    mountains.lineTo(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3);
    mountains.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.52);
    mountains.lineTo(r.left() + r.width() * 0.68, r.top() + r.height() * 0.38);
    mountains.lineTo(r.right(), r.top() + r.height() * 0.66);
    mountains.lineTo(r.right(), r.bottom());
    mountains.closeSubpath();
    p.setBrush(vertical(QColor(0x8a, 0x92, 0xa8), QColor(0x5a, 0x66, 0x78), r.top(), r.bottom()));
    p.drawPath(mountains);
    const QRectF meadow(r.left(), r.top() + r.height() * 0.7, r.width(), r.height() * 0.3);
    p.setBrush(vertical(QColor(0x6c, 0xb0, 0x48), QColor(0x3a, 0x7a, 0x30), meadow.top(),
                        meadow.bottom()));
    p.drawRect(meadow);
}

// Each pocket starts a quarter of `leg` outside its corner and reaches one `leg` inside. With leg
// 22 and a left edge at 70, the tip is at 64.5 and the long side ends at 92.
void drawCorners(QPainter& p, const QRectF& r, qreal leg) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x1e, 0x1c));
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    for (const QPointF& c : corners) {
        // The signs turn each triangle towards the middle, so one path serves all four corners.
        const qreal dx = c.x() < r.center().x() ? leg : -leg;
        const qreal dy = c.y() < r.center().y() ? leg : -leg;
        const QPointF tip = c - QPointF(dx * 0.25, dy * 0.25);
        QPainterPath pocket;
        pocket.moveTo(tip);
        pocket.lineTo(tip + QPointF(dx * 1.25, 0));
        pocket.lineTo(tip + QPointF(0, dy * 1.25));
        pocket.closeSubpath();
        p.drawPath(pocket);
    }
}

QPixmap render(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // Sizes 16 and 24 get the plain drawing, 32 adds the details, and from 48 the photo corners
    // come too.
    const bool detailed = size >= 32;
    drawBook(p, detailed);
    // The photo with its white border, larger at small sizes so that it still shows.
    const QRectF mount = detailed ? QRectF(70, 58, 136, 108) : QRectF(64, 48, 148, 124);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfb, 0xf8, 0xf0));
    p.drawRect(mount);
    // The wider border goes with the larger mount, so the picture inside hardly changes: 120 by 92
    // units when detailed, 120 by 96 when small.
    const qreal border = detailed ? 8 : 14;
    drawLandscape(p, mount.adjusted(border, border, -border, -border), detailed);
    if (size >= 48)
        drawCorners(p, mount, 22);
    if (detailed) {
        p.setBrush(QColor(0xd8, 0xb0, 0x5a, 200)); // the title, tooled in gold
        p.drawRect(QRectF(96, 186, 84, 6));
        p.drawRect(QRectF(112, 200, 52, 5));
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon albumIcon() {
    QIcon icon;
    // Each size is drawn anew rather than shrunk from a larger one, which lets render choose the
    // details for it.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(render(size));
    return icon;
}

QIcon programIcon() {
    for (const char* name : {"image-x-generic", "camera-photo"}) {
        const QString themeName = QString::fromLatin1(name);
        // The theme is asked first, because fromTheme gives a null icon for a name it cannot find.
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    return albumIcon();
}

} // namespace mrl::forms
