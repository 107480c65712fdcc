// libpng reports fatal errors through a callback that must not return; as with libjpeg, it
// jumps back with longjmp to the libpng call that failed, and only there is the failure turned
// into an exception, so the jump never crosses a C++ destructor.
#include "services/picture/PngStream.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include <png.h>

#include "platform/AppError.h"
#include "platform/ReadWriteAll.h"
#include "services/picture/AlphaOverPage.h"
#include "services/picture/ColorTransform.h"
#include "services/picture/ExifOrientation.h"
#include "services/picture/PictureFile.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/PngExifText.h"
#include "services/picture/SinkColors.h"

namespace mrl {
namespace {

class PngReader {
public:
    PngReader(const QString& path, OpenedPictureFile opened);
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }

    // Reads the chunks before the pixels and sets up 8-bit R G B or R G B A rows; refuses a
    // picture above kMaxPicturePixels, or one whose rows need more working memory than the
    // file's budget, before any row is taken.
    QSize readHeader();
    Orientation orientation() const { return orientation_; }
    ColorTransformPointer colorTransform() const;
    // The EXIF block of the chunks read so far; valid after readHeader.
    QByteArray exifBlock() const;
    void deliverRows(PictureRowSink& sink, SinkColors& colors);

private:
    struct State {
        std::jmp_buf jump;
        char message[200];
        bool readFailed; // a read of the file failed, rather than the file ending early
    };
    static void onError(png_structp png, png_const_charp message);
    static void onWarning(png_structp, png_const_charp) {}
    static void onRead(png_structp png, png_bytep to, size_t count);

    template <typename Call> void guarded(Call&& call) {
        if (!attempt(call))
            throwFailure();
    }
    template <typename Call> bool attempt(Call& call) {
        if (setjmp(state_.jump) != 0)
            return false;
        call();
        return true;
    }
    [[noreturn]] void throwFailure() const {
        if (state_.readFailed)
            throw AppError(pictureReadFailureText(path_));
        throw AppError(QStringLiteral("Ошибка PNG в файле %1: %2")
                           .arg(path_, QString::fromLocal8Bit(state_.message)));
    }
    void deliverInterlaced(PictureRowSink& sink, SinkColors& colors);
    const std::uint8_t* asRgb(std::uint8_t* row) {
        if (channels_ == 4)
            alphaOverPage(row, row, width_);
        return row;
    }

    QString path_;
    OpenedPictureFile opened_;
    std::int64_t offset_ = 0; // where the next read starts
    State state_{};
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 3;
    bool interlaced_ = false;
    std::size_t rowBytes_ = 0;
    Orientation orientation_ = Orientation::Upright;
};

void PngReader::onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<State*>(png_get_error_ptr(png));
    std::strncpy(state->message, message, sizeof(state->message) - 1);
    std::longjmp(state->jump, 1);
}

void PngReader::onRead(png_structp png, png_bytep to, size_t count) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    errno = 0; // an end of file leaves it alone; a failed read sets it
    if (!readAt(reader->opened_.file, reader->offset_, to, static_cast<std::int64_t>(count))) {
        // libpng's calls are C: the failure leaves them through its own jump, not a throw.
        reader->state_.readFailed = errno != 0;
        png_error(png, "файл обрывается раньше, чем кончается изображение");
    }
    reader->offset_ += static_cast<std::int64_t>(count);
}

PngReader::PngReader(const QString& path, OpenedPictureFile opened)
    : path_(path), opened_(std::move(opened)) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_, onError, onWarning);
    if (png_ != nullptr)
        info_ = png_create_info_struct(png_);
    if (png_ == nullptr || info_ == nullptr)
        throw AppError(QStringLiteral("Не хватает памяти, чтобы открыть %1.").arg(path));
    png_set_read_fn(png_, this, onRead);
}

// The orientation of an EXIF block, in either of the forms a PNG file carries it.
QByteArray PngReader::exifBlock() const {
    png_uint_32 size = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png_, info_, &size, &exif) != 0 && exif != nullptr && size > 0)
        return exifBlockFromTiff(QByteArray(reinterpret_cast<const char*>(exif), int(size)));
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png_, info_, &texts, &count);
    for (int i = 0; i < count; ++i) {
        const QByteArray key(texts[i].key);
        if (key == "Raw profile type exif" || key == "Raw profile type APP1")
            return exifBlockFromRawProfile(
                QByteArray(texts[i].text, static_cast<qsizetype>(texts[i].text_length)));
    }
    return {};
}

