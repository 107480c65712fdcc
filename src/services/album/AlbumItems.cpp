// Album items, the editor's album load and the editor list's commands.
#include "services/album/AlbumItems.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "services/album/AlbumList.h"
#include "services/album/AlbumListFormat.h"
#include "services/album/AlbumPaths.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {

namespace {
// Ends the path inside an item; the caption follows it.
const QChar kBar = QLatin1Char('|');
// A Linux file name may hold "|", which would end the path early; inside an item such a bar
// is kept as U+0000, which no file name can hold.
const QChar kBarInPath = QChar(u'\0');
} // namespace

// Undoes MakeItem's substitution after cutting at the first bar. An item without a bar is all
// caption and has no path.
QString ItemPath(const QString& item) {
    const qsizetype bar = item.indexOf(kBar);
    return bar < 0 ? QString() : item.left(bar).replace(kBarInPath, kBar);
}

// Only the first bar separates, so a caption may hold bars itself: "/p/a.jpg|x|y" gives "x|y".
QString ItemText(const QString& item) {
    const qsizetype bar = item.indexOf(kBar);
    return bar < 0 ? item : item.mid(bar + 1);
}

// Bars are replaced in a copy of the path and left alone in the caption. The path "/p/a|b.jpg" is
// stored with U+0000 between a and b, so the first bar is still the separator.
QString MakeItem(const QString& path, const QString& caption) {
    return QString(path).replace(kBar, kBarInPath) + kBar + caption;
}

// An existing list file decides alone, even when it yields no entries; the photo folder is
// searched only without one, and those items start with empty captions.
QStringList loadAlbumItems(const QString& appDir) {
    QStringList items;
    const AlbumPaths album(appDir);
    if (QFileInfo::exists(album.listFile())) {
        for (const AlbumListEntry& entry : readAlbumList(appDir, true))
            items.append(
                MakeItem(entry.path, entry.caption == kAbsentValue ? QString() : entry.caption));
        return items;
    }
    QStringList photos;
    SysDocs::FindFiles(photos, album.photoFolder(), AlbumPaths::kPhotoMasks, true);
    for (const QString& photo : photos) {
        if (QFileInfo::exists(photo))
            items.append(MakeItem(photo, QString()));
    }
    return items;
}

int AlbumItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(items_.size());
}

// Views show the path, while Qt::UserRole hands out the whole item, with the caption and any bar
// in the path still encoded.
QVariant AlbumItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const QString& item = items_[index.row()];
    if (role == Qt::DisplayRole)
        return ItemPath(item);
    if (role == Qt::UserRole)
        return item;
    return {};
}

// A reset invalidates the indexes that views hold, so a selection does not survive this call.
void AlbumItemModel::setItems(const QStringList& items) {
    beginResetModel();
    items_ = items;
    endResetModel();
}

void AlbumItemModel::append(const QString& item) {
    const int row = int(items_.size());
    beginInsertRows(QModelIndex(), row, row);
    items_.append(item);
    endInsertRows();
}

// A row outside 0..size means the end. The last row announced is inclusive: three items at row 2
// are announced as rows 2 to 4, and adding n keeps their given order.
void AlbumItemModel::insert(int row, const QStringList& items) {
    if (items.isEmpty())
        return;
    if (row < 0 || row > items_.size())
        row = int(items_.size());
    beginInsertRows(QModelIndex(), row, row + int(items.size()) - 1);
    for (qsizetype n = 0; n < items.size(); ++n)
        items_.insert(row + n, items[n]);
    endInsertRows();
}

// An unchanged item sends no signal.
void AlbumItemModel::setItem(int row, const QString& item) {
    if (row < 0 || row >= items_.size() || items_[row] == item)
        return;
    items_[row] = item;
    emit dataChanged(index(row), index(row));
}

// Both rows must be in range; the callers check that. Equal rows return early because
// beginMoveRows refuses such a move, and endMoveRows must not follow a refusal. Moving row 1 to
// row 3 announces destination 4.
void AlbumItemModel::moveItem(int from, int to) {
    if (from == to)
        return;
    // Qt counts the destination before the move: moving down targets the row after `to`.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
}

