// The full-screen window's picture control: the photo fitted to the control and centred on
// black, scaled smoothly once per size.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include "services/picture/PictureLoader.h"

class FullPicture : public QWidget {
    Q_OBJECT

public:
    explicit FullPicture(QWidget* parent = nullptr);

    // The photo as decoded (perhaps reduced) with its own size, which alone decides where it
    // is drawn.
    void setPhoto(mrl::ShownPicture photo);
    // Releases the photo; the control shows black only.
    void clear();
    const QImage& photo() const { return photo_.image; }
    QSize photoFullSize() const { return photo_.fullSize; }
    // Where the photo is drawn at the control's present size.
    QRect photoRect() const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    mrl::ShownPicture photo_;
    QImage scaled_; // the photo at the size last drawn
};
