#include "services/page/PageInputCache.h"

#include "services/ini/SettingsSnapshot.h"
#include "services/picture/BitmapStream.h"

namespace mrl {

template <typename Value, typename Read>
Value PageInputCache::cached(std::map<QString, Entry<Value>>& entries, const QString& path,
                             Read read) {
    // Stamped before reading: a file changed while it is read is kept under the older stamp
    // and so read again next time, never the other way round.
    const FileStamp stamp = stampFile(path);
    {
        const std::lock_guard lock(mutex_);
        const auto found = entries.find(path);
        if (found != entries.end() && found->second.stamp.sameAs(stamp))
            return found->second.value;
    }
    Value value = read();
    const std::lock_guard lock(mutex_);
    entries[path] = Entry<Value>{stamp, value};
    return value;
}

QImage PageInputCache::skinPiece(const QString& path) {
    return cached(skinPieces_, path, [&path] {
        QImage piece;
        readBitmapInto(path, piece);
        return piece;
    });
}

std::shared_ptr<const SettingsSnapshot> PageInputCache::iniFile(const QString& path) {
    return cached(iniFiles_, path,
                  [&path] { return std::make_shared<const SettingsSnapshot>(path); });
}

} // namespace mrl
