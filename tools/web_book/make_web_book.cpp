// Writes the web book of an album folder: index.html and the folder web-album beside the
// program file, brought up to date (pages whose inputs did not change are kept).
// Usage: mrl_make_web_book <album folder>
#include <cstdio>

#include <QDir>
#include <QGuiApplication>

#include "platform/AppError.h"
#include "services/album/AlbumFonts.h"
#include "services/page/FontSubstitutes.h"
#include "services/webbook/WebBookFiles.h"
#include "services/webbook/WebBookWriter.h"

namespace {

// The settings file of the album's program file "mrl.bin".
const QString kSettingsFileName = QStringLiteral("mrl.ini");

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <album folder>\n", argv[0]);
        return 2;
    }
    mrl::registerFontSubstitutes();
    const QString album = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    mrl::registerAlbumFonts(album);
    try {
        const mrl::WebBookResult result =
            mrl::writeWebBook(album, album + kSettingsFileName, QLocale::system());
        if (result.readOnly) {
            print(stderr, QStringLiteral("Папка %1 только для чтения: веб-альбом не записан.")
                              .arg(QDir::toNativeSeparators(album)));
            return 1;
        }
        if (result.skinMissing) {
            print(stderr, QStringLiteral("В папке %1 нет всех рисунков оформления страницы "
                                         "(l.bmp, 11.bmp, 12.bmp, 21.bmp, 22.bmp): веб-альбом "
                                         "не записан.")
                              .arg(QDir::toNativeSeparators(album + QStringLiteral("mrl"))));
            return 1;
        }
        for (const QString& failure : result.failedPages)
            print(stderr, failure);
        print(stdout, QStringLiteral("Веб-альбом: страниц %1, составлено заново %2: %3")
                          .arg(result.pages)
                          .arg(result.composed)
                          .arg(QDir::toNativeSeparators(album + mrl::kWebBookIndexName)));
    } catch (const mrl::AppError& error) {
        print(stderr, error.text());
        return 1;
    }
    return 0;
}
