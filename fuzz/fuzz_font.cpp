// Fuzzes the font line codec: any text decodes or raises the conversion error, and a font
// that decoded encodes to a line that decodes to the same font.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "platform/AppError.h"
#include "services/ini/FontCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    mrl::StoredFont font;
    try {
        mrl::decodeFont(line, font);
    } catch (const mrl::AppError&) {
        return 0;
    }
    mrl::StoredFont again;
    mrl::decodeFont(mrl::encodeFont(font), again);
    if (!(again == font))
        std::abort();
    return 0;
}
