// The web book on real album folders: what is written, which pages are composed again, what a
// damaged photo, a cancel or an unwritable book folder leave behind, and how names and texts
// reach the browser's data.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "services/page/PageComposer.h"
#include "services/picture/PictureLoader.h"
#include "services/sysdocs/FileTimes.h"
#include "services/sysdocs/SysDocs.h"
#include "services/webbook/WebBookData.h"
#include "services/webbook/WebBookFiles.h"
#include "services/webbook/WebBookWriter.h"
#include "support/AlbumFolder.h"
#include "support/ErrorOf.h"
#include "support/FileBytes.h"
#include "support/PhotoSamples.h"

namespace {

using mrl::test::AlbumFolder;

// Three photos make a book of two pages: 01 and 02 share the first, 03 stands alone on the second.
// The tests rely on this split when they change one photo or caption and expect a single page to
// follow.
class WebBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        album.writeSkin();
        album.writePicture("pic/01.jpg", 400, 300, Qt::red);
        album.writePicture("pic/02.bmp", 300, 400, Qt::blue);
        album.writePicture("pic/03.jpg", 500, 300, Qt::green);
        writeList({"первая", "вторая", "третья"});
    }

    // Writes one numbered section per caption, counted from 0. There are three paths, so at most
    // three captions may be passed. Path and caption go in through one arg() call, which keeps a
    // %1 inside a caption as plain text.
    void writeList(const QStringList& captions) {
        QByteArray list = "\xEF\xBB\xBF[Info]\r\nProgram=Marivell v2.1\r\n";
        const char* paths[] = {"01.jpg", "02.bmp", "03.jpg"};
        for (int i = 0; i < captions.size(); ++i)
            list += QStringLiteral("[%1]\r\nPath=%2\r\nText=%3\r\n")
                        .arg(i)
                        .arg(QLatin1String(paths[i]), captions[i])
                        .toUtf8();
        album.write("mrl.lst", list);
    }

    // The locale is fixed so that the page texts do not depend on the machine. Without an
    // argument, progress has no callbacks and the writing runs to its end.
    mrl::WebBookResult write(const mrl::WebBookProgress& progress = {}) {
        return mrl::writeWebBook(album.path(), album.file("mrl.ini"), QLocale(QLocale::Russian),
                                 progress);
    }

    // The page entries of album.js.
    QJsonArray pages() const {
        // The file is a script that assigns an object, so the JSON is cut out from the first { to
        // the last }. With "{};" and a line break, size 4 and last brace at 1, chop removes 4 - 1
        // - 1 = 2 characters.
        QByteArray script = mrl::test::readBytes(album.file("web-album/album.js"));
        script = script.mid(script.indexOf('{'));
        script.chop(script.size() - script.lastIndexOf('}') - 1);
        return QJsonDocument::fromJson(script).object().value("pages").toArray();
    }

    AlbumFolder album;
};

TEST_F(WebBookTest, WritesTheBookAndComposesAgainOnlyThePagesWhoseInputsChanged) {
    const mrl::WebBookResult first = write();
    EXPECT_EQ(first.pages, 2);
    EXPECT_EQ(first.composed, 2);
    EXPECT_TRUE(first.failedPages.isEmpty());
    for (const char* file :
         {"index.html", "web-album/album.js", "web-album/book.js", "web-album/book.css"})
        EXPECT_TRUE(QFile::exists(album.file(file))) << file;
    const QJsonArray before = pages();
    ASSERT_EQ(before.size(), 2);
    for (const auto& page : before) {
        const QString image = page.toObject().value("image").toString();
        // Each page has two images, one at the page size and one at twice that size for dense
        // screens.
        const QImage one(album.file(image));
        const QImage two(album.file(page.toObject().value("image2x").toString()));
        EXPECT_EQ(one.size(), mrl::kWebBookPageSize) << image.toStdString();
        EXPECT_EQ(two.size(), mrl::kWebBookPageSize * 2) << image.toStdString();
    }

    EXPECT_EQ(write().composed, 0) << "nothing changed";

    // Changes the caption of the third photo, which stands on the second page, so the first page's
    // entry must stay equal down to its image names.
    writeList({"первая", "вторая", "третья, исправленная"});
    const mrl::WebBookResult edited = write();
    EXPECT_EQ(edited.composed, 1);
    const QJsonArray after = pages();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    // The replaced page's images are gone; four images remain for two pages.
    EXPECT_EQ(QDir(album.file("web-album/pages")).entryList(QDir::Files).size(), 4);

    // A photo's new time changes its date line: its page only.
    mrl::setFileModificationTime(album.file("pic/02.bmp"),
                                 QDateTime(QDate(2020, 3, 4), QTime(5, 6)));
    // The photo's pixels are untouched, so the file's time has to count among the inputs that
    // decide whether a page is composed again.
    EXPECT_EQ(write().composed, 1);
    EXPECT_NE(pages()[0], after[0]);
    EXPECT_EQ(pages()[1], after[1]);
}

