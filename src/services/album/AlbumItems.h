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
    // Replaces the item at `row` (ignored out of range).
    void setItem(int row, const QString& item);

    // The commands work on the selected row `selected` (-1 for none). Each returns the row
    // to select afterwards when it did its work, nothing when it did nothing. Removing the
    // first row returns -1: no selection.
    std::optional<int> moveToTop(int selected);
    std::optional<int> moveUp(int selected);
    std::optional<int> moveDown(int selected);
    std::optional<int> moveToBottom(int selected);
    std::optional<int> remove(int selected);

private:
    void moveItem(int from, int to);
    QStringList items_;
};

} // namespace mrl
