// Reading photos: JPEG through libjpeg-turbo in 24-bit colour with the best-quality settings,
// PNG through libpng, WebP through libwebp, HEIC, HEIF and AVIF through libheif, every other
// file as a Windows bitmap. Pictures can be streamed row by row, so a consumer that only needs
// some rows never holds the whole photo, and a JPEG that is only shown smaller can be decoded at
// a reduced size. A photo with a colour profile comes out in sRGB; transparency is drawn over
// kPageColor.
#pragma once

#include <cstdint>

#include <QImage>
#include <QSize>
#include <QString>

#include "services/picture/ColorTransform.h"
#include "services/picture/DecodeBudget.h"
#include "services/picture/ExifOrientation.h"

namespace mrl {

// True when the path's extension (from the last "." of the file name), lowered with
// LowerCaseRu, is ".jpg" or ".jpeg".
bool IsJpegFile(const QString& path);

// Receives a picture row by row, top to bottom, as the file stores it.
class PictureRowSink {
public:
    virtual ~PictureRowSink() = default;
    // How the stored picture is turned to stand upright (a camera's EXIF Orientation); told
    // before begin, and only for a picture that is not stored upright. Sizes and rows stay as
    // stored: a sink that shows the picture turns it itself.
    virtual void setOrientation(Orientation) {}
    // The picture's colours still need `transform` (its colour profile to sRGB); told before
    // begin, and only for a picture with a profile. A sink that returns true converts the
    // pixels it keeps itself, which is cheaper when it keeps few of them; otherwise every row
    // arrives converted.
    virtual bool takeColorTransform(const ColorTransformPointer&) { return false; }
    // The picture's size, before any row. Returning false ends the reading without error
    // (the consumer needs no rows). A file of 0 bytes arrives as 0 x 0.
    virtual bool begin(QSize size) = 0;
    // Whether row y will be used; the decoder may skip rows that are not (cheaply). Asked
    // at most once per row, in increasing y.
    virtual bool wantsRow(int y) const = 0;
    // Row y as width x 3 bytes, R G B (transparency already drawn over kPageColor); only called for
    // wanted rows, in increasing y. The bytes are valid during the call only.
    virtual void row(int y, const std::uint8_t* rgb) = 0;
};

// A reader that streams the picture of a file into a sink.
using PictureStreamer = void (*)(const QString& path, PictureRowSink& sink);

// The reader of the kind the path's extension selects (see PictureKind.h).
PictureStreamer pictureStreamerOf(const QString& path);

// Streams the picture at `path` into `sink`. Throws AppError with a clear message when the
// file cannot be opened, is not a valid picture of the kind its extension selects ("Bitmap
// image is not valid" for a bitmap), its decoder fails fatally (its own message), the picture
// is larger than kMaxPicturePixels (bitmaps: 16384 x 16384), or decoding it would cost more
// than DecodeBudget.h allows a file of its size. A file with several pictures (a HEIF
// collection, an animated WebP or PNG) gives its primary or first one.
// Decoder warnings are ignored: a JPEG cut short gives what the decoder makes of the missing
// part. A JPEG is decoded only down to the last wanted row. Safe to call on several threads
// at once.
void streamPicture(const QString& path, PictureRowSink& sink);

// The whole picture upright in QImage::Format_RGB888 (a null image for a 0-byte file).
// Throws as streamPicture does.
QImage loadPicture(const QString& path);

// A picture decoded for showing, perhaps smaller than the file holds.
struct ShownPicture {
    QImage image;         // upright, QImage::Format_RGB888; null for a 0-byte file
    QSize fullSize{0, 0}; // the picture's own size upright, as loadPicture would give it
};

// The picture at `path` for showing fitted into `area` with its proportions kept. A JPEG is
// decoded at the smallest of the decoder's DCT scales (1/8 to 8/8) whose size is not below the
// fitted size in either direction, never above full size, with the same accurate settings as
// loadPicture: once smoothly scaled to the fitted size it looks as a full decoding would, while
// a 300-megapixel photo takes tens of megabytes instead of most of a gigabyte. A bitmap is
// shrunk while it is read by averaging blocks of whole pixels, to the smallest such size not
// below the fitted one, and so is every other kind. An invalid area (QSize()) asks for full size.
// Throws as loadPicture does.
ShownPicture loadPictureToShow(const QString& path, QSize area);

} // namespace mrl
