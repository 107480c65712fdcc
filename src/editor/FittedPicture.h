// The editor's preview: a picture scaled to the largest size that fits with its proportions
// kept, centred in the control.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace mrl {

class FittedPicture : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setPicture(const QImage& picture);
    // Reads the picture file at `path` and shows it, decoded no larger than this control can
    // ever show it; returns the picture's own size. Throws as loadPicture does.
    QSize showPictureFile(const QString& path);
    void clear() { setPicture(QImage()); }
    const QImage& picture() const { return picture_; }
    // Where the picture lands in a control of `area`: fitted, proportional, centred.
    static QRect fittedRect(QSize picture, QSize area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize largestArea() const;

    QImage picture_;
};

} // namespace mrl
