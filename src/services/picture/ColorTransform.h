// Colours of a photo that carries its own colour profile (a phone's Display P3, a camera's
// Adobe RGB), converted to sRGB through lcms2 before they are drawn. A photo without a profile
// is taken as sRGB and never passes through here, so its pixels stay exactly as decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QImage>

namespace mrl {

class ColorTransform {
public:
    ColorTransform(const ColorTransform&) = delete;
    ColorTransform& operator=(const ColorTransform&) = delete;
    ~ColorTransform();

    // Converts `count` pixels of R G B bytes from `from` into `to` (which may be `from`).
    // Safe on several threads at once.
    void convert(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const;
    // Converts every pixel of an image in QImage::Format_RGB888 in place.
    void convert(QImage& image) const;

    // The transform from the ICC profile `icc` to sRGB; null when the bytes are no usable
    // profile, or describe colours other than RGB or grey (the photo is then shown as
    // decoded). A grey profile reads the first of each pixel's three equal bytes.
    static std::shared_ptr<const ColorTransform> fromIccProfile(const QByteArray& icc);

    // Chromaticities (x, y) of a colour space's red, green and blue primaries and its white.
    struct Primaries {
        double red[2], green[2], blue[2], white[2];
    };
    // The transform from the RGB space of these primaries with sRGB's tone curve to sRGB, as a
    // HEIF file's colour description (nclx) gives it in place of a profile; null for sRGB's
    // own primaries, or ones lcms2 cannot build a space from.
    static std::shared_ptr<const ColorTransform> fromPrimaries(const Primaries& primaries);

private:
    // A profile made of three tone curves and a matrix (as phones' and cameras' profiles are)
    // is applied by tables and the combined matrix: several times faster than lcms2's own
    // 8-bit path, and within one step of it.
    struct MatrixShaper {
        static constexpr int kEncodedSteps = 16384;
        float linear[3][256];                // each input channel's byte, linear
        float matrix[3][3];                  // linear input to linear sRGB
        std::uint8_t encoded[kEncodedSteps]; // linear sRGB, in steps, to its byte
    };
    static std::shared_ptr<const ColorTransform> toSrgb(void* context, void* source,
                                                        unsigned int inputFormat);
    static std::unique_ptr<MatrixShaper> matrixShaperOf(void* source, void* srgb);
    ColorTransform(void* context, void* transform, std::unique_ptr<MatrixShaper> shaper)
        : context_(context), transform_(transform), shaper_(std::move(shaper)) {}
    void* context_;   // cmsContext: lcms2's state of this transform alone
    void* transform_; // cmsHTRANSFORM; null where the tables do the work
    std::unique_ptr<MatrixShaper> shaper_;
};

using ColorTransformPointer = std::shared_ptr<const ColorTransform>;

} // namespace mrl
