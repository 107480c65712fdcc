// Reading the album list "mrl.lst": the photos in album order with their captions, shared
// by the viewer's discovery and the editor's load. The file is parsed once per call.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl {

struct AlbumListEntry {
    int section = 0; // the photo section's number in the file
    QString path;    // resolved path of an existing photo file
    QString caption; // "Text" of the section; kAbsentValue when absent
};

// Reads "Path" of sections 0, 1, 2, ... of the album list in `appDir` until the first
// section without one; entries whose photo does not exist are skipped. Empty when the file
// does not exist. Captions are filled only when `withCaptions`. Throws AppError
// (albumListUnreadableText) when the file exists but cannot be read, so that the editor never
// takes it for an empty list.
QList<AlbumListEntry> readAlbumList(const QString& appDir, bool withCaptions);
// The paths of readAlbumList alone, for the viewer's photo list: a long album costs one
// string per photo and nothing more. Empty when the file cannot be read.
QStringList readAlbumPaths(const QString& appDir);

// The message for an album list at `listPath` that exists but cannot be read.
QString albumListUnreadableText(const QString& listPath);

// Resolves one stored "Path" value: a relative value (Windows "\" separators allowed) is
// tried in appDir + "pic/" first, then in appDir; letter case is ignored when the exact
// name does not exist. Absolute and one-character values are used as they stand.
QString resolveAlbumPath(const QString& appDir, const QString& storedValue);

// The existing path that matches `path` ignoring letter case, component by component when
// the exact path does not exist; a component must match exactly one entry. Empty when none.
QString findPathIgnoringCase(const QString& path);

} // namespace mrl
