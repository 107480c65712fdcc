/*
 * Prepares what the browser reads about the album: links to files below its folder, and a script
 * assigning the whole album to one global. webBookDataScript builds the JSON, then escapes its
 * bytes; it takes the URLs in the data as they are, so callers encode them first, as
 * albumRelativeUrl does.
 */
#include "services/webbook/WebBookData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace mrl {

// With appDir "/a/album/", the path "/a/album/x y/1.jpg" gives "x%20y/1.jpg". The prefix test is
// plain text and case-sensitive; without the final "/" in appDir, "/a/album2/p" would pass as
// inside "/a/album".
QString albumRelativeUrl(const QString& appDir, const QString& path) {
    if (!path.startsWith(appDir) || path.size() == appDir.size())
        return QString();
    const QStringList components = path.mid(appDir.size()).split(QLatin1Char('/'));
    QStringList encoded;
    for (const QString& component : components) {
        // A doubled or trailing slash yields an empty component, so such a path is refused too.
        if (component.isEmpty() || component == QLatin1String(".") ||
            component == QLatin1String(".."))
            return QString(); // not a plain path below the album folder
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(component));
    }
    return encoded.join(QLatin1Char('/'));
}

QByteArray webBookDataScript(const WebBookData& data) {
    QJsonArray pages;
    for (const WebBookPage& page : data.pages) {
        QJsonArray photos;
        for (const WebBookPhoto& photo : page.photos)
            photos.append(QJsonObject{{QStringLiteral("url"), photo.url},
                                      {QStringLiteral("placeholder"), photo.placeholder}});
        QJsonObject entry{{QStringLiteral("photos"), photos}};
        // An entry has either both image keys or the error, never a mix; its photos are listed in
        // both cases.
        if (page.error.isEmpty()) {
            entry.insert(QStringLiteral("image"), page.image);
            entry.insert(QStringLiteral("image2x"), page.image2x);
        } else {
            entry.insert(QStringLiteral("error"), page.error);
        }
        pages.append(entry);
    }
    const QJsonObject album{{QStringLiteral("pageWidth"), data.pageWidth},
                            {QStringLiteral("pageHeight"), data.pageHeight},
                            {QStringLiteral("toolBarHeight"), data.toolBarHeight},
                            {QStringLiteral("photoCount"), data.photoCount},
                            {QStringLiteral("sizeText"), data.sizeText},
                            {QStringLiteral("pages"), pages}};
    QByteArray json = QJsonDocument(album).toJson(QJsonDocument::Compact);
    // JSON allows these raw; escaped, the file reads the same in any script context and in
    // engines that took U+2028 and U+2029 for line ends.
    json.replace("<", "\\u003c");
    // toJson writes UTF-8, where these three bytes are the single character U+2028.
    json.replace("\xE2\x80\xA8", "\\u2028");
    json.replace("\xE2\x80\xA9", "\\u2029");
    return "window.mrlAlbum = " + json + ";\n";
}

} // namespace mrl
