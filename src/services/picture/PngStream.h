// PNG pictures (screenshots, pictures saved from the web) through libpng, streamed row by row:
// only an interlaced picture is held whole while it is decoded.
#pragma once

#include <QByteArray>
#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the PNG file at `path` into `sink`, as streamPicture describes: 8 bits per sample
// (16-bit samples rounded), grey and palettes as R G B, transparency drawn over kPageColor,
// an ICC profile (iCCP) applied, an EXIF orientation (eXIf, or ImageMagick's raw profile text)
// told. An animated PNG gives its default picture. Throws AppError "Ошибка PNG в файле ..."
// for a file libpng rejects, and the size and budget messages before rows are taken.
void streamPng(const QString& path, PictureRowSink& sink);

// The EXIF block ("Exif\0\0" and a TIFF block) of the PNG at `path` from the chunks before its
// pixels; empty when there is none or the file cannot be read.
QByteArray pngExifBlock(const QString& path);

} // namespace mrl
