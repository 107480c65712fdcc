// HEIC, HEIF and AVIF photos (as phones store them) through libheif: the primary picture,
// turned and cropped as the file's own transformations say, decoded whole and then handed to
// the sink row by row.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the primary picture of the HEIF file at `path` into `sink`, as streamPicture
// describes: upright by the file's rotation, mirror and crop properties (an EXIF orientation
// inside the file does not count: the properties already say how to show it), 8 bits per
// sample, transparency drawn over kPageColor, an ICC profile applied. Throws AppError
// "Ошибка HEIF в файле ..." for a file libheif rejects or cannot decode, and the size and
// budget messages before pixel memory is taken.
void streamHeif(const QString& path, PictureRowSink& sink);

// The primary picture of the HEIF file at `path` shrunk to no less than `atLeast` (upright),
// as decodeReduced gives it, but read from the smallest of the thumbnails the file carries
// that is large enough, when it has one: a phone's photo comes with one of a few hundred
// pixels. Throws as streamHeif does.
QImage decodeHeifScaled(const QString& path, QSize atLeast);

// The EXIF block ("Exif\0\0" and a TIFF block) of the primary picture of the HEIF file at
// `path`; empty when there is none or the file cannot be read.
QByteArray heifExifBlock(const QString& path);

} // namespace mrl
