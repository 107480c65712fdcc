// A child process for the album list figures: writes a large album, or loads one the way the
// viewer starts (album discovery, the first page with its captions, the album size) or as the
// INI document alone, so that its peak memory belongs to that work only.
//   mrl_list_load make FOLDER ENTRIES   writes the album
//   mrl_list_load viewer FOLDER         the viewer's start-up work up to the first page
//   mrl_list_load ini FOLDER            the INI document alone: every section of mrl.lst indexed
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "platform/ProgramFile.h"
#include "services/album/AlbumList.h"
#include "services/album/AlbumSize.h"
#include "services/ini/Cp1251.h"
#include "services/ini/IniDocument.h"
#include "services/page/PageComposer.h"
#include "services/sysdocs/SysDocs.h"
#include "skin/skin_art.h"

namespace {

constexpr int kPhotoCount = 64;

// Small photos in "pic" named again and again by a list of `entries` sections, each with a
// caption: about 69 bytes a section, so 726,221 sections make a 50 MB list.
bool makeAlbum(const QString& folder, int entries) {
    QString error;
    if (!QDir().mkpath(folder + QStringLiteral("/pic")) ||
        !mrl::skingen::writeSkin(folder + QStringLiteral("/mrl"), &error))
        return false;
    for (int i = 0; i < kPhotoCount; ++i) {
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 5, 200, 200));
        if (!photo.save(folder + QStringLiteral("/pic/photo_%1.jpg").arg(i), "JPEG"))
            return false;
    }
    QFile list(folder + QStringLiteral("/mrl.lst"));
    if (!list.open(QIODevice::WriteOnly))
        return false;
    const QByteArray caption = *mrl::cp1251::encode(u"Подпись к фотографии № ");
    QByteArray block = "[Info]\r\nProgram=Marivell v2.1\r\n";
    for (int n = 0; n < entries; ++n) {
        block += '[' + QByteArray::number(n) + "]\r\nPath=pic\\photo_" +
                 QByteArray::number(n % kPhotoCount) + ".jpg\r\nText=" + caption +
                 QByteArray::number(n) + "\r\n";
        if (block.size() > (1 << 20) || n + 1 == entries) {
            if (list.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return list.flush();
}

int viewerStart(const QString& folder) {
    mrl::setProgramFilePathForTesting(folder + QStringLiteral("/mrl.bin"));
    const QString appDir = SysDocs::AppDir();
    const QStringList photoPaths = mrl::readAlbumPaths(appDir);
    mrl::PageRequest request;
    request.appDir = appDir;
    request.settingsFile = appDir + QStringLiteral("mrl.ini");
    request.size = QSize(1920, 1040);
    request.leftPath = photoPaths.value(0);
    request.rightPath = photoPaths.value(1);
    mrl::PageComposer composer;
    if (photoPaths.isEmpty() || !composer.compose(request))
        return 1;
    // The viewer counts the album's size once the first page is shown.
    const qint64 bytes = mrl::totalFileBytes(photoPaths);
    std::printf("%lld photos, %lld bytes\n", qlonglong(photoPaths.size()), qlonglong(bytes));
    return 0;
}

int iniOnly(const QString& folder) {
    const mrl::IniDocument list = mrl::IniDocument::load(folder + QStringLiteral("/mrl.lst"));
    // A section that is not there makes the lookup read and index the whole file.
    const auto absent = list.value(QStringLiteral("absent"), QStringLiteral("Path"));
    const auto first = list.value(QStringLiteral("0"), QStringLiteral("Path"));
    std::printf("%s\n", first ? qPrintable(*first) : "(none)");
    return first && !absent ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QStringLiteral("make"))
        return makeAlbum(args[2], args[3].toInt()) ? 0 : 1;
    if (args.size() == 3 && args[1] == QStringLiteral("viewer"))
        return viewerStart(args[2]);
    if (args.size() == 3 && args[1] == QStringLiteral("ini"))
        return iniOnly(args[2]);
    std::fprintf(stderr, "usage: %s make FOLDER ENTRIES | viewer FOLDER | ini FOLDER\n", argv[0]);
    return 2;
}
