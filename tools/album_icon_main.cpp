// Writes the album's icon file, which `make album` puts beside a new album's autorun
// description. Usage: mrl_album_icon OUTPUT.ico
#include <cstdio>

#include <QFile>
#include <QGuiApplication>

#include "forms/ProgramIcon.h"
#include "services/album/IconFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s OUTPUT.ico\n", argv[0]);
        return 2;
    }
    // Drawn off screen: the build needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(mrl::iconFileBytes(mrl::forms::albumIcon())) < 0 || !out.flush()) {
        std::fprintf(stderr, "Cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
