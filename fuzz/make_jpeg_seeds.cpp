// Writes the JPEG fuzz target's seed corpus into the folder named by its argument: small
// pictures in every layout a camera or an editor writes, so that the fuzzer starts from each
// of the decoder's paths rather than having to find them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

enum Layout { kYcc, kGrey, kCmyk, kYcck };

struct Seed {
    const char* name;
    int width, height;
    Layout layout;
    int hSampling, vSampling; // of the first component
    bool progressive;
    int restartBlocks;  // 0: no restart markers
    bool separateScans; // sequential, one scan per component
    bool arithmetic;
    int orientation = 0; // EXIF orientation in an APP1 block; 0: none
};

const Seed kSeeds[] = {
    {"baseline-420", 48, 32, kYcc, 2, 2, false, 0, false, false},
    {"baseline-422", 48, 32, kYcc, 2, 1, false, 0, false, false},
    {"baseline-444", 48, 32, kYcc, 1, 1, false, 0, false, false},
    {"baseline-odd-size", 37, 19, kYcc, 2, 2, false, 0, false, false},
    {"restarts-420", 48, 32, kYcc, 2, 2, false, 3, false, false},
    {"progressive-420", 48, 32, kYcc, 2, 2, true, 0, false, false},
    {"progressive-444", 48, 32, kYcc, 1, 1, true, 0, false, false},
    {"progressive-grey", 40, 24, kGrey, 1, 1, true, 0, false, false},
    {"greyscale", 40, 24, kGrey, 1, 1, false, 0, false, false},
    {"cmyk-adobe", 32, 24, kCmyk, 1, 1, false, 0, false, false},
    {"ycck-adobe", 32, 24, kYcck, 2, 2, false, 0, false, false},
    {"separate-scans-420", 48, 32, kYcc, 2, 2, false, 0, true, false},
    {"arithmetic-420", 48, 32, kYcc, 2, 2, false, 0, false, true},
    {"exif-turned-420", 48, 32, kYcc, 2, 2, false, 0, false, false, 6},
    {"exif-mirrored-progressive", 37, 19, kYcc, 2, 2, true, 0, false, false, 7},
};

// The APP1 block of a camera photo with only an Orientation tag: "Exif\0\0", then a
// big-endian TIFF header and one directory of one entry.
std::vector<JOCTET> exifOrientation(int orientation) {
    return {'E', 'x', 'i', 'f',  0,    0, 'M', 'M', 0, 0x2a, 0, 0, 0,
            8,   0,   1,   0x01, 0x12, 0, 3,   0,   0, 0,    1, 0, static_cast<JOCTET>(orientation),
            0,   0,   0,   0,    0,    0};
}

int components(Layout layout) {
    return layout == kGrey ? 1 : layout == kYcc ? 3 : 4;
}

// A gradient with a sharp edge, so that every coefficient band carries something.
void fillRow(const Seed& seed, int y, std::vector<JSAMPLE>& row) {
    const int n = components(seed.layout);
    for (int x = 0; x < seed.width; ++x) {
        const bool edge = (x + y) % 11 < 3;
        for (int c = 0; c < n; ++c)
            row[x * n + c] = static_cast<JSAMPLE>(edge ? 255 - c * 40 : (x * 7 + y * 5 + c * 60));
    }
}

bool write(const Seed& seed, const std::string& folder) {
    const std::string path = folder + "/" + seed.name + ".jpg";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // a seed that cannot be written ends the build step
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(seed.width);
    info.image_height = static_cast<JDIMENSION>(seed.height);
    info.input_components = components(seed.layout);
    info.in_color_space = seed.layout == kGrey  ? JCS_GRAYSCALE
                          : seed.layout == kYcc ? JCS_RGB
                                                : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    if (seed.layout == kCmyk)
        jpeg_set_colorspace(&info, JCS_CMYK);
    if (seed.layout == kYcck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    info.comp_info[0].h_samp_factor = seed.hSampling;
    info.comp_info[0].v_samp_factor = seed.vSampling;
    info.restart_interval = static_cast<unsigned int>(seed.restartBlocks);
    info.arith_code = seed.arithmetic ? TRUE : FALSE;
    std::vector<jpeg_scan_info> scans(static_cast<size_t>(info.num_components));
    if (seed.progressive) {
        jpeg_simple_progression(&info);
    } else if (seed.separateScans) {
        for (int c = 0; c < info.num_components; ++c)
            scans[c] = {1, {c, 0, 0, 0}, 0, 63, 0, 0};
        info.scan_info = scans.data();
        info.num_scans = info.num_components;
    }
    jpeg_start_compress(&info, TRUE);
    if (seed.orientation != 0) {
        const std::vector<JOCTET> exif = exifOrientation(seed.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    std::vector<JSAMPLE> row(static_cast<size_t>(seed.width) * info.input_components);
    while (info.next_scanline < info.image_height) {
        fillRow(seed, static_cast<int>(info.next_scanline), row);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (const Seed& seed : kSeeds) {
        if (!write(seed, argv[1])) {
            std::fprintf(stderr, "cannot write seed %s into %s\n", seed.name, argv[1]);
            return 1;
        }
    }
    return 0;
}
