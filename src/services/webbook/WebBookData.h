// The album's data for the web book's script: a JavaScript file that sets one global, read
// through <script src> since browsers refuse to fetch local files. File names and texts go in
// as JSON strings, never as markup or code.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>

namespace mrl {

struct WebBookPhoto {
    QString url;              // relative to index.html, percent-encoded; empty: not reachable
    bool placeholder = false; // "empty.bmp": a double click does not enlarge it
};

struct WebBookPage {
    QString image;              // relative to index.html, the page at ratio 1
    QString image2x;            // the page at ratio 2
    QList<WebBookPhoto> photos; // one or two
    QString error;              // the page could not be made: why (then no images)
};

struct WebBookData {
    int pageWidth = 0;
    int pageHeight = 0;
    int toolBarHeight = 0; // below the page, as in the program
    int photoCount = 0;
    QString sizeText; // the album size text of the status line
    QList<WebBookPage> pages;
};

// The relative URL of `path` as seen from the album folder `appDir` (ending with "/"): each
// component percent-encoded. Empty when the path lies outside the album folder.
QString albumRelativeUrl(const QString& appDir, const QString& path);

// "window.mrlAlbum = {...};" in UTF-8, with "<" and the JavaScript line separators escaped.
QByteArray webBookDataScript(const WebBookData& data);

} // namespace mrl