// `before` numbers the gaps between rows, from 0 to count. Taking the row out shifts later gaps
// down by one: with five rows, row 1 dropped before 4 ends at 3, while gaps 1 and 2 leave it in
// place and give false.
bool AlbumItemModel::moveBefore(int from, int before) {
    const int count = int(items_.size());
    if (from < 0 || from >= count || before < 0 || before > count)
        return false;
    const int to = before > from ? before - 1 : before;
    if (to == from)
        return false;
    moveItem(from, to);
    return true;
}

Qt::ItemFlags AlbumItemModel::flags(const QModelIndex& index) const {
    // Rows take no drop themselves: a drop lands between rows, before or after the one under
    // the pointer.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

// Moving serves the list's own rows; copying lets in files dragged from other programs, which may
// offer only that.
Qt::DropActions AlbumItemModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList AlbumItemModel::mimeTypes() const {
    return {kRowMimeType, QStringLiteral("text/uri-list")};
}

// Only a single row can be dragged. The data carries its number as decimal text, not the item, so
// it has meaning only for this list in its present order. The caller owns the returned object.
QMimeData* AlbumItemModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.size() != 1 || !indexes.first().isValid())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kRowMimeType, QByteArray::number(indexes.first().row()));
    return data;
}

namespace {

// Web addresses and other non-local URLs are skipped, so a drag holding nothing else yields an
// empty list and is refused.
QStringList localPaths(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

bool AlbumItemModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                     const QModelIndex& parent) const {
    if (data == nullptr || parent.isValid())
        return false;
    return data->hasFormat(kRowMimeType) || !localPaths(data).isEmpty();
}

bool AlbumItemModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int count = int(items_.size());
    // Qt passes row -1 for a drop on the empty area, which here means after the last row.
    const int before = row < 0 || row > count ? count : row;
    // A dragged row is tried before files; text that is no number, or a move that changes nothing,
    // refuses the drop.
    if (data->hasFormat(kRowMimeType)) {
        bool isNumber = false;
        const int from = data->data(kRowMimeType).toInt(&isNumber);
        if (!isNumber || !moveBefore(from, before))
            return false;
        // Reports where the row ended up, by the same shift as in moveBefore.
        emit rowDragged(before > from ? before - 1 : before);
        return true;
    }
    // The model inserts nothing here; whoever receives the signal has to add the files at
    // `before`.
    emit filesDropped(localPaths(data), before);
    return true;
}

// The commands from here on return the row to select afterwards, or nullopt when nothing was done.
std::optional<int> AlbumItemModel::moveToTop(int selected) {
    if (selected < 0 || selected >= items_.size())
        return std::nullopt;
    moveItem(selected, 0); // the first row "moves" too, and counts as done
    return 0;
}

std::optional<int> AlbumItemModel::moveUp(int selected) {
    if (selected < 1 || selected >= items_.size())
        return std::nullopt;
    moveItem(selected, selected - 1);
    return selected - 1;
}

std::optional<int> AlbumItemModel::moveDown(int selected) {
    const int count = int(items_.size());
    if (selected < 0 || selected >= count - 1)
        return std::nullopt;
    moveItem(selected, selected + 1);
    return selected + 1;
}

// Unlike moveToTop, a row already at its end of the list counts as nothing done. An empty list is
// refused too, since count - 1 is then -1.
std::optional<int> AlbumItemModel::moveToBottom(int selected) {
    const int count = int(items_.size());
    if (selected < 0 || selected >= count - 1)
        return std::nullopt;
    moveItem(selected, count - 1);
    return count - 1;
}

// The row above becomes the result, so removing row 0 gives -1 even when rows remain.
std::optional<int> AlbumItemModel::remove(int selected) {
    if (selected < 0 || selected >= items_.size())
        return std::nullopt;
    beginRemoveRows(QModelIndex(), selected, selected);
    items_.removeAt(selected);
    endRemoveRows();
    return selected - 1;
}

} // namespace mrl
