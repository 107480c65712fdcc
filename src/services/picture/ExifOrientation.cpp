/*
 * Works out how a stored photo must be turned and applies that. exifOrientation reduces an EXIF
 * block to one Orientation, which the other functions take. storedAxes expresses the turn as index
 * rules and uprightImage carries it out on a whole QImage, so their cases must describe the same
 * mapping and change together.
 */
#include "services/picture/ExifOrientation.h"

#include <cstring>

#include <QTransform>

#include "services/picture/ExifBlock.h"

namespace mrl {

StoredAxes storedAxes(Orientation orientation) {
    switch (orientation) {
    case Orientation::MirroredLeftRight:
        return {false, false, true};
    case Orientation::Turned180:
        return {false, true, true};
    case Orientation::MirroredTopBottom:
        return {false, true, false};
    case Orientation::Transposed:
        return {true, false, false};
    case Orientation::TurnedRight:
        // A stored picture 4 wide and 3 high becomes 3 wide and 4 high, and its upright top left
        // pixel comes from stored row 2, column 0.
        return {true, true, false};
    case Orientation::Transversed:
        return {true, true, true};
    case Orientation::TurnedLeft:
        return {true, false, true};
    case Orientation::Upright:
        break;
    }
    return {};
}

Orientation exifOrientation(const std::uint8_t* payload, std::size_t size) {
    // The literal's own terminator supplies the second zero, so sizeof gives the full 6 bytes.
    static constexpr char kExifHeader[] = "Exif\0";
    if (payload == nullptr || size < sizeof(kExifHeader) ||
        std::memcmp(payload, kExifHeader, sizeof(kExifHeader)) != 0)
        return Orientation::Upright;
    const ExifDataPointer data = parseExifBlock(payload, size);
    if (!data)
        return Orientation::Upright;
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    // exif_get_short reads two bytes, hence the checks on format and size before it.
    if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
        entry->data == nullptr || entry->size < 2)
        return Orientation::Upright;
    // The block states its byte order: bytes 00 06 are 6 in big-endian order but 1536 in
    // little-endian, which would end as Upright.
    const ExifShort value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::Upright;
}

QSize uprightSize(QSize stored, Orientation orientation) {
    return storedAxes(orientation).swapsSides ? stored.transposed() : stored;
}

QImage uprightImage(const QImage& stored, Orientation orientation) {
    if (stored.isNull())
        return stored;
    // Qt turns by quarter turns without resampling; mirroring after a quarter turn gives the
    // two diagonal flips.
    const auto turned = [&stored](qreal degrees) {
        return stored.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case Orientation::MirroredLeftRight:
        return stored.mirrored(true, false);
    case Orientation::Turned180:
        return stored.mirrored(true, true);
    case Orientation::MirroredTopBottom:
        return stored.mirrored(false, true);
    case Orientation::Transposed:
        return turned(90).mirrored(true, false);
    case Orientation::TurnedRight:
        return turned(90);
    case Orientation::Transversed:
        // The turn has already reversed the stored rows; this flip reverses the stored columns as
        // well.
        return turned(90).mirrored(false, true);
    case Orientation::TurnedLeft:
        return turned(270);
    case Orientation::Upright:
        break;
    }
    return stored;
}

} // namespace mrl
