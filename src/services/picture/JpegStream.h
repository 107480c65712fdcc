// JPEG photos through libjpeg-turbo: full size, RGB, the decoder's most accurate settings,
// delivered row by row; or whole and reduced for pictures that are only shown smaller.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace mrl {

class PictureRowSink;
struct ShownPicture;

// Streams the JPEG file at `path` into `sink`, as streamPicture describes. Besides its
// errors, a file that breaks the rule of DecodeBudget.h (more than kMaxJpegScans scans, or
// more working memory than its size allows) gets an AppError saying which. Safe to run on
// several threads at once: each call has its own decoder.
void streamJpeg(const QString& path, PictureRowSink& sink);

// The JPEG at `path` decoded at the smallest of the decoder's DCT scales (1/8 to 8/8) whose
// size is not below `atLeast` in either direction (full size when no scale is), with its fast
// settings, as QImage::Format_RGB888; a null image for a 0-byte file. Made for pictures that
// are shrunk further afterwards. Throws as streamJpeg does.
QImage decodeJpegScaled(const QString& path, QSize atLeast);

// The JPEG at `path` as loadPictureToShow describes it. Throws as streamJpeg does.
ShownPicture decodeJpegToShow(const QString& path, QSize area);

} // namespace mrl
