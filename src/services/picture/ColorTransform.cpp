// Each transform has its own lcms2 context, so a damaged profile's error reports go nowhere
// and two photos decoded at once share nothing.
#include "services/picture/ColorTransform.h"

#include <algorithm>
#include <cmath>

#include <lcms2.h>

namespace mrl {
namespace {

// Far more than any real profile (a few kilobytes; printer profiles reach a few megabytes).
constexpr qsizetype kMaxProfileBytes = 16 << 20;

void ignoreError(cmsContext, cmsUInt32Number, const char*) {}

// A context of its own for each transform: a damaged profile's reports go nowhere.
cmsContext newContext() {
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (context != nullptr)
        cmsSetLogErrorHandlerTHR(context, ignoreError);
    return context;
}

// Grey pixels arrive as R G B with three equal bytes: read the first, step over the other two.
constexpr cmsUInt32Number kGreyInRgbBytes =
    COLORSPACE_SH(PT_GRAY) | EXTRA_SH(2) | CHANNELS_SH(1) | BYTES_SH(1);

} // namespace

ColorTransform::~ColorTransform() {
    if (transform_ != nullptr)
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    cmsDeleteContext(static_cast<cmsContext>(context_));
}

void ColorTransform::convert(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const {
    if (shaper_) {
        const MatrixShaper& s = *shaper_;
        constexpr float kTop = float(MatrixShaper::kEncodedSteps - 1);
        for (std::size_t i = 0; i < count; ++i, from += 3, to += 3) {
            const float r = s.linear[0][from[0]], g = s.linear[1][from[1]],
                        b = s.linear[2][from[2]];
            for (int c = 0; c < 3; ++c) {
                const float value = s.matrix[c][0] * r + s.matrix[c][1] * g + s.matrix[c][2] * b;
                const float clamped = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
                to[c] = s.encoded[static_cast<int>(clamped * kTop + 0.5f)];
            }
        }
        return;
    }
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), from, to,
                   static_cast<cmsUInt32Number>(count));
}

void ColorTransform::convert(QImage& image) const {
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.scanLine(y);
        convert(row, row, static_cast<std::size_t>(image.width()));
    }
}

// Takes over `context` and `source` (a profile, or null), whatever happens.
std::shared_ptr<const ColorTransform> ColorTransform::toSrgb(void* context, void* source,
                                                             unsigned int inputFormat) {
    auto* lcms = static_cast<cmsContext>(context);
    cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(lcms);
    const bool usable = source != nullptr && srgb != nullptr && inputFormat != 0;
    // The tables need no lcms2 transform, whose making costs a few milliseconds a photo.
    std::unique_ptr<MatrixShaper> shaper;
    if (usable && inputFormat == TYPE_RGB_8)
        shaper = matrixShaperOf(source, srgb);
    cmsHTRANSFORM transform = nullptr;
    // No cache of the last pixel: the transform is then safe on several threads.
    if (usable && !shaper)
        transform = cmsCreateTransformTHR(lcms, source, inputFormat, srgb, TYPE_RGB_8,
                                          INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (source != nullptr)
        cmsCloseProfile(source);
    if (srgb != nullptr)
        cmsCloseProfile(srgb);
    if (transform == nullptr && !shaper) {
        cmsDeleteContext(lcms);
        return nullptr;
    }
    return std::shared_ptr<const ColorTransform>(
        new ColorTransform(context, transform, std::move(shaper)));
}

namespace {

// The profile's colorants (its red, green and blue in the connection space), as columns.
bool colorantsOf(cmsHPROFILE profile, double (&m)[3][3]) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                     cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (xyz == nullptr)
            return false;
        m[0][c] = xyz->X;
        m[1][c] = xyz->Y;
        m[2][c] = xyz->Z;
    }
    return true;
}

