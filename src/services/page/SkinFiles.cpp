#include "services/page/SkinFiles.h"

#include <QFileInfo>

namespace mrl {
namespace {
// Checked in this order, stopping at the first answer.
std::array<QString, 5> skinFiles() {
    return {kSkinBackground, kSkinCorners[0], kSkinCorners[1], kSkinCorners[2], kSkinCorners[3]};
}
} // namespace

// A folder named like a skin piece is no piece: it counts as missing.
bool skinIsComplete(const QString& appDir) {
    for (const QString& file : skinFiles())
        if (!QFileInfo(appDir + file).isFile())
            return false;
    return true;
}

bool skinIsPartlyPresent(const QString& appDir) {
    for (const QString& file : skinFiles())
        if (QFileInfo(appDir + file).isFile())
            return true;
    return false;
}

} // namespace mrl
