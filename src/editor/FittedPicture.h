// The editor's preview: a picture scaled to the largest size that fits with its proportions
// kept, centred in the control.
#pragma once

#include <QImage>
#include <QWidget>

namespace mrl {

class FittedPicture : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    void setPicture(const QImage& picture);
    void clear() { setPicture(QImage()); }
    const QImage& picture() const { return picture_; }
    // Where the picture lands in a control of `area`: fitted, proportional, centred.
    static QRect fittedRect(QSize picture, QSize area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

} // namespace mrl
