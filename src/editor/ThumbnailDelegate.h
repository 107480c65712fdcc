// Rows of the editor's photo lists: a 30 x 30 thumbnail from the thumbnail cache and the
// photo's full path beside it, on the lists' own row colours.
#pragma once

#include <functional>

#include <QColor>
#include <QSet>
#include <QStyledItemDelegate>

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

private:
    void queueRemoval(const QModelIndex& index) const;

    QAbstractItemView* list_;
    std::function<void(int row)> removeRow_;
    // Photos that could not be decoded: without a thumbnail file they would be decoded again
    // at every painting of their row. Only checked for still being there.
    mutable QSet<QString> undecodable_;
};

// DrawThumbnailRow: paints row `index` of `list` into `rect`; the photo path and the label are
// the item's display text. Returns false when the photo and its thumbnail are both gone.
bool DrawThumbnailRow(QPainter& painter, const QAbstractItemView& list, const QModelIndex& index,
                      const QRect& rect, bool selected, QSet<QString>* undecodable = nullptr);

} // namespace mrl
