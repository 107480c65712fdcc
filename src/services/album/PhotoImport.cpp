// Bringing photos into the album's photo folder.
#include "services/album/PhotoImport.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/AppError.h"
#include "platform/FileDescriptor.h"
#include "platform/AtomicReplace.h"
#include "platform/ModificationTime.h"
#include "platform/OpenFolder.h"
#include "services/album/AlbumPaths.h"
#include "services/picture/PictureLoader.h"
#include "services/sysdocs/SysDocs.h"

namespace mrl {

namespace {

// Compares resolved paths, so a link inside the folder that leads elsewhere is not inside. The
// folder itself does not count, and a missing path or folder gives false.
bool isInside(const QString& path, const QString& folder) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && !root.isEmpty() && canonical.startsWith(root + QLatin1Char('/'));
}

// Ends the reading at the header: a photo whose size the reader finds is one it can show.
class HeaderCheck : public PictureRowSink {
public:
    // Returning false tells the reader to stop, so no pixel rows are needed.
    bool begin(QSize) override { return false; }
    bool wantsRow(int) const override { return false; }
    void row(int, const std::uint8_t*) override {}
};

// Nothing when the photo can be read, otherwise the reader's own error text, which importPhotos
// passes on for that photo.
std::optional<QString> unreadableReason(const QString& path) {
    try {
        HeaderCheck check;
        streamPicture(path, check);
        return std::nullopt;
    } catch (const AppError& error) {
        return error.text();
    }
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The photos of the photo folder by size, listed when the first copy needs them; a photo's
// digest is taken once, when another file of its size arrives.
class FolderPhotos {
public:
    explicit FolderPhotos(QString folder) : folder_(std::move(folder)) {}

    // A photo of the folder with exactly these bytes, or empty.
    QString sameAs(const QByteArray& bytes) {
        // Listing waits for the first real copy, so an import of photos that are all in the folder
        // already never walks it.
        if (!indexed_)
            index();
        // Equal bytes imply equal size, so when no photo has this size neither the new bytes nor
        // any file is hashed.
        auto [from, to] = bySize_.equal_range(bytes.size());
        if (from == to)
            return QString();
        const QByteArray digest = digestOf(bytes);
        for (auto it = from; it != to; ++it) {
            Known& known = it->second;
            if (known.digest.isEmpty()) {
                QFile file(known.path);
                // A file that cannot be opened gets "-", which no 32-byte digest can equal. Being
                // non-empty, it also keeps the file from being tried again.
                known.digest =
                    file.open(QIODevice::ReadOnly) ? digestOf(file.readAll()) : QByteArray("-");
            }
            if (known.digest == digest)
                return known.path;
        }
        return QString();
    }
    void add(const QString& path, const QByteArray& bytes) {
        // Lets a later source of the same import match a photo copied just before. Without an
        // index nothing needs noting, as index() would find the file on disk.
        if (indexed_)
            bySize_.emplace(bytes.size(), Known{path, digestOf(bytes)});
    }

private:
    struct Known {
        QString path;
        QByteArray digest; // empty until needed
    };
    void index() {
        indexed_ = true;
        QDirIterator it(folder_, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Leftover temporary files are not photos of the album and must not be offered as a
            // match. Digests stay empty here, so listing reads no file contents.
            if (!it.fileName().startsWith(QLatin1String(kTemporaryPrefix)))
                bySize_.emplace(it.fileInfo().size(), Known{it.filePath(), {}});
        }
    }
    QString folder_;
    bool indexed_ = false;
    // Keyed by size in bytes; several photos may share one size, hence the multimap.
    std::multimap<qint64, Known> bySize_;
};

struct CopyResult {
    QString photo;   // the listed photo on success
    QString failure; // what went wrong otherwise
};

// Reads the source whole, looks for the same bytes in the photo folder, and only then picks a free
// name and writes. Exactly one field of the result is filled.
CopyResult copyOne(const ImportSource& source, const QString& photoFolder, FolderPhotos& folder) {
    QFile input(source.path);
    if (!input.open(QIODevice::ReadOnly))
        return {{},
                QStringLiteral("Не удалось прочитать %1: %2")
                    .arg(QDir::toNativeSeparators(source.path), input.errorString())};
    const QByteArray bytes = input.readAll();
    // A read that fails half-way (a failing card or stick) stops the copy rather than leaving
    // a cut photo in the album.
    if (input.error() != QFileDevice::NoError || bytes.size() != input.size())
        return {{},
                QStringLiteral("Не удалось прочитать %1: %2")
                    .arg(QDir::toNativeSeparators(source.path),
                         input.error() != QFileDevice::NoError
                             ? input.errorString()
                             : QStringLiteral("файл изменился во время чтения"))};
    const QDateTime modified = QFileInfo(source.path).lastModified();
    // The photo that is there already is listed instead of a second copy, and its name and date
    // stay as they are.
    if (const QString same = folder.sameAs(bytes); !same.isEmpty())
        return {same, {}};

    // The target may contain folders, as in "Trip/day1/a.jpg", so they are made before a name is
    // sought.
    const QFileInfo target(photoFolder + QLatin1Char('/') + source.target);
    const QString targetFolder = target.absolutePath();
    if (!QDir().mkpath(targetFolder))
        return {{},
                QStringLiteral("Не удалось создать папку %1: %2")
                    .arg(QDir::toNativeSeparators(targetFolder), fileErrorReason(EACCES))};
    QString name = target.fileName();
    // Numbers start at 2 and are always applied to the first name: "a.jpg", "a (2).jpg", "a
    // (3).jpg". A dangling link does not "exist" for QFileInfo, yet its name is taken, so links
    // are tested too.
    for (int n = 2; QFileInfo::exists(targetFolder + QLatin1Char('/') + name) ||
                    QFileInfo(targetFolder + QLatin1Char('/') + name).isSymLink();
         ++n)
        name = numberedName(target.fileName(), n);
    const QString path = targetFolder + QLatin1Char('/') + name;
    const FileDescriptor dir = openFolderIn(AT_FDCWD, QFile::encodeName(targetFolder));
    // errno is read only when opening the folder failed; replaceFileIn returns its error code
    // directly, with 0 for success.
    const int error =
        dir.get() < 0 ? errno : replaceFileIn(dir.get(), QFile::encodeName(name), bytes);
    if (error != 0)
        return {{},
                QStringLiteral("Не удалось записать %1: %2")
                    .arg(QDir::toNativeSeparators(path), fileErrorReason(error))};
    // The page's date line is the photo's modification time.
    setModificationTime(path, modified.toSecsSinceEpoch());
    folder.add(path, bytes);
    return {path, {}};
}

} // namespace

// Puts the number before the last extension: "a.b.jpg" with 2 becomes "a.b (2).jpg".
QString numberedName(const QString& fileName, int n) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a dot, or with its only dot in front like ".photo", has no extension to keep,
    // so the number goes at the end.
    if (dot <= 0)
        return QStringLiteral("%1 (%2)").arg(fileName).arg(n);
    return QStringLiteral("%1 (%2)%3").arg(fileName.left(dot)).arg(n).arg(fileName.mid(dot));
}

