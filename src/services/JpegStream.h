// JPEG photos through libjpeg-turbo: full size, RGB, the decoder's most accurate settings,
// delivered row by row.
#pragma once

#include <QString>

namespace mrl {

class PictureRowSink;

// Streams the JPEG file at `path` into `sink`, as streamPicture describes. Safe to run on
// several threads at once: each call has its own decoder.
void streamJpeg(const QString& path, PictureRowSink& sink);

} // namespace mrl
