// What each page of the web book is made of, boiled down to a short name: a page whose name is
// unchanged since the book was last written is the same picture, and is not composed again.
#pragma once

#include <memory>

#include <QLocale>
#include <QString>

namespace mrl {

class PageInputCache;

class PageStamps {
public:
    // Reads what every page shares: the skin pieces' and the settings file's sizes and times,
    // the page sizes, the locale of the date lines and the book's format.
    PageStamps(const QString& appDir, const QString& settingsFile,
               std::shared_ptr<PageInputCache> inputs, const QLocale& locale);

    // The name of the page at photo-list position `position` with these photos ("" for no
    // photo): 24 hex digits of a hash of the shared part, each photo's path, size,
    // modification time and date line, and the two captions at that position.
    QString pageStamp(int position, const QString& leftPath, const QString& rightPath) const;

private:
    QString appDir_;
    std::shared_ptr<PageInputCache> inputs_;
    QLocale locale_;
    QByteArray shared_;
};

} // namespace mrl