// Composes the first page directly from the same album, settings, size and locale that write()
// uses, then compares it with the images in the book. An input changed in write() must be changed
// here too.
TEST_F(WebBookTest, TheBookPagesAreThePagesTheProgramComposes) {
    write();
    mrl::PageRequest request;
    request.appDir = album.path();
    request.settingsFile = album.file("mrl.ini");
    request.size = mrl::kWebBookPageSize;
    request.leftPath = album.file("pic/01.jpg");
    request.rightPath = album.file("pic/02.bmp");
    request.locale = QLocale(QLocale::Russian);
    for (double ratio : {1.0, 2.0}) {
        request.devicePixelRatio = ratio;
        mrl::PageComposer composer;
        ASSERT_TRUE(composer.compose(request));
        const QString key = ratio == 1.0 ? "image" : "image2x";
        const QImage written(album.file(pages()[0].toObject().value(key).toString()));
        // The sizes must agree before pixels are compared, since the loop below uses the composed
        // page's bounds for both images.
        ASSERT_EQ(written.size(), composer.page().size());
        // JPEG keeps each pixel within a few levels of the composed page.
        qint64 total = 0;
        // Both images are brought to one format, and every third pixel in each direction is
        // compared.
        const QImage page = composer.page().convertToFormat(QImage::Format_RGB32);
        const QImage read = written.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < page.height(); y += 3)
            for (int x = 0; x < page.width(); x += 3) {
                const QRgb a = page.pixel(x, y), b = read.pixel(x, y);
                total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                         std::abs(qBlue(a) - qBlue(b));
            }
        // The mean difference per channel, hence the factor 3. The sample count is rounded down: a
        // width of 10 has samples at 0, 3, 6 and 9 but counts as 3. That can only raise the mean,
        // so the limit gets stricter, not looser.
        const double mean = double(total) / (3.0 * (page.width() / 3) * (page.height() / 3));
        EXPECT_LT(mean, 1.5) << "ratio " << ratio;
    }
}

TEST_F(WebBookTest, DamagedPhotoSpoilsOnlyItsPageAndIsNamed) {
    // Photo 03 is alone on the second page, so the first must still get its images.
    album.write("pic/03.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a JPEG at all"));
    const mrl::WebBookResult result = write();
    ASSERT_EQ(result.failedPages.size(), 1);
    EXPECT_TRUE(result.failedPages[0].contains("Страница 2"));
    EXPECT_TRUE(result.failedPages[0].contains(album.file("pic/03.jpg")));
    const QJsonArray written = pages();
    EXPECT_TRUE(written[0].toObject().contains("image"));
    // The damaged page keeps its place in the book, with the same message the caller gets in
    // failedPages.
    EXPECT_EQ(written[1].toObject().value("error").toString(), result.failedPages[0]);
    // Mended, the page is made at the next writing.
    album.writePicture("pic/03.jpg", 500, 300, Qt::green);
    // The first page is reused and the failed one tried again, so a failure must not be remembered
    // as a finished page.
    EXPECT_EQ(write().composed, 1);
}

TEST_F(WebBookTest, CancelledOrFailedWritingLeavesThePreviousBook) {
    write();
    const QByteArray data = mrl::test::readBytes(album.file("web-album/album.js"));
    // Without a changed caption there would be nothing to compose, and an unchanged album.js would
    // prove nothing.
    writeList({"новая", "вторая", "третья"});

    int asked = 0;
    // The callback answers false the first time and true from the second on, so the writing is
    // stopped after it has begun.
    const mrl::WebBookResult cancelled = write({nullptr, [&] { return ++asked > 1; }});
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(mrl::test::readBytes(album.file("web-album/album.js")), data);

    // The page images cannot be written: the error names the folder, the book stays.
    QDir(album.file("web-album/pages")).removeRecursively();
    // A plain file now stands where the folder should be. This stops even a root user, whom
    // permission bits would not.
    album.write("web-album/pages", "in the way");
    const std::string error = mrl::test::errorOf([&] { write(); });
    EXPECT_NE(error.find("web-album/pages"), std::string::npos) << error;
    EXPECT_EQ(mrl::test::readBytes(album.file("web-album/album.js")), data);
}

TEST_F(WebBookTest, ReadOnlyAlbumIsNotWritten) {
    // Permission bits do not hold back root, so the album is handed to an ordinary user and
    // written as that user.
    mrl::test::giveToOrdinaryUser(album.path());
    // 0555 lets everyone read and enter the folder but lets nobody create entries in it.
    ASSERT_EQ(chmod(QFile::encodeName(album.path()).constData(), 0555), 0);
    mrl::WebBookResult result;
    {
        mrl::test::AsOrdinaryUser user;
        result = write();
    }
    // Gives the owner write permission again; without it an ordinary user could not remove the
    // folder's entries.
    chmod(QFile::encodeName(album.path()).constData(), 0755);
    // A read-only album is reported in the result and not as an error, unlike the blocked pages
    // folder in the test above.
    EXPECT_TRUE(result.readOnly);
    EXPECT_FALSE(QFile::exists(album.file("index.html")));
    EXPECT_FALSE(QFile::exists(album.file("web-album")));
}