bool inverted(const double (&m)[3][3], double (&inverse)[3][3]) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (std::abs(det) < 1e-9)
        return false;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<ColorTransform::MatrixShaper> ColorTransform::matrixShaperOf(void* sourceProfile,
                                                                             void* srgbProfile) {
    auto* source = static_cast<cmsHPROFILE>(sourceProfile);
    auto* srgb = static_cast<cmsHPROFILE>(srgbProfile);
    // A profile with tables for the intent is applied by them, as lcms2 would.
    if (!cmsIsMatrixShaper(source) || !cmsIsMatrixShaper(srgb) ||
        cmsIsCLUT(source, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT))
        return nullptr;
    double from[3][3], to[3][3], toInverse[3][3];
    if (!colorantsOf(source, from) || !colorantsOf(srgb, to) || !inverted(to, toInverse))
        return nullptr;
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    auto shaper = std::make_unique<MatrixShaper>();
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[c]));
        if (curve == nullptr)
            return nullptr;
        for (int v = 0; v < 256; ++v)
            shaper->linear[c][v] = cmsEvalToneCurveFloat(curve, float(v) / 255.0f);
        for (int k = 0; k < 3; ++k) {
            double sum = 0.0;
            for (int j = 0; j < 3; ++j)
                sum += toInverse[c][j] * from[j][k];
            shaper->matrix[c][k] = float(sum);
        }
    }
    const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
    cmsToneCurve* encode = srgbCurve != nullptr ? cmsReverseToneCurve(srgbCurve) : nullptr;
    if (encode == nullptr)
        return nullptr;
    for (int i = 0; i < MatrixShaper::kEncodedSteps; ++i) {
        const float value =
            cmsEvalToneCurveFloat(encode, float(i) / float(MatrixShaper::kEncodedSteps - 1));
        shaper->encoded[i] =
            static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    cmsFreeToneCurve(encode);
    return shaper;
}

std::shared_ptr<const ColorTransform> ColorTransform::fromIccProfile(const QByteArray& icc) {
    if (icc.isEmpty() || icc.size() > kMaxProfileBytes)
        return nullptr;
    cmsContext context = newContext();
    if (context == nullptr)
        return nullptr;
    cmsHPROFILE source = cmsOpenProfileFromMemTHR(context, icc.constData(),
                                                  static_cast<cmsUInt32Number>(icc.size()));
    cmsUInt32Number input = 0;
    if (source != nullptr) {
        const cmsColorSpaceSignature space = cmsGetColorSpace(source);
        input = space == cmsSigRgbData ? TYPE_RGB_8 : space == cmsSigGrayData ? kGreyInRgbBytes : 0;
    }
    return toSrgb(context, source, input);
}

std::shared_ptr<const ColorTransform> ColorTransform::fromPrimaries(const Primaries& p) {
    // sRGB's own primaries (within what a file's rounding leaves) need nothing.
    const double srgb[8] = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
    const double given[8] = {p.red[0],  p.red[1],  p.green[0], p.green[1],
                             p.blue[0], p.blue[1], p.white[0], p.white[1]};
    bool isSrgb = true;
    for (int i = 0; i < 8; ++i) {
        if (!(given[i] > 0.0 && given[i] < 1.0))
            return nullptr; // no real chromaticity
        isSrgb = isSrgb && std::abs(given[i] - srgb[i]) < 0.001;
    }
    if (isSrgb)
        return nullptr;
    cmsContext context = newContext();
    if (context == nullptr)
        return nullptr;
    const cmsCIExyY white{p.white[0], p.white[1], 1.0};
    const cmsCIExyYTRIPLE primaries{
        {p.red[0], p.red[1], 1.0}, {p.green[0], p.green[1], 1.0}, {p.blue[0], p.blue[1], 1.0}};
    // sRGB's tone curve: a power of 2.4 with a straight start.
    const cmsFloat64Number curve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* tone = cmsBuildParametricToneCurve(context, 4, curve);
    cmsHPROFILE source = nullptr;
    if (tone != nullptr) {
        cmsToneCurve* tones[3] = {tone, tone, tone};
        source = cmsCreateRGBProfileTHR(context, &white, &primaries, tones);
        cmsFreeToneCurve(tone);
    }
    return toSrgb(context, source, TYPE_RGB_8);
}

} // namespace mrl
