// The phone photos are generated, never committed: the HEIC pair takes several seconds to
// encode, so each process writes them once.
#include "phone_photos.h"

#include <stdexcept>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <lcms2.h>
#include <libheif/heif.h>

#include "demo_photos.h"
#include "large_photos.h"
#include "services/picture/PictureLoader.h"

namespace mrl::bench {
namespace {

// Makes pairs of test photos on first request and keeps them in temporary folders until the
// process ends. The Display P3 pair reuses the bytes of the large JPEG photos with a colour
// profile spliced in, so their pixels are not encoded again. The 12-megapixel JPEG files are
// decoded and encoded once more as HEIC, which gives both formats the same pictures. A failed
// read, write or HEIC encoding throws std::runtime_error out of the accessor that was called.
QByteArray displayP3Profile() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    // The sRGB curve in the order lcms expects for type 4: gamma, a, b, c, d. From d upwards it is
    // (a * x + b) ^ gamma, below it c * x; at 0.04045 both give about 0.00313.
    const cmsFloat64Number parameters[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copies of the curve, so this one can go before the profile is
    // saved.
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    // With no buffer, the call only reports the size needed; the second call fills the bytes.
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// An APP2 marker holding the whole profile as its only piece.
QByteArray iccMarker(const QByteArray& profile) {
    const QByteArray payload = QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
    // The length counts its own two bytes but not the marker's. A 600-byte profile gives 616,
    // stored high byte first as 02 68; two bytes limit the profile to 65,519 bytes.
    const int length = static_cast<int>(payload.size()) + 2;
    return QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read a benchmark photo");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a benchmark photo");
}

heif_error appendTo(heif_context*, const void* data, size_t size, void* to) {
    static_cast<QByteArray*>(to)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
}

// The picture must hold three bytes a pixel in R, G, B order, because its rows are copied without
// conversion.
QByteArray encodeHeic(const QImage& picture) {
    heif_context* context = heif_context_alloc();
    heif_image* image = nullptr;
    heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                      heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, picture.width(), picture.height(), 8);
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Rows are copied one at a time because the plane's stride may exceed the 12,000 bytes of a
    // 4000-pixel row.
    for (int y = 0; y < picture.height(); ++y)
        std::copy_n(picture.constScanLine(y), picture.width() * 3, plane + y * stride);
    heif_encoder* encoder = nullptr;
    QByteArray bytes;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
        heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 85);
        heif_writer writer{1, appendTo};
        if (heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
            heif_error_Ok)
            heif_context_write(context, &writer, &bytes);
        heif_encoder_release(encoder);
    }
    heif_image_release(image);
    heif_context_free(context);
    // An encoder that is absent or fails leaves bytes empty, so the error is raised here, after
    // the libheif objects are released.
    if (bytes.isEmpty())
        throw std::runtime_error("libheif could not encode a benchmark photo");
    return bytes;
}

struct P3Photos {
    QTemporaryDir folder;
    QStringList paths;
    P3Photos() {
        const QByteArray marker = iccMarker(displayP3Profile());
        for (int n = 0; n < 2; ++n) {
            const QByteArray plain = readFile(largePhotoPair().at(n));
            paths.append(folder.filePath(QStringLiteral("p3-%1.jpg").arg(n + 1)));
            // The first two bytes are the JPEG start-of-image marker, which must stay in front of
            // the profile.
            writeFile(paths.last(), plain.left(2) + marker + plain.mid(2));
        }
    }
};

struct TwelveMegapixelPhotos {
    QTemporaryDir folder;
    QStringList jpegs, heics;
    TwelveMegapixelPhotos() {
        const quint32 seeds[2] = {12001, 12002};
        for (int n = 0; n < 2; ++n) {
            jpegs.append(folder.filePath(QStringLiteral("phone-%1.jpg").arg(n + 1)));
            photogen::writeLargeJpeg(jpegs.last(), 4000, 3000, seeds[n]);
            heics.append(folder.filePath(QStringLiteral("phone-%1.heic").arg(n + 1)));
            writeFile(heics.last(), encodeHeic(loadPicture(jpegs.last())));
        }
    }
};

const TwelveMegapixelPhotos& twelveMegapixelPhotos() {
    static const TwelveMegapixelPhotos photos;
    return photos;
}

} // namespace

const QStringList& displayP3PhotoPair() {
    static const P3Photos photos;
    return photos.paths;
}

// The first call of this or heicPhotoPair12mp writes all four files, so it belongs before a timed
// loop.
const QStringList& jpegPhotoPair12mp() {
    return twelveMegapixelPhotos().jpegs;
}

const QStringList& heicPhotoPair12mp() {
    return twelveMegapixelPhotos().heics;
}

} // namespace mrl::bench
