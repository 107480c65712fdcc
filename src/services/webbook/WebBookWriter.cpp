// The book is written in this order: page images under names made from their inputs (new
// names, so no page the current book shows is touched), then the script, the style and the
// album's data, each replaced in one step, then index.html. Only then are page images no page
// names any more removed. A cancelled or failed writing leaves the previous book whole.
#include "services/webbook/WebBookWriter.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/AppError.h"
#include "platform/AtomicReplace.h"
#include "platform/DiscFileSystem.h"
#include "platform/WriteAccess.h"
#include "services/album/AlbumList.h"
#include "services/album/AlbumPaths.h"
#include "services/album/AlbumSize.h"
#include "services/page/PageComposer.h"
#include "services/page/PageInputCache.h"
#include "services/page/SkinFiles.h"
#include "services/sysdocs/SysDocs.h"
#include "services/webbook/JpegPageWriter.h"
#include "services/webbook/PageStamps.h"
#include "services/webbook/BrowserPhotos.h"
#include "services/webbook/WebBookData.h"
#include "services/webbook/WebBookFiles.h"
#include "services/work/BackgroundWork.h"

namespace mrl {
namespace {

const QString kPlaceholderName = QStringLiteral("empty.bmp");

// A file of the book that cannot be written: ends the writing, unlike a photo that cannot be
// read, which spoils only its page.
class BookWriteError : public AppError {
public:
    using AppError::AppError;
};

BookWriteError unableToWrite(const QString& path, int error) {
    return BookWriteError(
        QStringLiteral("Не удалось записать файл веб-альбома %1: %2")
            .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    const int error = replaceFileAt(path, bytes);
    if (error != 0)
        throw unableToWrite(path, error);
}

// A file of the book that is the same in every album: written only when it differs.
void writeUnlessSame(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    if (QFileInfo(path).isFile() && existing.open(QIODevice::ReadOnly) &&
        existing.size() == bytes.size() && existing.readAll() == bytes)
        return;
    writeFile(path, bytes);
}

QByteArray resource(const QString& name) {
    QFile file(QStringLiteral(":/webbook/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("В программе нет файла веб-альбома %1.").arg(name));
    return file.readAll();
}

void makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        throw unableToWrite(path, errno != 0 ? errno : EACCES);
}

bool isPlaceholder(const QString& path) {
    return SysDocs::LowerCaseRu(QFileInfo(path).fileName()) == kPlaceholderName;
}

QString pageFailure(int pageNumber, const QStringList& photos, const QString& reason) {
    QStringList names;
    for (const QString& photo : photos)
        names << QDir::toNativeSeparators(photo);
    return QStringLiteral("Страница %1 веб-альбома не получилась (%2): %3")
        .arg(QString::number(pageNumber), names.join(QStringLiteral(", ")), reason);
}

// Two pages are made at a time, each with a composer of its own in the background: while
// one page is drawn, compressed and written, the other's photos are decoded, so both cores
// stay busy. Pages are settled in page order.
class PagePipeline {
public:
    // Told of each page once made: its index and why it failed, empty when it was made.
    using Settled = std::function<void(int pageIndex, const QString& failure)>;

    PagePipeline(const std::shared_ptr<PageInputCache>& inputs, Settled settled)
        : settled_(std::move(settled)) {
        for (Slot& slot : slots_)
            slot.composer = std::make_unique<PageComposer>(inputs);
    }

    // Starts making the page: composed at every ratio, its images written to `files`. A file
    // that cannot be written (BookWriteError) surfaces here, for an earlier page, or in finish().
    void make(int pageIndex, const PageRequest& request, const std::vector<double>& ratios,
              const std::vector<QString>& files, const QStringList& photos) {
        Slot& slot = slots_[turn_];
        settle(slot);
        slot.pageIndex = pageIndex;
        slot.job = runJoined([composer = slot.composer.get(), request, ratios, files, photos,
                              pageIndex]() -> QString {
            try {
                composer->composeAtRatios(request, ratios, [&](const QImage& page, int variant) {
                    writeFile(files[static_cast<std::size_t>(variant)],
                              encodePageJpeg(page, variant == 0 ? ChromaDetail::Full
                                                                : ChromaDetail::Half));
                });
                return QString();
            } catch (const BookWriteError&) {
                throw;
            } catch (const AppError& error) {
                return pageFailure(pageIndex + 1, photos, error.text());
            }
        });
        turn_ = 1 - turn_;
    }

    void finish() {
        settle(slots_[turn_]); // the older page first
        settle(slots_[1 - turn_]);
    }

private:
    struct Slot {
        std::unique_ptr<PageComposer> composer;
        JoinedWork<QString> job; // waited for before its composer goes
        int pageIndex = 0;
    };

    void settle(Slot& slot) {
        if (!slot.job.valid())
            return;
        const QString failure = slot.job.get();
        settled_(slot.pageIndex, failure);
    }

    Settled settled_;
    std::array<Slot, 2> slots_;
    int turn_ = 0;
};

// Removes page images that no page of the book names, and nothing else.
void removeUnusedPages(const QString& pagesFolder, const std::set<QString>& used) {
    static const QRegularExpression pageName(QStringLiteral("^[0-9a-f]{24}(@2x)?\\.jpg$"));
    const QStringList entries = QDir(pagesFolder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : entries)
        if (pageName.match(name).hasMatch() && used.count(name) == 0)
            QFile::remove(pagesFolder + QLatin1Char('/') + name);
}

} // namespace

bool webBookCanBeWritten(const QString& appDir) {
    return mayWrite(appDir) && !isOnOpticalDisc(appDir) && skinIsComplete(appDir);
}

QStringList albumPhotosInOrder(const QString& appDir) {
    QStringList found = readAlbumPaths(appDir);
    if (found.isEmpty())
        SysDocs::FindFiles(found, AlbumPaths(appDir).photoFolder(), AlbumPaths::kPhotoMasks, true);
    return found;
}

WebBookResult writeWebBook(const QString& appDir, const QString& settingsFile,
                           const QLocale& locale, const WebBookProgress& progress) {
    WebBookResult result;
    if (!mayWrite(appDir) || isOnOpticalDisc(appDir)) {
        result.readOnly = true;
        return result;
    }
    if (!skinIsComplete(appDir)) {
        result.skinMissing = true; // the program shows no page either
        return result;
    }
    const QString bookFolder = appDir + kWebBookFolderName;
    const QString pagesFolder = bookFolder + QLatin1Char('/') + kWebBookPagesFolderName;
    makeFolder(pagesFolder);

    const QStringList photos = albumPhotosInOrder(appDir);
    // A photo that browsers cannot show is enlarged from a JPEG made from it; one that cannot
    // be read keeps its own name, and its page says what went wrong.
    const QString photosFolder = bookFolder + QLatin1Char('/') + kWebBookPhotosFolderName;
    std::set<QString> standIns;
    const auto enlargedPhotoUrl = [&](const QString& photo) {
        if (browsersShow(photo) || isPlaceholder(photo))
            return albumRelativeUrl(appDir, photo);
        const QString name = browserPhotoFileName(photo);
        try {
            makeFolder(photosFolder);
            makeBrowserPhoto(photo, photosFolder, name);
        } catch (const AppError&) {
            return albumRelativeUrl(appDir, photo);
        }
        standIns.insert(name);
        return kWebBookFolderName + QLatin1Char('/') + kWebBookPhotosFolderName + QLatin1Char('/') +
               name;
    };
    auto inputs = std::make_shared<PageInputCache>();
    const PageStamps stamps(appDir, settingsFile, inputs, locale);
    const std::vector<double> ratios(std::begin(kWebBookRatios), std::end(kWebBookRatios));

    WebBookData data;
    data.pageWidth = kWebBookPageSize.width();
    data.pageHeight = kWebBookPageSize.height();
    data.toolBarHeight = kWebBookToolBarHeight;
    data.photoCount = static_cast<int>(photos.size());
    data.sizeText = formatAlbumSize(totalFileBytes(photos), locale);
    result.pages = (data.photoCount + 1) / 2;
    int pagesDone = 0;
    const auto pageDone = [&] {
        if (progress.pageDone)
            progress.pageDone(++pagesDone, result.pages);
    };
    PagePipeline pipeline(inputs, [&](int pageIndex, const QString& failure) {
        if (failure.isEmpty()) {
            ++result.composed;
        } else {
            data.pages[pageIndex].error = failure;
            result.failedPages << failure;
        }
        pageDone();
    });

    for (int position = 0; position < photos.size(); position += 2) {
        if (progress.cancelled && progress.cancelled()) {
            result.cancelled = true;
            return result;
        }
        const QString left = photos.value(position);
        const QString right = position + 1 < photos.size() ? photos.value(position + 1) : QString();
        const QStringList sides = right.isEmpty() ? QStringList{left} : QStringList{left, right};
        WebBookPage page;
        for (const QString& photo : sides)
            page.photos.append({enlargedPhotoUrl(photo), isPlaceholder(photo)});

        const QString stamp = stamps.pageStamp(position, left, right);
        const std::vector<QString> names = {webBookPageFileName(stamp, 0),
                                            webBookPageFileName(stamp, 1)};
        const QString relative =
            kWebBookFolderName + QLatin1Char('/') + kWebBookPagesFolderName + QLatin1Char('/');
        page.image = relative + names[0];
        page.image2x = relative + names[1];
        const std::vector<QString> files = {pagesFolder + QLatin1Char('/') + names[0],
                                            pagesFolder + QLatin1Char('/') + names[1]};
        const bool present = QFileInfo(files[0]).isFile() && QFileInfo(files[1]).isFile();
        data.pages.append(page);
        if (present) {
            pageDone();
            continue;
        }
        PageRequest request;
        request.appDir = appDir;
        request.settingsFile = settingsFile;
        request.size = kWebBookPageSize;
        request.leftPath = left;
        request.rightPath = right;
        request.currentPage = position;
        request.locale = locale;
        pipeline.make(position / 2, request, ratios, files, sides);
    }

    pipeline.finish(); // every page image is complete before the data names it
    writeUnlessSame(bookFolder + QLatin1Char('/') + kWebBookScriptName,
                    resource(kWebBookScriptName));
    writeUnlessSame(bookFolder + QLatin1Char('/') + kWebBookStyleName, resource(kWebBookStyleName));
    writeFile(bookFolder + QLatin1Char('/') + kWebBookDataName, webBookDataScript(data));
    writeUnlessSame(appDir + kWebBookIndexName, resource(kWebBookIndexName));
    std::set<QString> used;
    for (const WebBookPage& page : data.pages)
        if (page.error.isEmpty()) {
            used.insert(QFileInfo(page.image).fileName());
            used.insert(QFileInfo(page.image2x).fileName());
        }
    removeUnusedPages(pagesFolder, used);
    removeUnusedBrowserPhotos(photosFolder, standIns);
    return result;
}

} // namespace mrl
