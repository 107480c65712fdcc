// libjpeg reports fatal errors through a callback that must not return; it jumps back with
// longjmp to the libjpeg call that failed, and only there is the failure turned into an
// exception, so the jump never crosses a C++ destructor. The scan limit jumps back the same
// way from the progress monitor.
#include "services/picture/JpegDecompressor.h"

#include <jerror.h>

#include "platform/AppError.h"
#include "services/picture/DecodeBudget.h"
#include "services/picture/PictureFile.h"

namespace mrl {
namespace {

std::int64_t roundedUp(std::int64_t value, std::int64_t step) {
    return (value + step - 1) / step * step;
}

} // namespace

std::int64_t jpegCoefficientBufferBytes(const jpeg_decompress_struct& info) {
    // libjpeg buffers the whole picture when one scan does not carry every component.
    if (!info.progressive_mode && info.comps_in_scan >= info.num_components)
        return 0;
    std::int64_t total = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        // libjpeg pads each component to whole sampling units, as it allocates them.
        const std::int64_t columns = roundedUp(component.width_in_blocks, component.h_samp_factor);
        const std::int64_t rows = roundedUp(component.height_in_blocks, component.v_samp_factor);
        total += columns * rows * static_cast<std::int64_t>(sizeof(JBLOCK));
    }
    return total;
}

void JpegDecompressor::onFatalError(j_common_ptr common) {
    auto* state = reinterpret_cast<State*>(common->err);
    (*common->err->format_message)(common, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings (corrupt data, a file cut short) are not shown: the decoder carries on and the
// user sees whatever it made of the damaged part. libjpeg takes a read that failed (a bad
// sector, a stick pulled out) for the end of the file too; that one is an error, or the page
// would show a half-grey photo as if nothing were wrong.
void JpegDecompressor::onMessage(j_common_ptr common, int level) {
    auto* state = reinterpret_cast<State*>(common->err);
    if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF && state->file != nullptr &&
        std::ferror(state->file) != 0) {
        state->readFailed = true;
        std::longjmp(state->jump, 1);
    }
}

// Called between pieces of input while libjpeg reads a multi-scan file; each scan is a
// pass over the whole picture, however few bytes it takes in the file.
void JpegDecompressor::onProgress(j_common_ptr common) {
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= kMaxJpegScans)
        return;
    auto* state = reinterpret_cast<State*>(common->err);
    state->tooManyScans = true;
    std::longjmp(state->jump, 1);
}

JpegDecompressor::JpegDecompressor(const QString& path, std::FILE* file, std::int64_t fileBytes)
    : path_(path), fileBytes_(fileBytes) {
    info_.err = jpeg_std_error(&state_.errors);
    state_.errors.error_exit = onFatalError;
    state_.errors.emit_message = onMessage;
    state_.file = file;
    guarded([&] {
        jpeg_create_decompress(&info_);
        jpeg_stdio_src(&info_, file);
    });
    state_.progress.progress_monitor = onProgress;
    info_.progress = &state_.progress;
    // A second line of defence behind checkWorkingMemory: libjpeg refuses any request for
    // working memory beyond the budget.
    info_.mem->max_memory_to_use = static_cast<long>(decoderMemoryBudget(fileBytes));
}

// Also safe on a decompressor whose creation failed: libjpeg checks what it allocated.
JpegDecompressor::~JpegDecompressor() {
    jpeg_destroy_decompress(&info_);
}

void JpegDecompressor::readHeader() {
    guarded([&] { jpeg_read_header(&info_, TRUE); });
    checkPictureSize(path_, info_.image_width, info_.image_height, kMaxPicturePixels);
    checkWorkingMemory();
}

void JpegDecompressor::checkWorkingMemory() const {
    checkDecoderMemory(path_, jpegCoefficientBufferBytes(info_), fileBytes_);
}

void JpegDecompressor::throwFailure() const {
    if (state_.readFailed)
        throw AppError(pictureReadFailureText(path_));
    if (state_.tooManyScans)
        throw AppError(QStringLiteral("Ошибка JPEG в файле %1: в изображении больше %2 "
                                      "проходов (сканов), столько не записывает ни одна "
                                      "программа.")
                           .arg(path_)
                           .arg(kMaxJpegScans));
    throw AppError(QStringLiteral("Ошибка JPEG в файле %1: %2")
                       .arg(path_, QString::fromLocal8Bit(state_.message)));
}

} // namespace mrl
