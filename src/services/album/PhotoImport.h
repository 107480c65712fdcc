// Copying photos from anywhere into an album's photo folder: folders keep their name as a
// sub-folder, copies keep their bytes and modification time, a taken name gets a free one,
// and a photo already in the folder is only listed.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl {

// One photo to bring in: where it is, and its place below the photo folder ("/"-separated).
struct ImportSource {
    QString path;
    QString target;
};

// The photos among `chosen` files and folders, in the order chosen (a folder's photos in the
// album's own order, sub-folders first). A folder's photos go below a sub-folder of its name;
// a chosen file goes straight into the photo folder. Folders contribute only the photos that
// match the album's photo masks; a chosen file is taken whatever its name, and is checked at
// the copy. Paths that already lie inside `photoFolder` are kept where they are.
QList<ImportSource> photosToImport(const QStringList& chosen, const QString& photoFolder);

// A photo that was not copied, and why, in Russian.
struct SkippedPhoto {
    QString path;
    QString reason;
};

struct ImportOutcome {
    // The photos of the album folder to list, in the order of the sources: copies, photos that
    // were there already, and photos of the folder that were chosen.
    QStringList photos;
    // Photos the program cannot read (not copied).
    QList<SkippedPhoto> unreadable;
    // Set when a copy failed and the import stopped there: the file and the reason.
    QString failure;
    bool cancelled = false;
};

// Copies `sources` into `photoFolder`. Each copy is written under a temporary name that takes
// the final one only once complete, so a failure or a cancel leaves no partial photo.
// `keepGoing(done)` is called before each photo with the number handled so far and after the
// last one; the import stops when it returns false. Never throws.
ImportOutcome importPhotos(const QList<ImportSource>& sources, const QString& photoFolder,
                           const std::function<bool(int done)>& keepGoing);

// "name (2).jpg" for "name.jpg" and n = 2; the extension is what follows the last ".".
QString numberedName(const QString& fileName, int n);

// The reason for a failed write or read with errno `error`, in Russian.
QString fileErrorReason(int error);

} // namespace mrl
