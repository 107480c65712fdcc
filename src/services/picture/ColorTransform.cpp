// Each transform has its own lcms2 context, so a damaged profile's error reports go nowhere
// and two photos decoded at once share nothing.
#include "services/picture/ColorTransform.h"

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
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
    cmsDeleteContext(static_cast<cmsContext>(context_));
}

void ColorTransform::convert(const std::uint8_t* from, std::uint8_t* to, std::size_t count) const {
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
    cmsHTRANSFORM transform = nullptr;
    // No cache of the last pixel: the transform is then safe on several threads.
    if (source != nullptr && srgb != nullptr && inputFormat != 0)
        transform = cmsCreateTransformTHR(lcms, source, inputFormat, srgb, TYPE_RGB_8,
                                          INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (source != nullptr)
        cmsCloseProfile(source);
    if (srgb != nullptr)
        cmsCloseProfile(srgb);
    if (transform == nullptr) {
        cmsDeleteContext(lcms);
        return nullptr;
    }
    return std::shared_ptr<const ColorTransform>(new ColorTransform(context, transform));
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
