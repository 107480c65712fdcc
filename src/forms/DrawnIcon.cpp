/*
 * Turns one drawing callback into an icon with several sizes. The callback runs afresh for each
 * side on a transparent image, with 16 units scaled to that side: at 32, one unit is two pixels.
 */
#include "forms/DrawnIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace mrl::forms {

QIcon drawnIcon(const std::function<void(QPainter&)>& draw, std::initializer_list<int> sides) {
    QIcon icon;
    for (int side : sides) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / 16.0, side / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace mrl::forms