ColorTransformPointer PngReader::colorTransform() const {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 size = 0;
    if (png_get_iCCP(png_, info_, &name, &compression, &profile, &size) == 0 || size == 0)
        return nullptr;
    return ColorTransform::fromIccProfile(
        QByteArray(reinterpret_cast<const char*>(profile), static_cast<qsizetype>(size)));
}

QSize PngReader::readHeader() {
    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    guarded([&] {
        png_read_info(png_, info_);
        png_get_IHDR(png_, info_, &width, &height, &depth, &colorType, &interlace, nullptr,
                     nullptr);
    });
    checkPictureSize(path_, width, height, kMaxPicturePixels);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    interlaced_ = interlace != PNG_INTERLACE_NONE;
    guarded([&] {
        // Palettes, grey below 8 bits and a transparent colour all become 8-bit R G B (A).
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        if (interlaced_)
            png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        channels_ = png_get_channels(png_, info_);
        rowBytes_ = png_get_rowbytes(png_, info_);
    });
    if (channels_ != 3 && channels_ != 4)
        throw AppError(
            QStringLiteral("Ошибка PNG в файле %1: неожиданный вид пикселей.").arg(path_));
    // libpng keeps the stored row and the one before it (at most 8 bytes a pixel each) besides
    // ours; an interlaced picture is held whole while its passes arrive.
    const std::int64_t storedRow = std::int64_t(width_) * 8 + 1;
    const std::int64_t rows = interlaced_ ? height_ : 1;
    checkDecoderMemory(path_, 2 * storedRow + rows * std::int64_t(rowBytes_), opened_.size);
    orientation_ = [this] {
        const QByteArray exif = exifBlock();
        return exifOrientation(reinterpret_cast<const std::uint8_t*>(exif.constData()),
                               static_cast<std::size_t>(exif.size()));
    }();
    return QSize(width_, height_);
}

int nextWantedRow(const PictureRowSink& sink, int from, int height) {
    int y = from;
    while (y < height && !sink.wantsRow(y))
        ++y;
    return y;
}

void PngReader::deliverRows(PictureRowSink& sink, SinkColors& colors) {
    if (interlaced_)
        return deliverInterlaced(sink, colors);
    std::vector<std::uint8_t> row(rowBytes_);
    png_bytep rowPointer = row.data();
    int read = 0; // rows read so far
    for (int y = nextWantedRow(sink, 0, height_); y < height_;
         y = nextWantedRow(sink, y + 1, height_)) {
        // Every row up to a wanted one is inflated: each depends on the one before.
        for (; read <= y; ++read)
            guarded([&] { png_read_row(png_, rowPointer, nullptr); });
        colors.row(y, asRgb(row.data()));
    }
    // Rows after the last wanted one are never inflated: the reader is simply dropped.
}

void PngReader::deliverInterlaced(PictureRowSink& sink, SinkColors& colors) {
    std::vector<std::uint8_t> pixels(rowBytes_ * static_cast<std::size_t>(height_));
    std::vector<png_bytep> rows(static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        rows[static_cast<std::size_t>(y)] = pixels.data() + rowBytes_ * static_cast<std::size_t>(y);
    png_bytepp rowPointers = rows.data();
    guarded([&] { png_read_image(png_, rowPointers); });
    for (int y = nextWantedRow(sink, 0, height_); y < height_;
         y = nextWantedRow(sink, y + 1, height_))
        colors.row(y, asRgb(rows[static_cast<std::size_t>(y)]));
}

} // namespace

void streamPng(const QString& path, PictureRowSink& sink) {
    OpenedPictureFile opened = openPictureFile(path);
    if (opened.size == 0) {
        sink.begin(QSize(0, 0));
        return;
    }
    PngReader reader(path, std::move(opened));
    const QSize size = reader.readHeader();
    if (reader.orientation() != Orientation::Upright)
        sink.setOrientation(reader.orientation());
    SinkColors colors(sink, reader.colorTransform(), size.width());
    if (!sink.begin(size))
        return;
    reader.deliverRows(sink, colors);
}

QByteArray pngExifBlock(const QString& path) {
    try {
        OpenedPictureFile opened = openPictureFile(path);
        if (opened.size == 0)
            return {};
        PngReader reader(path, std::move(opened));
        reader.readHeader();
        return reader.exifBlock();
    } catch (const AppError&) {
        return {};
    }
}

} // namespace mrl
