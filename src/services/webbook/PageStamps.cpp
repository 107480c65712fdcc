/*
 * Turns everything a page is drawn from into a hash that serves as its file name. The constructor
 * hashes the part common to all pages once, and pageStamp starts from that result and adds the two
 * sides. The common part is fixed at construction, so a later change to the skin or settings shows
 * only in a new object.
 */
#include "services/webbook/PageStamps.h"

#include <array>

#include <QCryptographicHash>

#include "platform/AppError.h"
#include "platform/FileStamp.h"
#include "services/album/AlbumListFormat.h"
#include "services/album/AlbumPaths.h"
#include "services/ini/SettingsSnapshot.h"
#include "services/page/PageInputCache.h"
#include "services/page/SkinFiles.h"
#include "services/sysdocs/SysDocs.h"
#include "services/webbook/JpegPageWriter.h"
#include "services/webbook/WebBookFiles.h"

namespace mrl {
namespace {

// Raised whenever the pages' drawing or their files change shape, so that an older book is
// composed again whole.
constexpr int kPageFormatVersion = 1;

// Hashes the file's path, state, size and time, not its contents, so no photo is read in full just
// to name a page.
void addFile(QCryptographicHash& hash, const QString& path) {
    const FileStamp stamp = stampFile(path);
    hash.addData(path.toUtf8());
    hash.addData(QByteArray::number(static_cast<int>(stamp.state)) + ' ' +
                 QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modifiedNs) +
                 '\n');
}

} // namespace

PageStamps::PageStamps(const QString& appDir, const QString& settingsFile,
                       std::shared_ptr<PageInputCache> inputs, const QLocale& locale)
    : appDir_(appDir), inputs_(std::move(inputs)), locale_(locale) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray::number(kPageFormatVersion) + ' ' +
                 QByteArray::number(kWebBookPageSize.width()) + 'x' +
                 QByteArray::number(kWebBookPageSize.height()) + ' ' +
                 QByteArray::number(kWebBookJpegQuality) + ' ' + locale.name().toUtf8() + '\n');
    addFile(hash, settingsFile);
    addFile(hash, appDir + kSkinBackground);
    for (const QString& corner : kSkinCorners)
        addFile(hash, appDir + corner);
    shared_ = hash.result();
}

QString PageStamps::pageStamp(int position, const QString& leftPath,
                              const QString& rightPath) const {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(shared_);
    const auto albumList = inputs_->iniFile(AlbumPaths(appDir_).listFile());
    const std::array<QString, 2> paths = {leftPath, rightPath};
    for (int i = 0; i < 2; ++i) {
        // Written for an empty side too, so the photo's side counts: a left photo alone gives
        // marker, photo, marker, and a right one alone gives marker, marker, photo.
        hash.addData(QByteArrayLiteral("side\n"));
        if (paths[i].isEmpty())
            continue;
        addFile(hash, paths[i]);
        // The date line follows the time zone as well as the file's time.
        QString date;
        try {
            date =
                SysDocs::FormatFileDateTime(paths[i], QStringLiteral("d MMMM yyyy"),
                                            QStringLiteral("  "), QStringLiteral("HH:mm"), locale_);
        } catch (const AppError&) {
            date = QStringLiteral("\x01"); // no date: the page fails, and is tried again
        }
        QString caption;
        // Captions go by list position: for position 4 the left photo takes caption 4 and the
        // right one caption 5.
        const bool found = readAlbumCaption(*albumList, position + i, caption);
        // The sign keeps an empty caption that was found ("+") apart from a missing one ("-").
        hash.addData((date + QLatin1Char('\n') +
                      (found ? QStringLiteral("+") : QStringLiteral("-")) + caption +
                      QLatin1Char('\n'))
                         .toUtf8());
    }
    // Keeps 24 of SHA-1's 40 hex digits. removeUnusedPages matches exactly 24 lowercase digits, so
    // another length here would leave old images uncollected.
    return QString::fromLatin1(hash.result().toHex().left(24));
}

} // namespace mrl
