// Writing the album as a web book: index.html beside the program and the folder it needs, with
// every page composed by the program's own page composer, so a browser shows the pages the
// program shows. Only pages whose inputs changed are composed again, and a reader of the
// folder sees the previous book until the new one is complete.
#pragma once

#include <functional>

#include <QLocale>
#include <QString>
#include <QStringList>

namespace mrl {

struct WebBookProgress {
    // After each page, composed or kept: pages done so far and all pages.
    std::function<void(int done, int total)> pageDone;
    // Asked before each page; true stops the writing and leaves the previous book as it was.
    std::function<bool()> cancelled;
};

struct WebBookResult {
    int pages = 0;            // pages of the book
    int composed = 0;         // of them composed this time; the rest were there already
    bool cancelled = false;   // stopped on request: the previous book stays
    bool readOnly = false;    // the album folder cannot be written: nothing was written
    bool skinMissing = false; // no page can be made without the whole skin: nothing written
    QStringList failedPages;  // one message per page that could not be made, naming its files
};

// Writes the web book of the album in `appDir` (ending with "/") whose settings file is
// `settingsFile`: its photos as the program finds them (the album list, else the photo
// folder), composed with `locale`'s month names. A page whose photo cannot be read is
// written as a page that says so, and named in failedPages. Throws AppError naming the file
// when a file of the book cannot be written (a full disk, a vanished folder); the previous
// book then stays in place.
WebBookResult writeWebBook(const QString& appDir, const QString& settingsFile,
                           const QLocale& locale = QLocale::system(),
                           const WebBookProgress& progress = {});

// Whether a book can be written for the album in `appDir` at all: its folder may be written
// and its skin is complete (without it no page is composed). A few file checks, cheap enough
// for the window thread.
bool webBookCanBeWritten(const QString& appDir);

// The photos of the album in `appDir` in album order, as the viewer finds them.
QStringList albumPhotosInOrder(const QString& appDir);

} // namespace mrl
