// WebP pictures (saved from the web or a messenger) through libwebp: decoded whole, then
// handed to the sink row by row.
#pragma once

#include <QByteArray>
#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the WebP file at `path` into `sink`, as streamPicture describes: transparency drawn
// over kPageColor, an ICC profile (ICCP chunk) applied, an EXIF orientation told; an animated
// WebP gives its first frame on its canvas. Throws AppError "Ошибка WebP в файле ..." for a
// file libwebp rejects, and the size and budget messages before pixel memory is taken.
void streamWebp(const QString& path, PictureRowSink& sink);

// The EXIF block ("Exif\0\0" and a TIFF block) of the WebP at `path`; empty when there is none
// or the file cannot be read.
QByteArray webpExifBlock(const QString& path);

} // namespace mrl
