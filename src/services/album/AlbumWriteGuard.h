// What keeps an album from being changed by mistake or in vain: whether the album list on disk
// is still the one the editor loaded (a save never writes over a list that someone else
// changed, made or removed meanwhile), a vanished album folder, and a read-only one.
#pragma once

#include <QString>

#include "platform/FileStamp.h"
#include "platform/WriteAccess.h"

namespace mrl {

enum class ListChange {
    None,     // the same file, unchanged (or still missing)
    Changed,  // rewritten, replaced, or could not be looked at
    Appeared, // missing when loaded, there now
    Vanished, // there when loaded, missing now
};

ListChange listChangeSince(const FileStamp& loaded, const FileStamp& now);

// The question asked before such a list is replaced, naming the file.
QString listChangeQuestion(ListChange change, const QString& listFile);

// The message for an album whose folder is no longer where the program was started from.
QString albumFolderGoneText(const QString& albumFolder);
// The same for the viewer, whose pages come back once the folder is there again.
QString albumFolderGoneForPagesText(const QString& albumFolder);

// Why an album that is not on a disc cannot be edited, for a folder that is not writable.
QString readOnlyAlbumText(const QString& albumFolder, FolderWriteState state);

} // namespace mrl
