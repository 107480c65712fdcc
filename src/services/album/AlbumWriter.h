// Writing an album to another folder (a stick, a disc image, a new album): the files it is
// made of, the checks made before anything is copied (room, file system limits, names, the
// album itself as target), and the copy with its cancel, flush and read-back.
#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace mrl {

// One file of the album, relative to the album folder ("/"-separated).
struct AlbumFile {
    QString relative;
    qint64 size = 0;
    bool executable = false;
    // Where the file is read from when it is not the album's own (a face of the system's
    // fonts the album carries); empty for files of the album folder.
    QString source;
};

// What a given-away album is made of, from the album folder `appDir` (ending with "/"): the
// program file and its runtime folder, the skin, the photos of `photos` that lie inside the
// album folder, the album list and settings, the autorun files and the icon, as far as they
// exist. Symbolic links inside the album are followed (the copy holds the files).
QList<AlbumFile> albumFilesToWrite(const QString& appDir, const QStringList& photos);
// The parts of a new, empty album: program file, runtime folder, skin and icon.
QList<AlbumFile> newAlbumFiles(const QString& appDir);

qint64 totalSize(const QList<AlbumFile>& files);

// Why `files` cannot be written from `sourceDir` into `targetDir`, in Russian, or empty when
// they can: the target inside the album (or the album inside the target), a symbolic link on
// the way, too little free room (counting what the copy replaces), and on FAT and exFAT file
// systems a file over 4 GB (FAT32 only) or a name those systems forbid.
QString whyNotWritable(const QList<AlbumFile>& files, const QString& sourceDir,
                       const QString& targetDir);

// True when the name holds a character FAT and exFAT forbid, or ends with a dot or a blank.
bool isForbiddenOnFat(const QString& name);

struct WriteOutcome {
    QString failure; // in Russian, naming the file; empty on success and on cancel
    bool cancelled = false;
};

// Copies `files` from `sourceDir` to `targetDir` (both ending with "/"). Each file takes its
// name only once complete (an existing one is replaced in one step); files of the target
// the album does not name stay. `keepGoing(bytesDone)` is asked before each file and after
// the last one; when it returns false, the files and folders this copy created are removed
// again. At the end files and folders are flushed to the device and read back and compared.
WriteOutcome writeAlbumFiles(const QList<AlbumFile>& files, const QString& sourceDir,
                             const QString& targetDir,
                             const std::function<bool(qint64 bytesDone)>& keepGoing);

// "12,3 МБ"
QString megabytes(qint64 bytes);

} // namespace mrl
