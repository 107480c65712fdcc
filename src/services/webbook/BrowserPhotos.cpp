// JPEG stand-ins for the photos browsers cannot show.
#include "services/webbook/BrowserPhotos.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/FileStatus.h"
#include "services/ini/AtomicFile.h"
#include "services/picture/PictureKind.h"
#include "services/picture/PictureLoader.h"
#include "services/webbook/JpegPageWriter.h"

namespace mrl {

// Every kind except Heif is taken as one that browsers show themselves.
bool browsersShow(const QString& photoPath) {
    return pictureKindOf(photoPath) != PictureKind::Heif;
}

QString browserPhotoFileName(const QString& photoPath) {
    FileStatus status;
    const bool known = statusAt(photoPath, status) == 0;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(photoPath.toUtf8());
    // The separators keep the numbers apart: size 12 with second 3 must not hash like size 1 with
    // second 23.
    if (known)
        hash.addData(QByteArray::number(qint64(status.size)) + '/' +
                     QByteArray::number(qint64(status.modifiedSeconds)) + '.' +
                     QByteArray::number(qint64(status.modifiedNanoseconds)));
    // The length and the lower-case hex digits must agree with the pattern in
    // removeUnusedBrowserPhotos().
    return QString::fromLatin1(hash.result().toHex().left(24)) + QStringLiteral(".jpg");
}

void makeBrowserPhoto(const QString& photoPath, const QString& folder, const QString& fileName) {
    const QString target = folder + QLatin1Char('/') + fileName;
    // An existing file is taken as finished and is never rewritten, so it must be written
    // atomically below: a partial one would stay.
    if (QFileInfo(target).isFile())
        return;
    QImage photo = loadPicture(photoPath);
    if (std::max(photo.width(), photo.height()) > kBrowserPhotoLongestSide)
        photo = photo.scaled(kBrowserPhotoLongestSide, kBrowserPhotoLongestSide,
                             Qt::KeepAspectRatio, Qt::SmoothTransformation);
    replaceFileAtomically(target, encodePageJpeg(photo.convertToFormat(QImage::Format_RGB32)));
}

void removeUnusedBrowserPhotos(const QString& folder, const std::set<QString>& used) {
    // Only names of the form browserPhotoFileName() gives are candidates for removal; other files
    // in the folder stay.
    static const QRegularExpression standInName(QStringLiteral("^[0-9a-f]{24}\\.jpg$"));
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (standInName.match(name).hasMatch() && used.count(name) == 0)
            QFile::remove(folder + QLatin1Char('/') + name);
}

} // namespace mrl
