#include "services/picture/ExifBlock.h"

namespace mrl {

ExifDataPointer parseExifBlock(const std::uint8_t* payload, std::size_t size) {
    ExifDataPointer data(exif_data_new());
    if (!data)
        return data;
    // Left to follow the standard, libexif would add the tags it misses (a DateTime of today
    // among them) and fix the ones it dislikes; maker notes are not interpreted.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    exif_data_load_data(data.get(), payload, static_cast<unsigned int>(size));
    return data;
}

} // namespace mrl
