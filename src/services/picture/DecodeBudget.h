// What decoding one picture file may cost, so that a file of a few bytes can never demand
// gigabytes or minutes. Every decoder follows it: the page, the full-screen view, thumbnails,
// the previews and the wallpaper bitmap.
//
// A picture file of N bytes may cost
//   - memory: the rows its caller keeps (bounded by the box the caller shows it in, or by
//     kMaxPicturePixels for a full-size load) plus at most
//     kDecoderBaseMemoryBytes + kDecoderMemoryPerFileByte * N of the decoder's own working
//     memory (a progressive JPEG's coefficients; a bitmap's one row, and for a run-length
//     bitmap its data and the index of where each row starts, at most one entry per code);
//   - time: work proportional to its declared pixels times the passes over them, where a
//     progressive JPEG makes at most kMaxJpegScans passes, and a run-length bitmap is indexed
//     in one pass over its data (time in proportion to N, not to the picture) and then only
//     the rows its consumer wants are decoded, each only as far as its data goes; pixels the
//     data lacks are black.
// A file that would need more is refused with the usual clear message before the memory is
// taken.
//
// For a JPEG the decoder's working memory is, above all, the coefficient buffer of a file
// with several scans (progressive, or sequential with components in separate scans): two
// bytes per sample of the whole picture at full size, whatever scale it is decoded at, so
// it is judged from the header before decoding starts. libjpeg's own allocations are capped
// at the same budget, and its progress monitor ends the decoding at scan kMaxJpegScans + 1.
// As each scan visits every block it covers, a scan visits at most budget / 128 blocks, so
// the memory budget bounds the time too: at the base budget 100 scans take about 4 s.
#pragma once

#include <cstdint>

namespace mrl {

// Declared size: 300 megapixels, already 900 MB as 24-bit rows.
inline constexpr std::int64_t kMaxPicturePixels = 300'000'000;

// A decoder's working memory beyond the rows it hands out.
inline constexpr std::int64_t kDecoderBaseMemoryBytes = 256LL << 20;
inline constexpr std::int64_t kDecoderMemoryPerFileByte = 64;

inline constexpr std::int64_t decoderMemoryBudget(std::int64_t fileBytes) {
    return kDecoderBaseMemoryBytes + kDecoderMemoryPerFileByte * fileBytes;
}

// Real encoders write about ten scans; a hundred is far above any of them.
inline constexpr int kMaxJpegScans = 100;

} // namespace mrl
