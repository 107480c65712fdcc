// Assembles the demo album of `make run`: the default skin in "mrl", demo photos in "pic" and
// an album list that orders them and captions most of them in Russian.
// Usage: mrl_make_demo_album <album folder>
#include <cstdio>
#include <exception>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "demo_photos.h"
#include "platform/AppError.h"
#include "services/album/AlbumList.h"
#include "services/album/AlbumListFormat.h"
#include "services/album/AlbumPaths.h"
#include "services/sysdocs/FileTimes.h"
#include "services/sysdocs/SysDocs.h"
#include "skin/skin_art.h"

namespace {

struct ListedPhoto {
    const char* storedPath; // as the album list stores it: Windows separators
    const char* caption;
    const char* takenAt; // the date the page shows: the file's modification time
};

// Stored both ways the album list allows: relative to the photo folder and to the album.
constexpr ListedPhoto kAlbumOrder[] = {
    {"01-mountains.jpg", "Озеро в горах", "2025-07-12T09:40:00"},
    {"05-waterfall.jpg", "Водопад после дождя", "2025-07-13T16:05:00"},
    {"02-seaside.jpg", "Море в августе", "2025-08-03T12:20:00"},
    {"pic\\2025-summer\\08-lighthouse.jpg", "Маяк на мысе", "2025-08-04T18:10:00"},
    {"03-sunset.bmp", "Закат над заливом", "2025-08-04T21:34:00"},
    {"06-sunflower.jpg", "", "2025-08-15T11:00:00"},
    {"04-forest.jpg", "Утро в сосновом лесу", "2025-09-06T07:45:00"},
    {"pic\\2025-summer\\07-meadow.jpg", "Луг за деревней", "2025-06-21T14:30:00"},
    {"2025-summer\\09-lake.bmp", "", "2025-06-22T10:15:00"},
    {"pic\\2025-summer\\10-sunflower.bmp", "Подсолнухи у бабушки", "2025-08-16T17:50:00"},
};

bool photosArePresent(const QString& photoFolder) {
    for (const mrl::photogen::DemoPhoto& photo : mrl::photogen::demoPhotos())
        if (!QFileInfo::exists(photoFolder + photo.relativePath))
            return false;
    return true;
}

void writeAlbumList(const QString& album) {
    const QString listFile = mrl::AlbumPaths(album).listFile();
    SysDocs::CreateEmptyFile(listFile);
    SysDocs::WriteListValue(listFile, mrl::kAlbumInfoSection, mrl::kAlbumProgramKey,
                            mrl::albumProgramText());
    int position = 0;
    for (const ListedPhoto& photo : kAlbumOrder) {
        const QString name = mrl::albumPhotoSection(position++);
        SysDocs::WriteListValue(listFile, name, mrl::kAlbumPathKey,
                                QString::fromUtf8(photo.storedPath));
        SysDocs::WriteListValue(listFile, name, mrl::kAlbumTextKey,
                                QString::fromUtf8(photo.caption));
        const QString path = mrl::resolveAlbumPath(album, QString::fromUtf8(photo.storedPath));
        mrl::setFileModificationTime(
            path, QDateTime::fromString(QLatin1String(photo.takenAt), Qt::ISODate));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <album folder>\n", argv[0]);
        return 2;
    }
    const QString album = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    try {
        QString error;
        if (!mrl::skingen::writeSkin(album + QStringLiteral("mrl"), &error))
            throw mrl::AppError(error);
        const QString photoFolder = mrl::AlbumPaths(album).photoFolderPrefix();
        if (!photosArePresent(photoFolder)) // drawing them takes a few seconds
            mrl::photogen::writeDemoPhotos(photoFolder);
        writeAlbumList(album);
    } catch (const mrl::AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
