// Our own reader of Windows bitmaps: every form Windows' loader reads, delivered row by row in
// the order the consumer wants, with only the rows it wants decoded and none of them kept.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QString>

namespace mrl {

class PictureRowSink;

// Where a bitmap's bytes come from.
class BitmapSource {
public:
    virtual ~BitmapSource() = default;
    virtual std::int64_t size() const = 0;
    // Copies `count` bytes from `offset` on; false when the source cannot give them all.
    virtual bool read(std::int64_t offset, void* to, std::int64_t count) const = 0;
};

// A bitmap already in memory.
class BitmapInMemory : public BitmapSource {
public:
    explicit BitmapInMemory(QByteArray bytes) : bytes_(std::move(bytes)) {}
    std::int64_t size() const override { return bytes_.size(); }
    bool read(std::int64_t offset, void* to, std::int64_t count) const override;

private:
    QByteArray bytes_;
};

// The largest bitmap opened, in pixels.
std::int64_t maxBitmapPixels();

// Decodes the bitmap in `source` into `sink` as streamPicture describes; `path` names it in
// messages. Throws AppError "Bitmap image is not valid" with the path for anything that is no
// bitmap Windows reads or whose rows the file does not hold, and the size message for a
// picture above maxBitmapPixels(), both before sink.begin. Run-length data that ends early
// gives black for the pixels it lacks.
void decodeBitmap(const BitmapSource& source, const QString& path, PictureRowSink& sink);

} // namespace mrl
