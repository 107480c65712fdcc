// Assembles the demo album of `make run`: the default skin in "mrl", demo photos in "pic" and
// an album list that orders them and captions most of them in Russian.
// Usage: mrl_make_demo_album <album folder>
#include <cstdio>
#include <exception>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "demo_photos.h"
#include "platform/AppError.h"
#include "services/SysDocs.h"
#include "skin/skin_art.h"

namespace {

struct ListedPhoto {
    const char* storedPath; // as the album list stores it: Windows separators
    const char* caption;
};

// Stored both ways the album list allows: relative to the photo folder and to the album.
constexpr ListedPhoto kAlbumOrder[] = {
    {"01-mountains.jpg", "Озеро в горах"},
    {"05-waterfall.jpg", "Водопад после дождя"},
    {"02-seaside.jpg", "Море в августе"},
    {"pic\\2025-summer\\08-lighthouse.jpg", "Маяк на мысе"},
    {"03-sunset.bmp", "Закат над заливом"},
    {"06-sunflower.jpg", ""},
    {"04-forest.jpg", "Утро в сосновом лесу"},
    {"pic\\2025-summer\\07-meadow.jpg", "Луг за деревней"},
    {"2025-summer\\09-lake.bmp", ""},
    {"pic\\2025-summer\\10-sunflower.bmp", "Подсолнухи у бабушки"},
};

bool photosArePresent(const QString& photoFolder) {
    for (const mrl::photogen::DemoPhoto& photo : mrl::photogen::demoPhotos())
        if (!QFileInfo::exists(photoFolder + photo.relativePath))
            return false;
    return true;
}

void writeAlbumList(const QString& listFile) {
    SysDocs::CreateEmptyFile(listFile);
    SysDocs::WriteListValue(listFile, QStringLiteral("Info"), QStringLiteral("Program"),
                            QStringLiteral("Marivell v2.1"));
    int section = 0;
    for (const ListedPhoto& photo : kAlbumOrder) {
        const QString name = QString::number(section++);
        SysDocs::WriteListValue(listFile, name, QStringLiteral("Path"),
                                QString::fromUtf8(photo.storedPath));
        SysDocs::WriteListValue(listFile, name, QStringLiteral("Text"),
                                QString::fromUtf8(photo.caption));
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
        const QString photoFolder = album + QStringLiteral("pic/");
        if (!photosArePresent(photoFolder)) // drawing them takes a few seconds
            mrl::photogen::writeDemoPhotos(photoFolder);
        writeAlbumList(album + QStringLiteral("mrl.lst"));
    } catch (const mrl::AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
