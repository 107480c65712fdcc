// What the fuzz targets of the photo readers share: the input held as a file, a sink that
// checks the promises every reader keeps, and the three ways a photo is read (its rows as a
// page wants them, shrunk for a thumbnail, fitted for a preview).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <QImage>
#include <QSize>
#include <QString>

#include "platform/AppError.h"
#include "services/picture/PictureLoader.h"
#include "services/picture/ReducedPicture.h"

namespace mrl::fuzz {

inline void check(bool condition) {
    if (!condition)
        std::abort();
}

// The readers read files by name; a memory file keeps the disk out of the loop.
class InputFile {
public:
    InputFile() : fd_(::memfd_create("fuzz_photo", 0)) {
        check(fd_ >= 0);
        path_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
    }
    const QString& hold(const std::uint8_t* data, std::size_t size) {
        check(::ftruncate(fd_, 0) == 0);
        check(::pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
        return path_;
    }

private:
    int fd_;
    QString path_;
};

// Wants every `step`-th row, as a page wants the rows of a photo shrunk into its box.
class SparseRows : public PictureRowSink {
public:
    explicit SparseRows(int step) : step_(step) {}
    bool begin(QSize size) override {
        check(!begun_);
        begun_ = true;
        size_ = size;
        return true;
    }
    bool wantsRow(int y) const override { return y % step_ == 0; }
    void row(int y, const std::uint8_t* rgb) override {
        check(begun_ && y > last_ && y < size_.height() && y % step_ == 0);
        last_ = y;
        volatile std::uint8_t touch = rgb[size_.width() * 3 - 1]; // the whole row is readable
        (void)touch;
    }

private:
    int step_;
    bool begun_ = false;
    QSize size_;
    int last_ = -1;
};

// Reads the input with `stream` one of three ways, chosen by its length, so that one input
// costs one decoding; any bytes give a picture or an AppError, never a crash.
inline int readPhoto(PictureStreamer stream, const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    const QString& path = file.hold(data, size);
    const QSize box(8 + static_cast<int>(size % 89), 6 + static_cast<int>(size % 53));
    try {
        switch (size % 3) {
        case 0: {
            SparseRows rows(1 + static_cast<int>(size % 7));
            stream(path, rows);
            break;
        }
        case 1: {
            const QImage reduced = decodeReduced(stream, path, box);
            check(reduced.isNull() || reduced.format() == QImage::Format_RGB888);
            break;
        }
        default: {
            const ShownPicture shown = decodeReducedToShow(stream, path, box);
            check(shown.image.isNull() || (shown.image.width() <= shown.fullSize.width() &&
                                           shown.image.height() <= shown.fullSize.height()));
            break;
        }
        }
    } catch (const AppError&) {
    }
    return 0;
}

} // namespace mrl::fuzz
