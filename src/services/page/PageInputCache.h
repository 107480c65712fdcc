// The files a page is made of that seldom change from one page to the next: the skin pieces,
// the settings file and the album list. Each is kept as it was read and read again as soon as
// its stamp (identity, size, modification and change times) differs, so an edit by hand is
// seen at the next page, as if it were read every time. Safe to use from several threads.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include <QImage>
#include <QString>

#include "platform/FileStamp.h"

namespace mrl {

class SettingsSnapshot;

class PageInputCache {
public:
    // The skin bitmap at `path`, as readBitmapInto reads it. Throws as it does; a failed read
    // is not kept, so the next page tries again.
    QImage skinPiece(const QString& path);
    // The INI file at `path`, parsed (a missing or unreadable file reads as empty).
    std::shared_ptr<const SettingsSnapshot> iniFile(const QString& path);

private:
    template <typename Value> struct Entry {
        FileStamp stamp;
        Value value;
    };
    template <typename Value, typename Read>
    Value cached(std::map<QString, Entry<Value>>& entries, const QString& path, Read read);

    std::mutex mutex_;
    std::map<QString, Entry<QImage>> skinPieces_;
    std::map<QString, Entry<std::shared_ptr<const SettingsSnapshot>>> iniFiles_;
};

} // namespace mrl
