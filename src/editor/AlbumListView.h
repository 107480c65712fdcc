// The editor's list view: rows are reordered by dragging them, and files dropped from a file
// manager land between the rows (the list model decides what a drop does).
#pragma once

#include <QListView>

namespace mrl {

class AlbumListView : public QListView {
    Q_OBJECT

public:
    explicit AlbumListView(QWidget* parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace mrl
