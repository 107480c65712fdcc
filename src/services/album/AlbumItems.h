// The editor's album items (a photo path and its caption joined by "|") and the editor list
// that holds them in album order, with the rules of its move and delete commands. Kept free
// of windows so that the rules can be checked on their own.
#pragma once

#include <optional>

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

namespace mrl {

// The characters before the first "|"; empty when the item has no bar.
QString ItemPath(const QString& item);
// The characters after the first "|" (later bars belong to the caption); the whole item
// when it has no bar.
QString ItemText(const QString& item);
// path + "|" + caption. A "|" inside the path is held in another form that ItemPath turns
// back, so every path and caption come back as they were joined.
QString MakeItem(const QString& path, const QString& caption);

// The album as the editor opens it: the entries of the album list in `appDir` with their
// captions (empty when the entry has none) or, when there is no album list file, every
// photo of the photo folder and its sub-folders with an empty caption. A list file that
// names no existing photo gives an empty album; no folder search follows.
QStringList loadAlbumItems(const QString& appDir);

// The editor list. Row text is the photo path; Qt::UserRole gives the whole item.
class AlbumItemModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    void append(const QString& item);
    // Puts `items` before `row` (at the end when `row` is out of range).
    void insert(int row, const QStringList& items);
    // Replaces the item at `row` (ignored out of range).
    void setItem(int row, const QString& item);
    // Moves the item at `from` so that it stands before the item now at `before` (at the end
    // for the row count). False when nothing moves.
    bool moveBefore(int from, int before);

    // Dragging: a row is dragged within the list, and files from a file manager may be
    // dropped between rows.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The drag format of a row of this list.
    static inline const QString kRowMimeType = QStringLiteral("application/x-mrl-album-row");

    // The commands work on the selected row `selected` (-1 for none). Each returns the row
    // to select afterwards when it did its work, nothing when it did nothing. Removing the
    // first row returns -1: no selection.
    std::optional<int> moveToTop(int selected);
    std::optional<int> moveUp(int selected);
    std::optional<int> moveDown(int selected);
    std::optional<int> moveToBottom(int selected);
    std::optional<int> remove(int selected);

signals:
    // A row was dragged to another place (the rows have moved already).
    void rowDragged(int newRow);
    // Local files or folders were dropped before `row`; the list does not change itself.
    void filesDropped(const QStringList& paths, int row);

private:
    void moveItem(int from, int to);
    QStringList items_;
};

} // namespace mrl
