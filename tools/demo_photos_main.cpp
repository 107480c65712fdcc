// mrl_demo_photos <folder>: writes the demo album's photos into the folder.
#include <cstdio>
#include <exception>

#include <QCoreApplication>

#include "demo_photos.h"

// Writes the demo photos into the folder given as the only argument. A wrong argument count prints
// the usage and returns 2; an exception from the writing is printed and returns 1.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mrl_demo_photos <output folder>\n");
        return 2;
    }
    try {
        mrl::photogen::writeDemoPhotos(args[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mrl_demo_photos: %s\n", e.what());
        return 1;
    }
    return 0;
}