// A HEIC photo, which browsers cannot show, is enlarged in the book from a JPEG made from it,
// upright; photos browsers show keep their own files; a stand-in no page needs is removed.
TEST_F(WebBookTest, PhotosBrowsersCannotShowGetAnUprightJpeg) {
    // Stored sideways, with the file's own property turning it upright (as EXIF's 6 would).
    const QByteArray heic = mrl::test::heifWithOrientation(mrl::test::quadrantPicture(64, 48), 6);
    ASSERT_FALSE(heic.isEmpty()) << "libheif could not encode the sample";
    album.write("pic/02.heic", heic);
    QByteArray list = "[0]\r\nPath=01.jpg\r\n[1]\r\nPath=02.heic\r\n[2]\r\nPath=03.jpg\r\n";
    album.write("mrl.lst", list);
    ASSERT_TRUE(write().failedPages.isEmpty());

    const QJsonArray photos = pages()[0].toObject().value("photos").toArray();
    EXPECT_EQ(photos[0].toObject().value("url").toString(), "pic/01.jpg");
    const QString standIn = photos[1].toObject().value("url").toString();
    ASSERT_TRUE(
        QRegularExpression("^web-album/photos/[0-9a-f]{24}\\.jpg$").match(standIn).hasMatch())
        << standIn.toStdString();
    const QImage shown(album.file(standIn));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(48, 64)) << "upright";
    const QImage decoded = mrl::loadPicture(album.file("pic/02.heic"));
    // The size alone would also fit a turn the wrong way; the colours of the four quarters tell
    // the direction. The allowance of 12 levels is for JPEG's losses.
    EXPECT_LE(mrl::test::largestDifference(mrl::test::quadrantsOf(shown),
                                           mrl::test::quadrantsOf(decoded)),
              12)
        << "as the program shows it";

    album.write("mrl.lst", "[0]\r\nPath=01.jpg\r\n[1]\r\nPath=03.jpg\r\n");
    write();
    EXPECT_FALSE(QFile::exists(album.file(standIn))) << "no page needs it any more";
}

TEST(WebBookData, NamesBecomeEncodedRelativeUrls) {
    // Slashes stay and each part is percent-encoded as UTF-8: Ё is two bytes, %D0%81. A path
    // outside the album gives an empty text, and so does /a/../x.jpg, which starts with the
    // album's path but leads out of it.
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/a/pic/x.jpg", "pic/x.jpg"},
        {"/a/pic/2007/Ёж 1.jpg", "pic/2007/%D0%81%D0%B6%201.jpg"},
        {"/a/pic/<b>&\"'#?%.jpg", "pic/%3Cb%3E%26%22%27%23%3F%25.jpg"},
        {"/a/pic/😀.bmp", "pic/%F0%9F%98%80.bmp"},
        {"/elsewhere/x.jpg", ""},
        {"/a/../x.jpg", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mrl::albumRelativeUrl("/a/", QString::fromUtf8(c.path)), QString::fromUtf8(c.url))
            << c.path;
}

TEST(WebBookData, TextsStayDataInTheScript) {
    mrl::WebBookData data;
    data.photoCount = 1;
    // Holds what could end the script element or a string early: a closing tag, a backslash, both
    // quotes, and U+2028, which JSON allows in strings but older JavaScript treats as a line end.
    data.sizeText = QStringLiteral("</script><script>alert(1)</script> \\ \" ' \u2028 😀");
    mrl::WebBookPage page;
    page.error = QStringLiteral("<img src=x onerror=alert(1)>");
    data.pages.append(page);
    const QByteArray script = mrl::webBookDataScript(data);
    // Without a raw < the browser cannot find a closing tag inside the data, whatever the texts
    // contain.
    EXPECT_FALSE(script.contains('<'));
    EXPECT_FALSE(script.contains("\xE2\x80\xA8"));
    ASSERT_TRUE(script.startsWith("window.mrlAlbum = "));
    const QByteArray json =
        script.mid(script.indexOf('{'), script.lastIndexOf('}') - script.indexOf('{') + 1);
    const QJsonObject parsed = QJsonDocument::fromJson(json).object();
    // The texts must come back unchanged, so the special characters have to be escaped and may not
    // be dropped.
    EXPECT_EQ(parsed.value("sizeText").toString(), data.sizeText);
    EXPECT_EQ(parsed.value("pages").toArray()[0].toObject().value("error").toString(), page.error);
}

} // namespace
