// The viewer's picture control: shows the composed page unscaled from its top-left corner, one
// page pixel per device pixel of the screen.
#pragma once

#include <QImage>
#include <QWidget>

class PagePicture : public QWidget {
    Q_OBJECT

public:
    explicit PagePicture(QWidget* parent = nullptr);

    // Drops the picture; the next page starts from a blank one.
    void clear();
    // Copies the page onto the picture at (0, 0); a page larger than the picture is cut.
    void setPage(const QImage& page);
    const QImage& picture() const { return picture_; }
    // A page was set and has not reached the screen yet.
    bool pageAwaitsPaint() const { return pageAwaitsPaint_; }

signals:
    void doubleClicked();
    void mouseReleased(Qt::MouseButton button, QPoint position);
    // The page last set has just been painted.
    void pagePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    bool pageAwaitsPaint_ = false;
};
