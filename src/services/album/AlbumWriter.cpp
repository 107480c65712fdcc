// Writing an album to another folder.
#include "services/album/AlbumWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/AtomicReplace.h"
#include "platform/FileDescriptor.h"
#include "services/album/AlbumFonts.h"
#include "services/album/AlbumPaths.h"
#include "services/album/PhotoImport.h"

namespace mrl {

namespace {

// Names that are absent from the album folder are simply skipped by addFile, so an album without,
// say, an icon still gives a valid list.
const QStringList kTopFiles = {QStringLiteral("mrl.bin"),    QStringLiteral("mrl.lst"),
                               QStringLiteral("mrl.ini"),    QStringLiteral("Autorun.inf"),
                               QStringLiteral("autorun.sh"), QStringLiteral("icon.ico")};
const QStringList kNewAlbumTopFiles = {QStringLiteral("mrl.bin"), QStringLiteral("icon.ico")};
const QStringList kNewAlbumFolders = {QStringLiteral("mrl-runtime"), QStringLiteral("mrl")};
// Built from kNewAlbumFolders, so it must stay below it: objects of one source file are
// initialised in the order of their definition.
const QStringList kFolders = kNewAlbumFolders + QStringList{kAlbumFontFolderName};

// These values are compared with the f_type that statfs reports for the target folder.
constexpr long kFatMagic = 0x4d44;
constexpr long kExfatMagic = 0x2011BAB0;
constexpr long kFuseMagic = 0x65735546; // a FAT image mounted through FUSE
// The largest size FAT32 can record, 2^32 - 1 bytes. A file of exactly this size still passes the
// check in whyNotWritable, one byte more does not.
constexpr qint64 kFat32MaxFile = 4294967295LL;

// Appends the file with its present size and execute bit, unless it is missing, is no regular file
// or is listed already. `seen` is shared by all calls that build one list, so a photo that also
// lies in a copied folder is written and counted once.
void addFile(QList<AlbumFile>& files, std::set<QString>& seen, const QString& appDir,
             const QString& relative) {
    const QFileInfo info(appDir + relative);
    // The order of the two tests matters: only names that are really files enter `seen`.
    if (!info.isFile() || !seen.insert(relative).second)
        return;
    files.append({relative, info.size(), info.isExecutable()});
}

// Lists the folder's files at any depth, hidden ones included, and hands them to addFile. A
// missing folder yields nothing.
void addFolder(QList<AlbumFile>& files, std::set<QString>& seen, const QString& appDir,
               const QString& folder) {
    QDirIterator it(appDir + folder, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    QStringList found;
    while (it.hasNext())
        found.append(QDir(appDir).relativeFilePath(it.next()));
    found.sort(); // the same order on every run
    for (const QString& relative : found)
        addFile(files, seen, appDir, relative);
}

// The absolute path with symbolic links resolved, or an empty string when the path does not exist.
// Callers use the empty result as their test for a missing file or folder.
QString canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

// A plain text comparison, so both paths should come from canonical(). The added slash keeps
// siblings apart: "/a/album2" starts with "/a/album" but not with "/a/album/".
bool isSameOrInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The open folder `relative` below the open `root`, made where missing (each made folder is
// added to `made`); never through a symbolic link. -1 with errno set on failure.
int openFolderPath(int root, const QString& relative, QStringList& made) {
    // Works on a duplicate, since `current` closes what it holds at each step and the caller's
    // root must stay open.
    FileDescriptor current(::dup(root));
    QString walked;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray name = QFile::encodeName(part);
        walked += (walked.isEmpty() ? QString() : QStringLiteral("/")) + part;
        // A failure is not examined here, as the folder usually exists already. If the name is
        // unusable for another reason, the openat below fails and reports it.
        if (::mkdirat(current.get(), name.constData(), 0777) == 0)
            made.append(walked);
        // O_NOFOLLOW refuses a symbolic link at this step, so the copy cannot be led out of the
        // target folder. The caller recognises the case by ELOOP or ENOTDIR.
        FileDescriptor next(::openat(current.get(), name.constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0)
            return -1;
        current = std::move(next);
    }
    return current.release();
}

// Both times, as cp --preserve=timestamps sets them: a FAT stick mounted through FUSE
// (fusefat) ignores a modification time set alone.
void copyFileTimes(const QString& source, const QString& target) {
    struct stat from {};
    if (::stat(QFile::encodeName(source).constData(), &from) != 0)
        return;
    // utimensat expects the access time first and the modification time second.
    const struct timespec times[2] = {from.st_atim, from.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Gives an empty array when the file cannot be opened, so callers detect failure by comparing the
// size or the digest.
QByteArray readFile(const QString& path, bool dropCache = false) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // The kernel drops only pages that are already written out, so this has an effect only after
    // the file was flushed. Offset 0 with length 0 covers the whole file.
    if (dropCache) // read what the device holds, not what the cache still has
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    return file.readAll();
}

} // namespace

// The order of the list is the order of writing: top files, then folders, then photos.
QList<AlbumFile> albumFilesToWrite(const QString& appDir, const QStringList& photos) {
    QList<AlbumFile> files;
    std::set<QString> seen;
    for (const QString& name : kTopFiles)
        addFile(files, seen, appDir, name);
    for (const QString& folder : kFolders)
        addFolder(files, seen, appDir, folder);
    const QString root = canonical(appDir);
    for (const QString& photo : photos) {
        const QString path = QFileInfo(photo).absoluteFilePath();
        const QString real = canonical(path);
        // A photo counts as the album's own by its resolved location, so one that is missing, or
        // is a link to somewhere outside the album, is left out.
        if (!real.isEmpty() && isSameOrInside(real, root))
            addFile(files, seen, appDir, QDir(appDir).relativeFilePath(path));
    }
    return files;
}

QList<AlbumFile> newAlbumFiles(const QString& appDir) {
    QList<AlbumFile> files;
    std::set<QString> seen;
    for (const QString& name : kNewAlbumTopFiles)
        addFile(files, seen, appDir, name);
    for (const QString& folder : kNewAlbumFolders)
        addFolder(files, seen, appDir, folder);
    return files;
}

qint64 totalSize(const QList<AlbumFile>& files) {
    qint64 total = 0;
    for (const AlbumFile& file : files)
        total += file.size;
    return total;
}

// Counts 1048576 bytes to the megabyte and uses the Russian decimal comma: 1572864 bytes give "1,5
// МБ".
QString megabytes(qint64 bytes) {
    return QStringLiteral("%1 МБ").arg(
        QLocale(QLocale::Russian).toString(bytes / 1048576.0, 'f', 1));
}

// Expects a single path component. A whole relative path must be split at "/" first, as
// whyNotWritable does, or a folder name ending with a dot would go unnoticed.
bool isForbiddenOnFat(const QString& name) {
    static const QString kForbidden = QStringLiteral(":*?\"<>|\\");
    for (const QChar c : name) {
        // Control characters, codes below 0x20, are refused as well.
        if (kForbidden.contains(c) || c.unicode() < 0x20)
            return true;
    }
    return name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '));
}

// The checks run from the general to the particular and the first obstacle found is the one
// reported. Nothing is written here.
QString whyNotWritable(const QList<AlbumFile>& files, const QString& sourceDir,
                       const QString& targetDir) {
    // Resolved first, so that a link leading back into the album is recognised as the album's own
    // folder.
    const QString target = canonical(targetDir);
    if (target.isEmpty())
        return QStringLiteral("Папки %1 нет.").arg(native(targetDir));
    if (isSameOrInside(target, canonical(sourceDir)))
        return QStringLiteral("Альбом нельзя записать в его собственную папку %1: выберите "
                              "другую папку или флешку.")
            .arg(native(targetDir));
    struct statfs system {};
    struct statvfs room {};
    if (::statfs(QFile::encodeName(target).constData(), &system) != 0 ||
        ::statvfs(QFile::encodeName(target).constData(), &room) != 0)
        return QStringLiteral("Папку %1 прочитать не удалось.").arg(native(targetDir));
    const long magic = long(system.f_type);
    // Every FUSE mount is treated as FAT here, because the type number does not tell which file
    // system lies behind it. The stricter name and size rules therefore apply to all of them.
    const bool fat = magic == kFatMagic || magic == kFuseMagic;
    if (fat || magic == kExfatMagic) {
        QStringList bad;
        for (const AlbumFile& file : files) {
            for (const QString& part : file.relative.split(QLatin1Char('/'))) {
                if (isForbiddenOnFat(part)) {
                    bad.append(native(file.relative));
                    // One bad component is enough; going on would list the same file twice.
                    break;
                }
            }
        }
        // All offending files are gathered before answering, so they can be renamed in one go, but
        // the message names at most 20 to stay readable.
        if (!bad.isEmpty())
            return QStringLiteral("На флешке (FAT или exFAT) нельзя записать файлы, в именах "
                                  "которых есть знаки : * ? \" < > | \\ или которые "
                                  "кончаются точкой или пробелом. Переименуйте их:\n%1")
                .arg(bad.mid(0, 20).join(QLatin1Char('\n')));
    }
    // exFAT is left out on purpose, since its files may be larger than 4 GB.
    if (fat) {
        for (const AlbumFile& file : files) {
            if (file.size > kFat32MaxFile)
                return QStringLiteral("Файл %1 больше 4 ГБ: на флешку с файловой системой "
                                      "FAT32 его не записать.")
                    .arg(native(file.relative));
        }
    }
    // What is replaced frees its room; each file may take up to one more block.
    qint64 needed = 0;
    const qint64 block = qMax<qint64>(room.f_frsize, 512);
    for (const AlbumFile& file : files) {
        const QFileInfo existing(target + QLatin1Char('/') + file.relative);
        const qint64 replaced = existing.isFile() ? existing.size() : 0;
        // With 4096-byte blocks, a 10000-byte file replacing one of 3000 needs 10000 + 4096 - 3000
        // = 11096 bytes. A much smaller replacement would come out negative and counts as 0, so
        // its gain is not lent to other files.
        needed += qMax<qint64>(0, file.size + block - replaced);
    }
    // Some FUSE file systems report no size at all: the copy itself then says when it is full.
    const qint64 free = qint64(room.f_bavail) * qint64(room.f_frsize);
    if (room.f_blocks > 0 && needed > free)
        return QStringLiteral("Не хватает места: нужно %1, свободно %2.")
            .arg(megabytes(needed), megabytes(free));
    return QString();
}

// Works file by file: open or make the folder, read the source whole, replace the target, note its
// digest and copy its times. Flushing and comparing follow once all files are written.
WriteOutcome writeAlbumFiles(const QList<AlbumFile>& files, const QString& sourceDir,
                             const QString& targetDir,
                             const std::function<bool(qint64 bytesDone)>& keepGoing) {
    WriteOutcome outcome;
    // Files and folders are made and undone relative to this descriptor, so it has to stay open
    // until the end.
    const FileDescriptor root(
        ::open(QFile::encodeName(targetDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) {
        outcome.failure = QStringLiteral("Папку %1 открыть не удалось: %2")
                              .arg(native(targetDir), fileErrorReason(errno));
        return outcome;
    }
    QStringList madeFolders;
    // Only files that had no predecessor at the target are listed, so undo never deletes a name
    // that was there before.
    QStringList madeFiles;
    // Keeps each folder open after its first use: later files of the folder reuse the descriptor,
    // and the flush at the end needs it again.
    std::map<QString, FileDescriptor> folders; // relative folder -> open folder
    // Files go first, then folders from the last made to the first, because a folder can be
    // removed only when empty and a parent is always made before its child. Files that were
    // replaced keep their new content.
    const auto undo = [&] {
        for (const QString& file : madeFiles)
            ::unlinkat(root.get(), QFile::encodeName(file).constData(), 0);
        for (qsizetype n = madeFolders.size() - 1; n >= 0; --n)
            ::unlinkat(root.get(), QFile::encodeName(madeFolders[n]).constData(), AT_REMOVEDIR);
    };
    qint64 done = 0;
    QList<QByteArray> digests; // of what was read from the album, to check the copy against
    for (const AlbumFile& file : files) {
        if (!keepGoing(done)) {
            undo();
            outcome.cancelled = true;
            return outcome;
        }
        // QFileInfo gives "." as the path of a top-level file; the empty string stands for the
        // target folder itself in the map.
        const QString folder = QFileInfo(file.relative).path() == QStringLiteral(".")
                                   ? QString()
                                   : QFileInfo(file.relative).path();
        auto it = folders.find(folder);
        if (it == folders.end()) {
            // The map entry closes its descriptor on destruction, so it gets a duplicate of root
            // rather than root itself.
            const int fd = folder.isEmpty() ? ::dup(root.get())
                                            : openFolderPath(root.get(), folder, madeFolders);
            if (fd < 0) {
                // Saved before undo runs, whose system calls may overwrite errno.
                const int error = errno;
                undo();
                outcome.failure =
                    error == ELOOP || error == ENOTDIR
                        ? QStringLiteral("В папке %1 на месте папки %2 ссылка или файл: "
                                         "запись остановлена.")
                              .arg(native(targetDir), native(folder))
                        : QStringLiteral("Папку %1 создать не удалось: %2")
                              .arg(native(targetDir + folder), fileErrorReason(error));
                return outcome;
            }
            it = folders.emplace(folder, FileDescriptor(fd)).first;
        }
        const QString source = file.source.isEmpty() ? sourceDir + file.relative : file.source;
        const QByteArray bytes = readFile(source);
        // Catches a failed read and also a source that grew or shrank since the list was made, for
        // which the room check no longer holds.
        if (bytes.size() != file.size) {
            undo();
            outcome.failure = QStringLiteral("Не удалось прочитать %1.").arg(native(source));
            return outcome;
        }
        const QByteArray name = QFile::encodeName(QFileInfo(file.relative).fileName());
        struct stat before {};
        // Looks at the name itself and not at a link's destination: even a dangling link counts as
        // existing, so undo leaves that name alone.
        const bool existed =
            ::fstatat(it->second.get(), name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0;
        AtomicReplaceOptions options;
        options.newFileMode = file.executable ? 0777 : 0666;
        if (const int error = replaceFileIn(it->second.get(), name, bytes, options); error != 0) {
            undo();
            outcome.failure = QStringLiteral("Не удалось записать %1: %2")
                                  .arg(native(targetDir + file.relative), fileErrorReason(error));
            return outcome;
        }
        if (!existed)
            madeFiles.append(file.relative);
        // Appended once per file in list order, so digests[n] belongs to files[n] in the
        // comparison below.
        digests.append(digestOf(bytes));
        // A photo's date line is its modification time.
        copyFileTimes(source, targetDir + file.relative);
        done += file.size;
    }
    // Each file reached the device before it took its name; the folders that name them
    // follow, and then each file is read back from the device.
    for (auto& [relative, fd] : folders)
        ::fsync(fd.get());
    ::fsync(root.get());
    // Must come after the flush, since pages not yet written out would stay in the cache and the
    // comparison would read memory instead of the device.
    for (qsizetype n = 0; n < files.size(); ++n) {
        const AlbumFile& file = files[n];
        if (digestOf(readFile(targetDir + file.relative, true)) != digests[n]) {
            outcome.failure = QStringLiteral("Проверка записанного не прошла: файл %1 отличается "
                                             "от исходного. Флешка может быть неисправна.")
                                  .arg(native(targetDir + file.relative));
            return outcome;
        }
    }
    keepGoing(done);
    return outcome;
}

} // namespace mrl
