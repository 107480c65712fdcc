// The editor's list view and its drags.
#include "editor/AlbumListView.h"

#include <QDrag>
#include <QDropEvent>

namespace mrl {

AlbumListView::AlbumListView(QWidget* parent) : QListView(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void AlbumListView::startDrag(Qt::DropActions) {
    const QModelIndexList rows = selectedIndexes();
    if (rows.size() != 1)
        return;
    QMimeData* data = model()->mimeData(rows);
    if (data == nullptr)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The model has moved the row when the drop ends: nothing is removed here afterwards,
    // as a view would do after a move between two lists.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void AlbumListView::dropEvent(QDropEvent* event) {
    // The list view's own handling moves rows in icon mode only; the model does it here.
    QAbstractItemView::dropEvent(event);
}

} // namespace mrl
