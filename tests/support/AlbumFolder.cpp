/*
 * Gives tests a temporary album directory and points the program-file path into it for the
 * object's lifetime. The constructor sets that path and the destructor sets it to empty, so one
 * AlbumFolder should end before another begins. Files, pictures and skin are written below the
 * directory on request, and a failed write ends the test run through qFatal. The remaining helpers
 * switch a root process to an ordinary user and back, so permission checks can be exercised.
 */
#include "support/AlbumFolder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "platform/ProgramFile.h"

namespace mrl::test {

// QTemporaryDir creates its directory for the owner alone; the group gets no write access here,
// but others do.
AlbumFolder::AlbumFolder() {
    // Ordinary users (the unprivileged test guard among them) must reach the files.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther | QFileDevice::ExeOther |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    setProgramFilePathForTesting(path() + QStringLiteral("mrl.bin"));
}

AlbumFolder::~AlbumFolder() {
    setProgramFilePathForTesting(QString());
}

QString AlbumFolder::path() const {
    return dir_.path() + QLatin1Char('/');
}

QString AlbumFolder::write(const QString& relative, const QByteArray& bytes) const {
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    // A mkpath that failed shows up here, because the open then fails.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(target));
    return target;
}

QString AlbumFolder::writePicture(const QString& relative, int width, int height,
                                  const QColor& color) const {
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // Case is ignored, so "a.JPG" is saved as JPEG; every other suffix gets BMP data, even
    // "a.png".
    const QString suffix = QFileInfo(target).suffix().toLower();
    const char* format =
        (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) ? "JPEG" : "BMP";
    if (!image.save(target, format))
        qFatal("cannot write test picture %s", qPrintable(target));
    return target;
}

void AlbumFolder::writeSkin() const {
    writePicture(QStringLiteral("mrl/l.bmp"), 64, 48, QColor(240, 230, 200));
    for (const char* name : {"11", "12", "21", "22"})
        writePicture(QStringLiteral("mrl/%1.bmp").arg(QLatin1String(name)), 8, 8, Qt::darkRed);
}

void AlbumFolder::makeFolder(const QString& relative) const {
    QDir().mkpath(file(relative));
}

QByteArray albumListOf(const QStringList& names) {
    QByteArray bytes;
    // One name "a.jpg" gives "[0]", then "Path=pic\a.jpg", each line ending in CR LF.
    for (int n = 0; n < names.size(); ++n)
        bytes += "[" + QByteArray::number(n) + "]\r\nPath=pic\\" + names[n].toLatin1() + "\r\n";
    return bytes;
}

bool runsAsRoot() {
    return geteuid() == 0;
}

void giveToOrdinaryUser(const QString& path) {
    if (!runsAsRoot())
        return;
    // lchown changes a symbolic link itself, not its target; the one number serves as both user
    // and group id.
    if (lchown(QFile::encodeName(path).constData(), kOrdinaryUserId, kOrdinaryUserId) != 0)
        qFatal("cannot hand %s to an ordinary user", qPrintable(path));
}

AsOrdinaryUser::AsOrdinaryUser() {
    if (!runsAsRoot())
        return;
    // The group goes first: once the effective user is no longer root, setegid could be refused.
    if (setegid(kOrdinaryUserId) != 0 || seteuid(kOrdinaryUserId) != 0)
        qFatal("cannot drop privileges for the test");
    switched_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
    if (!switched_)
        return;
    // The user id returns first, so the group change runs with root's rights again.
    if (seteuid(0) != 0 || setegid(0) != 0)
        qFatal("cannot restore privileges after the test");
}

} // namespace mrl::test
