// Deterministic pictures that look like holiday photos, for demo albums, tests and benchmarks.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace mrl::photogen {

enum PhotoKind : int {
    kMountainLake,
    kMeadowHills,
    kSunset,
    kSeaside,
    kLighthouse, // meant for upright pictures
    kWaterfall,  // meant for upright pictures
    kForest,
    kSunflower, // meant for square pictures
    kPhotoKindCount
};

// A photo-like picture of the given kind (taken modulo kPhotoKindCount) in Format_RGB32. The
// same arguments give the same picture, pixel for pixel.
QImage makePhoto(int kind, int width, int height, quint32 seed);

// Writes the picture as a baseline JPEG file of the given quality (1..100). Throws
// std::runtime_error naming the file when it cannot be written; no partial file is left.
void writeJpeg(const QImage& image, const QString& path, int quality);

// Writes a large photo-like JPEG (such as 6000 x 4000) quickly and in little memory: a smaller
// picture is painted and enlarged smoothly row by row while the rows are encoded, with fresh
// grain so that the file holds fine detail as a camera's would. Throws like writeJpeg.
void writeLargeJpeg(const QString& path, int width, int height, quint32 seed);

struct DemoPhoto {
    QString relativePath; // "01-mountains.jpg", "2025-summer/07-meadow.jpg"
    int kind;
    int width;
    int height;
    quint32 seed;
};

// The demo album's photos: landscape, upright and square; JPEG and BMP; some in a sub-folder.
QList<DemoPhoto> demoPhotos();

// Writes every demo photo below folder, creating the folders. Throws like writeJpeg.
void writeDemoPhotos(const QString& folder);

} // namespace mrl::photogen
