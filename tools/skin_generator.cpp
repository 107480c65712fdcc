// mrl_skin_generator <folder>: writes the default skin bitmaps into the folder.
#include <cstdio>

#include <QCoreApplication>

#include "skin/skin_art.h"

// Passes the one folder argument to writeSkin and reports failures on stderr; exits with 0 on
// success, 1 when writing fails, 2 on wrong usage.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The program's name counts too.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mrl_skin_generator <output folder>\n");
        return 2;
    }
    QString error;
    if (!mrl::skingen::writeSkin(args[1], &error)) {
        std::fprintf(stderr, "mrl_skin_generator: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
