// The one way this program sets up libjpeg to read a file: fatal errors and failed reads
// become an AppError naming the file, warnings are ignored, and the decoding is held to the
// rule of DecodeBudget.h (scans counted by libjpeg's progress monitor, working memory bounded
// by the file's size). Every JPEG decoder goes through it.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include <QString>

#include <jpeglib.h>

namespace mrl {

class JpegDecompressor {
public:
    // Reads from `file`, which holds `fileBytes` bytes; `path` names it in messages.
    JpegDecompressor(const QString& path, std::FILE* file, std::int64_t fileBytes);
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;
    ~JpegDecompressor();

    jpeg_decompress_struct& info() { return info_; }
    const jpeg_decompress_struct& info() const { return info_; }

    // Reads the header and refuses, before any pixel or coefficient memory is taken, a
    // picture above kMaxPicturePixels or one whose decoding would need more working memory
    // than the file's budget.
    void readHeader();

    // Runs one libjpeg call; throws AppError when it fails fatally or a limit is broken.
    // `call` must hold nothing with a destructor, since a failure leaves it by longjmp.
    template <typename Call> void guarded(Call&& call) {
        if (!attempt(call))
            throwFailure();
    }

private:
    // libjpeg's callbacks find the whole state through the error manager, its first member.
    struct State {
        jpeg_error_mgr errors;
        jpeg_progress_mgr progress;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        bool tooManyScans;
        std::FILE* file; // to tell a failed read from a file that ends early
        bool readFailed;
    };
    [[noreturn]] static void onFatalError(j_common_ptr common);
    static void onMessage(j_common_ptr common, int level);
    static void onProgress(j_common_ptr common);

    template <typename Call> bool attempt(Call& call) {
        if (setjmp(state_.jump) != 0)
            return false;
        call();
        return true;
    }
    [[noreturn]] void throwFailure() const;
    void checkWorkingMemory() const;

    QString path_;
    std::int64_t fileBytes_;
    State state_{};
    jpeg_decompress_struct info_{};
};

// The bytes of the coefficient buffer libjpeg keeps for the whole picture when its file has
// several scans (progressive, or sequential with components in separate scans); 0 for a
// single-scan file, which is decoded a block row at a time. Valid after jpeg_read_header;
// the same at every DCT scale.
std::int64_t jpegCoefficientBufferBytes(const jpeg_decompress_struct& info);

} // namespace mrl