// Turns an errno value into the end of a sentence for the user; the writing of albums uses it too.
// Codes not listed here get the system's own text.
QString fileErrorReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("на диске нет места");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись");
    case EROFS:
        return QStringLiteral("диск защищён от записи");
    case EIO:
        return QStringLiteral("ошибка чтения или записи устройства (не извлечён ли диск?)");
    case ENOENT:
        return QStringLiteral("файл или папка исчезли");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Expands chosen folders into their photos and pairs each with its place under the photo folder.
// An empty target marks a photo that lies there already; a chosen path that does not exist is
// dropped.
QList<ImportSource> photosToImport(const QStringList& chosen, const QString& photoFolder) {
    QList<ImportSource> sources;
    for (const QString& path : chosen) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QString root = QDir(info.absoluteFilePath()).absolutePath();
            const QString base = QDir(root).dirName();
            QStringList photos;
            SysDocs::FindFiles(photos, root, AlbumPaths::kPhotoMasks, true);
            for (const QString& photo : photos) {
                // Cuts the chosen folder and the slash after it: for "/media/Trip" the photo
                // "/media/Trip/day1/a.jpg" leaves "day1/a.jpg", and its target becomes
                // "Trip/day1/a.jpg".
                const QString inside = photo.mid(root.size() + 1);
                sources.append({photo, isInside(photo, photoFolder)
                                           ? QString()
                                           : base + QLatin1Char('/') + inside});
            }
        } else if (info.exists()) {
            sources.append({info.absoluteFilePath(),
                            isInside(path, photoFolder) ? QString() : info.fileName()});
        }
    }
    return sources;
}

// An unreadable photo is noted and passed over, while a failed copy ends the import. In both that
// case and a cancel, the photos copied so far stay and are returned in the outcome.
ImportOutcome importPhotos(const QList<ImportSource>& sources, const QString& photoFolder,
                           const std::function<bool(int done)>& keepGoing) {
    ImportOutcome outcome;
    FolderPhotos folder(photoFolder);
    for (int done = 0; done < sources.size(); ++done) {
        if (!keepGoing(done)) {
            outcome.cancelled = true;
            return outcome;
        }
        const ImportSource& source = sources[done];
        // Checked before copying, so a file the program cannot show never enters the photo folder.
        if (const std::optional<QString> reason = unreadableReason(source.path)) {
            outcome.unreadable.append({source.path, *reason});
            continue;
        }
        if (source.target.isEmpty()) { // already in the photo folder
            outcome.photos.append(source.path);
            continue;
        }
        const CopyResult copied = copyOne(source, photoFolder, folder);
        if (!copied.failure.isEmpty()) {
            outcome.failure = copied.failure;
            return outcome;
        }
        outcome.photos.append(copied.photo);
    }
    keepGoing(int(sources.size()));
    return outcome;
}

} // namespace mrl
