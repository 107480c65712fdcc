// mrl_large_photos <folder> <count> <width> <height>: writes `count` different camera-sized
// photos "photo_00000.jpg", "photo_00001.jpg", ... into the folder, for the long runs of the
// real program. Photos already there are kept, so a second run costs nothing.
#include <cstdio>
#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "demo_photos.h"

namespace {
constexpr quint32 kFirstSeed = 12000;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool countOk = false, widthOk = false, heightOk = false;
    const int count = args.value(2).toInt(&countOk);
    const int width = args.value(3).toInt(&widthOk);
    const int height = args.value(4).toInt(&heightOk);
    if (args.size() != 5 || !countOk || !widthOk || !heightOk || count < 1 || width < 16 ||
        height < 16) {
        std::fprintf(stderr, "usage: mrl_large_photos <folder> <count> <width> <height>\n");
        return 2;
    }
    const QDir folder(args[1]);
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "mrl_large_photos: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    try {
        for (int n = 0; n < count; ++n) {
            const QString path =
                folder.filePath(QStringLiteral("photo_%1.jpg").arg(n, 5, 10, QLatin1Char('0')));
            if (QFileInfo(path).size() > 0)
                continue;
            mrl::photogen::writeLargeJpeg(path, width, height, kFirstSeed + quint32(n));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mrl_large_photos: %s\n", e.what());
        return 1;
    }
    return 0;
}
