// Each transform has its own lcms2 context, so a damaged profile's error reports go nowhere
// and two photos decoded at once share nothing.
#include "services/picture/ColorTransform.h"

#include <lcms2.h>

namespace mrl {
namespace {

// Far more than any real profile (a few kilobytes; printer profiles reach a few megabytes).
constexpr qsizetype kMaxProfileBytes = 16 << 20;

void ignoreError(cmsContext, cmsUInt32Number, const char*) {}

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

std::shared_ptr<const ColorTransform> ColorTransform::fromIccProfile(const QByteArray& icc) {
    if (icc.isEmpty() || icc.size() > kMaxProfileBytes)
        return nullptr;
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (context == nullptr)
        return nullptr;
    cmsSetLogErrorHandlerTHR(context, ignoreError);
    cmsHPROFILE source = cmsOpenProfileFromMemTHR(context, icc.constData(),
                                                  static_cast<cmsUInt32Number>(icc.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(context);
    cmsHTRANSFORM transform = nullptr;
    if (source != nullptr && srgb != nullptr) {
        const cmsColorSpaceSignature space = cmsGetColorSpace(source);
        const cmsUInt32Number input = space == cmsSigRgbData    ? TYPE_RGB_8
                                      : space == cmsSigGrayData ? kGreyInRgbBytes
                                                                : 0;
        // No cache of the last pixel: the transform is then safe on several threads.
        if (input != 0)
            transform = cmsCreateTransformTHR(context, source, input, srgb, TYPE_RGB_8,
                                              INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    }
    if (source != nullptr)
        cmsCloseProfile(source);
    if (srgb != nullptr)
        cmsCloseProfile(srgb);
    if (transform == nullptr) {
        cmsDeleteContext(context);
        return nullptr;
    }
    return std::shared_ptr<const ColorTransform>(new ColorTransform(context, transform));
}

} // namespace mrl
