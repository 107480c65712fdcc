// Where the web book lives in the album folder and the size of its pages.
//
// The browser shows the page above a tool bar exactly as tall as the program's, so a 1920 x
// 1080 browser window shows the page at the size the program composes on a 1920 x 1080 screen,
// one image pixel per screen pixel. Every page also comes at twice that size for screens with
// two or more device pixels per CSS pixel; smaller windows and phones scale the page down.
#pragma once

#include <QSize>
#include <QString>

namespace mrl {

// The program's tool bar on a 1920 x 1080 screen, in pixels (measured on the real program under
// Xvfb: the page is 1920 x 1049 there).
inline constexpr int kWebBookToolBarHeight = 31;
inline constexpr QSize kWebBookPageSize{1920, 1080 - kWebBookToolBarHeight};
// Device pixel ratios of the page images: the first is the page itself, the second the sharp
// variant for HiDPI screens and phones.
inline constexpr double kWebBookRatios[] = {1.0, 2.0};

// Beside the program: the page a recipient opens, and the one folder it needs.
inline const QString kWebBookIndexName = QStringLiteral("index.html");
inline const QString kWebBookFolderName = QStringLiteral("web-album");
// Inside that folder: the page images, the album's data, the script and the style.
inline const QString kWebBookPagesFolderName = QStringLiteral("pages");
inline const QString kWebBookDataName = QStringLiteral("album.js");
inline const QString kWebBookScriptName = QStringLiteral("book.js");
inline const QString kWebBookStyleName = QStringLiteral("book.css");

// The image of a page at ratio index `variant` (0 or 1) for the page stamp `stamp`.
inline QString webBookPageFileName(const QString& stamp, int variant) {
    return variant == 0 ? stamp + QStringLiteral(".jpg") : stamp + QStringLiteral("@2x.jpg");
}

} // namespace mrl
