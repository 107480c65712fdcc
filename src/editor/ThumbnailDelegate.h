// Rows of the editor's photo lists: a 30 x 30 thumbnail from the thumbnail cache and the
// photo's full path beside it, on the lists' own row colours.
#pragma once

#include <functional>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>

#include "editor/ThumbnailMaker.h"

class QAbstractItemView;

namespace mrl {

inline constexpr int kThumbnailRowHeight = 32;

// The row's background for row `row` (from 0): grey when selected, otherwise alternating.
QColor thumbnailRowColor(int row, bool selected);

class ThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // `removeRow` takes away the item of a photo that is gone together with its thumbnail; it
    // is called after the painting, never during it.
    ThumbnailDelegate(QAbstractItemView* list, std::function<void(int row)> removeRow);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // DrawThumbnailRow: paints row `index` into `rect`; the photo path and the label are the
    // item's display text. A thumbnail that has to be made from its photo is asked of the
    // maker and shown as an empty frame until it is there. Returns false when the photo and
    // its thumbnail are both gone.
    bool DrawThumbnailRow(QPainter& painter, const QModelIndex& index, const QRect& rect,
                          bool selected) const;

    // The background work, for tests that wait for it or watch it.
    ThumbnailMaker& maker() const { return maker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool drawThumbnail(QPainter& painter, const QRect& box, const QString& path,
                       QString& label) const;
    void takeMade(const QString& path, const Thumbnail& thumbnail);
    void queueRemoval(const QModelIndex& index) const;

    QAbstractItemView* list_;
    std::function<void(int row)> removeRow_;
    // Photos that could not be decoded: without a thumbnail file they would be decoded again
    // at every painting of their row. Only checked for still being there.
    mutable QSet<QString> undecodable_;
    // Thumbnails made but not stored, because the cache folder cannot be used: without them
    // every painting would ask for the same photos again.
    QHash<QString, QImage> unstored_;
    // Photos found missing by the maker: their rows go at their next painting.
    mutable QSet<QString> vanished_;
    mutable ThumbnailMaker maker_;
};

} // namespace mrl
