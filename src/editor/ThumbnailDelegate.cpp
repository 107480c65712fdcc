// Painting a thumbnail row; the thumbnail itself comes from the services' cache.
#include "editor/ThumbnailDelegate.h"

#include <utility>

#include <QAbstractItemView>
#include <QFileInfo>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTimer>

#include "services/Thumbnail.h"

namespace mrl {
namespace {

constexpr int kThumbnailX = 1;
constexpr int kLabelX = 34;

void drawUnreadableMark(QPainter& painter, const QRect& box, QString& label) {
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawLine(box.topLeft() + QPoint(6, 6), box.bottomRight() - QPoint(6, 6));
    painter.drawLine(box.topRight() + QPoint(-6, 6), box.bottomLeft() + QPoint(6, -6));
    label += QStringLiteral("  (не удалось прочитать)");
}

// Draws the thumbnail of `path` into `box`. False when the photo and its thumbnail are both
// gone.
bool drawThumbnail(QPainter& painter, const QRect& box, const QString& path,
                   QSet<QString>* undecodable, QString& label) {
    // A photo that could not be decoded is not tried again while it is there; once it is gone,
    // the rule for missing photos applies to it as to any other.
    if (undecodable != nullptr && undecodable->contains(path) && QFileInfo::exists(path)) {
        drawUnreadableMark(painter, box, label);
        return true;
    }
    const Thumbnail thumbnail = obtainThumbnail(path);
    const bool unreadable = thumbnail.state == ThumbnailState::Undecodable;
    if (undecodable != nullptr && unreadable)
        undecodable->insert(path);
    else if (undecodable != nullptr)
        undecodable->remove(path);
    if (unreadable)
        drawUnreadableMark(painter, box, label);
    else
        painter.drawImage(box.topLeft(), thumbnail.picture);
    return thumbnail.state != ThumbnailState::PhotoMissing;
}

} // namespace

QColor thumbnailRowColor(int row, bool selected) {
    if (selected)
        return QColor(128, 128, 128);
    return row % 2 != 0 ? QColor(238, 248, 251) : QColor(252, 235, 235);
}

bool DrawThumbnailRow(QPainter& painter, const QAbstractItemView& list, const QModelIndex& index,
                      const QRect& rect, bool selected, QSet<QString>* undecodable) {
    painter.save();
    painter.fillRect(rect, thumbnailRowColor(index.row(), selected));
    const QString path = index.data(Qt::DisplayRole).toString();
    QString label = path;
    const QRect box(QPoint(rect.left() + kThumbnailX, rect.top() + 1), kThumbnailSize);
    const bool keep = drawThumbnail(painter, box, path, undecodable, label);
    // The label is centred by truncating halves and never shortened: what passes the list's
    // right edge is cut by the view.
    const QFontMetrics metrics(list.font());
    const int top = rect.top() + kThumbnailRowHeight / 2 - metrics.height() / 2;
    painter.setFont(list.font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(rect.left() + kLabelX, top + metrics.ascent()), label);
    painter.restore();
    return keep;
}

ThumbnailDelegate::ThumbnailDelegate(QAbstractItemView* list,
                                     std::function<void(int row)> removeRow)
    : QStyledItemDelegate(list), list_(list), removeRow_(std::move(removeRow)) {}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (!DrawThumbnailRow(*painter, *list_, index, option.rect, selected, &undecodable_))
        queueRemoval(index);
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.backgroundColor = thumbnailRowColor(index.row(), selected);
        list_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, list_);
    }
}

QSize ThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const int labelWidth = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    return QSize(kLabelX + labelWidth + 4, kThumbnailRowHeight);
}

void ThumbnailDelegate::queueRemoval(const QModelIndex& index) const {
    // The model must not change while the view paints it: the removal runs after the paint,
    // and only if the item is still there.
    const QPersistentModelIndex item(index);
    QTimer::singleShot(0, list_, [this, item] {
        if (item.isValid() && removeRow_)
            removeRow_(item.row());
    });
}

} // namespace mrl
