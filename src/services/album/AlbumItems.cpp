// Album items, the editor's album load and the editor list's commands.
#include "services/album/AlbumItems.h"

#include <QFileInfo>

#include "services/album/AlbumList.h"
#include "services/album/AlbumPaths.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {

namespace {
const QChar kBar = QLatin1Char('|');
// A Linux file name may hold "|", which would end the path early; inside an item such a bar
// is kept as U+0000, which no file name can hold.
const QChar kBarInPath = QChar(u'\0');
// What the list reading gives for a section without "Text".
const QString kAbsent = QStringLiteral("ERROR");
} // namespace

QString ItemPath(const QString& item) {
    const qsizetype bar = item.indexOf(kBar);
    return bar < 0 ? QString() : item.left(bar).replace(kBarInPath, kBar);
}

QString ItemText(const QString& item) {
    const qsizetype bar = item.indexOf(kBar);
    return bar < 0 ? item : item.mid(bar + 1);
}

QString MakeItem(const QString& path, const QString& caption) {
    return QString(path).replace(kBar, kBarInPath) + kBar + caption;
}

QStringList loadAlbumItems(const QString& appDir) {
    QStringList items;
    const AlbumPaths album(appDir);
    if (QFileInfo::exists(album.listFile())) {
        for (const AlbumListEntry& entry : readAlbumList(appDir, true))
            items.append(
                MakeItem(entry.path, entry.caption == kAbsent ? QString() : entry.caption));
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

void AlbumItemModel::setItem(int row, const QString& item) {
    if (row < 0 || row >= items_.size() || items_[row] == item)
        return;
    items_[row] = item;
    emit dataChanged(index(row), index(row));
}

void AlbumItemModel::moveItem(int from, int to) {
    if (from == to)
        return;
    // Qt counts the destination before the move: moving down targets the row after `to`.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
}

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

std::optional<int> AlbumItemModel::moveToBottom(int selected) {
    const int count = int(items_.size());
    if (selected < 0 || selected >= count - 1)
        return std::nullopt;
    moveItem(selected, count - 1);
    return count - 1;
}

std::optional<int> AlbumItemModel::remove(int selected) {
    if (selected < 0 || selected >= items_.size())
        return std::nullopt;
    beginRemoveRows(QModelIndex(), selected, selected);
    items_.removeAt(selected);
    endRemoveRows();
    return selected - 1;
}

} // namespace mrl
