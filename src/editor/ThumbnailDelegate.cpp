// Painting a thumbnail row; the thumbnail itself comes from the services' cache, or is made
// in the background when the cache does not have it yet.
#include "editor/ThumbnailDelegate.h"

#include <utility>

#include <QAbstractItemView>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTimer>

#include "services/picture/Thumbnail.h"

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

void drawPlaceholder(QPainter& painter, const QRect& box) {
    painter.setPen(QColor(190, 190, 190));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
}

} // namespace

QColor thumbnailRowColor(int row, bool selected) {
    if (selected)
        return QColor(128, 128, 128);
    return row % 2 != 0 ? QColor(238, 248, 251) : QColor(252, 235, 235);
}

ThumbnailDelegate::ThumbnailDelegate(QAbstractItemView* list,
                                     std::function<void(int row)> removeRow)
    : QStyledItemDelegate(list), list_(list), removeRow_(std::move(removeRow)) {
    connect(&maker_, &ThumbnailMaker::made, this, &ThumbnailDelegate::takeMade);
    list_->installEventFilter(this);
}

bool ThumbnailDelegate::DrawThumbnailRow(QPainter& painter, const QModelIndex& index,
                                         const QRect& rect, bool selected) const {
    painter.save();
    painter.fillRect(rect, thumbnailRowColor(index.row(), selected));
    const QString path = index.data(Qt::DisplayRole).toString();
    QString label = path;
    const QRect box(QPoint(rect.left() + kThumbnailX, rect.top() + 1), kThumbnailSize);
    const bool keep = drawThumbnail(painter, box, path, label);
    // The label is centred by truncating halves and never shortened: what passes the list's
    // right edge is cut by the view.
    const QFontMetrics metrics(list_->font());
    const int top = rect.top() + kThumbnailRowHeight / 2 - metrics.height() / 2;
    painter.setFont(list_->font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(rect.left() + kLabelX, top + metrics.ascent()), label);
    painter.restore();
    return keep;
}

// Draws the thumbnail of `path` into `box`; false when the photo and its thumbnail are both
// gone. Only reading a small file happens here: decoding the photo is left to the maker.
bool ThumbnailDelegate::drawThumbnail(QPainter& painter, const QRect& box, const QString& path,
                                      QString& label) const {
    // A photo that could not be decoded is not tried again while it is there; once it is gone,
    // the rule for missing photos applies to it as to any other.
    if (undecodable_.contains(path) && QFileInfo::exists(path)) {
        drawUnreadableMark(painter, box, label);
        return true;
    }
    // Found gone by the maker; only while it is still gone (it may have been put back).
    if (vanished_.remove(path) && !QFileInfo::exists(path)) {
        painter.fillRect(box, Qt::white); // as the white thumbnail the maker wrote for it
        return false;
    }
    if (const auto kept = unstored_.constFind(path); kept != unstored_.constEnd()) {
        painter.drawImage(box.topLeft(), *kept);
        return true;
    }
    const ThumbnailPlace place = thumbnailPlace(path);
    if (const QImage stored = readStoredThumbnail(path, place); !stored.isNull()) {
        painter.drawImage(box.topLeft(), stored);
        return true;
    }
    if (!QFileInfo::exists(path)) {
        // Nothing to decode: the white thumbnail is written at once and the row goes.
        undecodable_.remove(path);
        painter.drawImage(box.topLeft(), obtainThumbnailAt(path, place).picture);
        return false;
    }
    drawPlaceholder(painter, box);
    maker_.request(path, place);
    return true;
}

void ThumbnailDelegate::takeMade(const QString& path, const Thumbnail& thumbnail) {
    switch (thumbnail.state) {
    case ThumbnailState::Ready:
        break; // its file is there now
    case ThumbnailState::PhotoMissing:
        vanished_.insert(path);
        break;
    case ThumbnailState::Undecodable:
        undecodable_.insert(path);
        break;
    case ThumbnailState::CacheUnusable:
        unstored_.insert(path, thumbnail.picture);
        break;
    }
    list_->viewport()->update();
}

bool ThumbnailDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The list hides with its window: thumbnails asked for then are not wanted any more (one
    // being made at that moment still finishes), and what was learnt about photos that went
    // missing is stale by the next opening.
    if (watched == list_) {
        if (event->type() == QEvent::Hide) {
            maker_.dropPending();
            vanished_.clear();
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (!DrawThumbnailRow(*painter, index, option.rect, selected))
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
