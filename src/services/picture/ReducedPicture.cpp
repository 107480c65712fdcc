/*
 * Runs a streaming reader into a sink that shrinks rows as they arrive, then takes the finished
 * image.
 */
#include "services/picture/ReducedPicture.h"

#include "services/picture/BitmapReduction.h"
#include "services/picture/PictureLoader.h"

namespace mrl {
namespace {

// The fitted size depends on the picture's, which the sink learns first.
class FittingSink : public ReducingSink {
public:
    explicit FittingSink(QSize area) : ReducingSink(QSize()), area_(area) {}
    bool begin(QSize size) override {
        // Readers tell the orientation before begin, so a photo stored sideways is fitted by its
        // turned sides.
        const QSize upright = uprightSize(size, orientation());
        // A 4000 x 3000 picture in an 800 x 800 area asks for 800 x 600; boundedTo keeps a 400 x
        // 300 one at its own size.
        if (area_.isValid() && !size.isEmpty())
            setAtLeast(upright.scaled(area_, Qt::KeepAspectRatio).boundedTo(upright));
        return ReducingSink::begin(size);
    }

private:
    QSize area_;
};

} // namespace

QImage decodeReduced(PictureStreamer stream, const QString& path, QSize atLeast) {
    ReducingSink sink(atLeast);
    stream(path, sink);
    return sink.take();
}

ShownPicture decodeReducedToShow(PictureStreamer stream, const QString& path, QSize area) {
    FittingSink sink(area);
    stream(path, sink);
    ShownPicture picture;
    picture.fullSize = sink.fullSize();
    picture.image = sink.take();
    return picture;
}

} // namespace mrl
