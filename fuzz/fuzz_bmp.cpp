// Fuzzes the bitmap reader on the paths that show bitmaps small: the page's photo box, a
// thumbnail and a preview. Any input gives a picture or the reader's clear message; every
// delivered row lies within the picture and arrives in order.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QImage>

#include "platform/AppError.h"
#include "services/picture/BitmapDecoder.h"
#include "services/picture/BitmapReduction.h"
#include "services/page/PhotoSide.h"

namespace {

// Pictures this large are checked up to the point of decoding, but not decoded: a fuzzer
// run must not spend seconds on one declared picture, which the rule allows.
constexpr std::int64_t kLargestDecoded = 1'000'000;

template <typename Sink> class Guarded : public Sink {
public:
    using Sink::Sink;
    bool begin(QSize size) override {
        if (size.width() < 0 || size.height() < 0)
            std::abort();
        size_ = size;
        if (std::int64_t{size.width()} * size.height() > kLargestDecoded)
            return false;
        return Sink::begin(size);
    }
    void row(int y, const std::uint8_t* rgb) override {
        if (y <= last_ || y >= size_.height())
            std::abort();
        last_ = y;
        Sink::row(y, rgb);
    }

private:
    QSize size_;
    int last_ = -1;
};

void decode(const mrl::BitmapSource& source, mrl::PictureRowSink& sink) {
    try {
        mrl::decodeBitmap(source, QStringLiteral("fuzz.bmp"), sink);
    } catch (const mrl::AppError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mrl::BitmapInMemory source(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QImage box;
    Guarded<mrl::PhotoSide> page(box, QSize(48, 36));
    decode(source, page);
    Guarded<mrl::ReducingSink> thumbnail(QSize(30, 30));
    decode(source, thumbnail);
    Guarded<mrl::ReducingSink> preview(QSize(80, 60));
    decode(source, preview);
    return 0;
}
