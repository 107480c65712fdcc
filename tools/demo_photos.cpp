// The photo generator's public face: choosing and finishing scenes, and the demo set.
#include "demo_photos.h"

#include <algorithm>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include "photogen/finish.h"
#include "photogen/scenes.h"

namespace mrl::photogen {
namespace {

using ScenePainter = void (*)(Canvas&, std::uint32_t);

// Keeps a painter together with the finish that suits it, so that one lookup by kind settles both.
struct Scene {
    ScenePainter paint;
    FinishStyle finish;
};

Scene sceneOf(int kind) {
    // Tints differ only slightly from 1: warm raises the first component and lowers the last, cool
    // does the opposite.
    const Color neutral{1.0f, 1.0f, 1.0f};
    const Color warm{1.04f, 1.0f, 0.94f};
    const Color cool{0.97f, 1.0f, 1.03f};
    switch (kind) {
    case kMountainLake:
        return {paintMountainLake, {0.15f, 0.3f, 0.018f, cool}};
    case kMeadowHills:
        return {paintMeadowHills, {0.15f, 0.25f, 0.018f, warm}};
    case kSunset:
        return {paintSunset, {0.2f, 0.45f, 0.022f, warm}};
    case kSeaside:
        return {paintSeaside, {0.12f, 0.2f, 0.016f, neutral}};
    case kLighthouse:
        return {paintLighthouse, {0.15f, 0.3f, 0.018f, neutral}};
    case kWaterfall:
        return {paintWaterfall, {0.18f, 0.4f, 0.02f, cool}};
    case kForest:
        return {paintForest, {0.2f, 0.5f, 0.024f, warm}};
    // Stands for kSunflower. makePhoto wraps the kind first, so no other value arrives here from
    // it; a new kind needs its own case or it will be painted as a sunflower.
    default:
        return {paintSunflower, {0.12f, 0.35f, 0.016f, neutral}};
    }
}

} // namespace

QImage makePhoto(int kind, int width, int height, quint32 seed) {
    // A zero or negative size becomes 1, so the canvas always has at least one pixel.
    width = std::max(1, width);
    height = std::max(1, height);
    // The remainder of a negative number is negative in C++, hence the second step. With eight
    // kinds, -1 gives -1 + 8 = 7, kSunflower, and 8 gives 0, kMountainLake.
    const int wrapped = ((kind % kPhotoKindCount) + kPhotoKindCount) % kPhotoKindCount;
    const Scene scene = sceneOf(wrapped);
    Canvas canvas(width, height);
    scene.paint(canvas, seed);
    // The finish gets a seed different from the painter's but derived from it, so the same
    // arguments still repeat the same picture.
    finishPhoto(canvas, scene.finish, seed ^ 0x5EEDU);
    return canvas.toImage();
}

// The extension in the path also picks the file format in writeDemoPhotos. Kinds used twice have
// different seeds, such as 11 and 19 for the lake.
QList<DemoPhoto> demoPhotos() {
    return {
        {QStringLiteral("01-mountains.jpg"), kMountainLake, 1600, 1200, 11},
        {QStringLiteral("02-seaside.jpg"), kSeaside, 1600, 1200, 12},
        {QStringLiteral("03-sunset.bmp"), kSunset, 1024, 768, 13},
        {QStringLiteral("04-forest.jpg"), kForest, 1600, 1200, 14},
        {QStringLiteral("05-waterfall.jpg"), kWaterfall, 1200, 1600, 15},
        {QStringLiteral("06-sunflower.jpg"), kSunflower, 1200, 1200, 16},
        {QStringLiteral("2025-summer/07-meadow.jpg"), kMeadowHills, 1600, 1200, 17},
        {QStringLiteral("2025-summer/08-lighthouse.jpg"), kLighthouse, 1200, 1600, 18},
        {QStringLiteral("2025-summer/09-lake.bmp"), kMountainLake, 1024, 768, 19},
        {QStringLiteral("2025-summer/10-sunflower.bmp"), kSunflower, 800, 800, 20},
    };
}

// Photos are written in list order, and the first failure throws, leaving the earlier ones in
// place.
void writeDemoPhotos(const QString& folder) {
    for (const DemoPhoto& photo : demoPhotos()) {
        const QString path = QDir(folder).filePath(photo.relativePath);
        // Done for each photo because a relative path may include a sub-folder; mkpath also
        // succeeds when the folder exists.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw std::runtime_error("cannot create the folder of " + path.toStdString());
        const QImage image = makePhoto(photo.kind, photo.width, photo.height, photo.seed);
        // The test is case-sensitive: a path ending in ".BMP" would be written as JPEG.
        if (path.endsWith(QStringLiteral(".bmp"))) {
            if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP"))
                throw std::runtime_error("cannot write " + path.toStdString());
        } else {
            writeJpeg(image, path, 90);
        }
    }
}

} // namespace mrl::photogen
