// The web book of an album of 100 photos of 24 megapixels: writing it from nothing, beside
// composing the same 50 pages once with nothing written; bringing it up to date after one
// caption edit; and what a page costs on the stick (both sizes of its image).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "large_photos.h"
#include "services/page/PageComposer.h"
#include "services/sysdocs/SysDocs.h"
#include "services/webbook/WebBookFiles.h"
#include "services/webbook/WebBookWriter.h"
#include "skin/skin_art.h"

namespace {

// Times and sizes the web book on one shared album, built on first use and kept until the process
// ends. Each benchmark first writes mrl.lst with a known caption for photo 50, since an earlier
// one may have left an edited caption there. The book lies in that same album, so it outlasts the
// benchmark that wrote it until removeBook deletes it. Two photos make a page, and the count of
// composed pages tells whether the intended work was timed.
constexpr int kPhotoCount = 100;

// An album of 100 photos with the default skin and a list with captions. The photos are hard
// links to the two large benchmark photos under 100 names: each page is read and composed as
// its own, while the disk holds two files.
const QString& hundredPhotoAlbum() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString album = folder.path() + QLatin1Char('/');
        QString error;
        if (!mrl::skingen::writeSkin(album + QStringLiteral("mrl"), &error))
            throw std::runtime_error(error.toStdString());
        QDir().mkpath(album + QStringLiteral("pic"));
        const QStringList& pair = mrl::bench::largePhotoPair();
        for (int i = 0; i < kPhotoCount; ++i) {
            const QString name =
                album + QStringLiteral("pic/%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            // Even numbers link to the first large photo and odd ones to the second, so a page
            // such as 000 beside 001 shows two different pictures. Hard links need both folders on
            // one file system.
            if (::link(QFile::encodeName(pair.at(i % 2)).constData(),
                       QFile::encodeName(name).constData()) != 0)
                throw std::runtime_error("cannot link the benchmark photos");
        }
        return album;
    }();
    return path;
}

// Only section 50 depends on the argument, so two calls with different captions change one entry.
// The file closes on return, before a caller reads the album.
QString listWithCaption(const QString& album, const QString& captionOfPhoto50) {
    QString list = QStringLiteral("[Info]\r\nProgram=Marivell v2.1\r\n");
    // Each arg fills the lowest placeholder left; the caption comes last so that a percent sign in
    // it is not taken for one. For i = 7 the path is 007.jpg.
    for (int i = 0; i < kPhotoCount; ++i)
        list += QStringLiteral("[%1]\r\nPath=%2.jpg\r\nText=%3\r\n")
                    .arg(i)
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i == 50 ? captionOfPhoto50 : QStringLiteral("Фото %1").arg(i));
    QFile file(album + QStringLiteral("mrl.lst"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(list.toUtf8()) < 0)
        throw std::runtime_error("cannot write the album list");
    return file.fileName();
}

void removeBook(const QString& album) {
    QDir(album + mrl::kWebBookFolderName).removeRecursively();
    QFile::remove(album + mrl::kWebBookIndexName);
}

mrl::WebBookResult writeBook(const QString& album) {
    return mrl::writeWebBook(album, album + QStringLiteral("mrl.ini"), QLocale(QLocale::Russian));
}

void web_book_100_24mp_s(benchmark::State& state) {
    const QString& album = hundredPhotoAlbum();
    listWithCaption(album, QStringLiteral("Фото 50"));
    for (auto _ : state) {
        // A book left in the album would have its unchanged pages skipped, so it is removed first,
        // outside the timing.
        state.PauseTiming();
        removeBook(album);
        state.ResumeTiming();
        const mrl::WebBookResult result = writeBook(album);
        if (result.composed != kPhotoCount / 2)
            state.SkipWithError("not every page was composed");
    }
}

void compose_100_24mp_s(benchmark::State& state) {
    const QString& album = hundredPhotoAlbum();
    listWithCaption(album, QStringLiteral("Фото 50"));
    const QStringList photos = mrl::albumPhotosInOrder(album);
    mrl::PageComposer composer;
    for (auto _ : state)
        for (int position = 0; position < photos.size(); position += 2) {
            mrl::PageRequest request;
            request.appDir = album;
            request.settingsFile = album + QStringLiteral("mrl.ini");
            request.size = mrl::kWebBookPageSize; // the program's page on a 1920 x 1080 screen
            request.leftPath = photos.at(position);
            request.rightPath = photos.at(position + 1);
            // The position of the left photo: 0, 2, 4 up to 98. The step of two needs an even
            // number of photos for at(position + 1).
            request.currentPage = position;
            request.locale = QLocale(QLocale::Russian);
            benchmark::DoNotOptimize(composer.compose(request));
        }
}

void web_book_resave_one_caption_ms(benchmark::State& state) {
    const QString& album = hundredPhotoAlbum();
    listWithCaption(album, QStringLiteral("Фото 50"));
    // This untimed write brings the pages up to date, leaving the caption edit as the only
    // difference in the loop.
    writeBook(album);
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The counter makes each caption new; a repeated text would leave nothing to compose.
        // Photo 50 shares its page with photo 51, hence one page.
        listWithCaption(album, QStringLiteral("Подпись исправлена %1 раз").arg(++edit));
        state.ResumeTiming();
        const mrl::WebBookResult result = writeBook(album);
        if (result.composed != 1)
            state.SkipWithError("a caption edit did not compose exactly one page");
    }
}

void web_book_mb_per_page(benchmark::State& state) {
    const QString& album = hundredPhotoAlbum();
    listWithCaption(album, QStringLiteral("Фото 50"));
    for (auto _ : state)
        writeBook(album);
    qint64 bytes = 0;
    QDirIterator files(album + mrl::kWebBookFolderName, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    bytes += QFileInfo(album + mrl::kWebBookIndexName).size();
    // For example, 26,214,400 bytes are 25 MB, which over 50 pages gives 0.5.
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0) / (kPhotoCount / 2);
}

} // namespace

BENCHMARK(web_book_100_24mp_s)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(compose_100_24mp_s)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(web_book_resave_one_caption_ms)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(web_book_mb_per_page)->Iterations(1);
