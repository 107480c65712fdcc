// The date line of a photo, from its file's modification time.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include "platform/AppError.h"
#include "services/sysdocs/SysDocs.h"
#include "services/sysdocs/FileTimes.h"
#include "support/AlbumFolder.h"

namespace {

using mrl::test::AlbumFolder;

// Checks the date line from end to end: a file in a temporary album is stamped with a known time,
// and the line is then read back through the formatter. The helper fixes the formats and separator
// the page uses, leaving the path and locale to vary. Files that have no usable time must raise an
// error instead of giving a line.
QString dateLineOf(const QString& path, const QLocale& locale) {
    return SysDocs::FormatFileDateTime(path, QStringLiteral("d MMMM yyyy"), QStringLiteral("  "),
                                       QStringLiteral("HH:mm"), locale);
}

TEST(DateLine, WritesDayMonthNameYearAndTime) {
    const AlbumFolder album;
    const QString photo = album.writePicture(QStringLiteral("pic/a.bmp"), 4, 4);
    // The years 1980 and 2107 are the two ends of what the MS-DOS form can store. Times are kept
    // in two-second steps, which this format hides: 18:40:31 is stored as 18:40:30 and still shows
    // 18:40.
    const struct {
        QDateTime time;
        QLocale locale;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2025, 6, 5), QTime(18, 40, 31)), QLocale(QLocale::Russian),
         "5 июня 2025  18:40"},
        {QDateTime(QDate(2025, 6, 5), QTime(18, 40, 31)), QLocale(QLocale::English),
         "5 June 2025  18:40"},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0)), QLocale(QLocale::Russian),
         "1 января 1980  00:00"},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)), QLocale(QLocale::Russian),
         "31 декабря 2107  23:59"},
        {QDateTime(QDate(2004, 3, 14), QTime(9, 5)), QLocale(QLocale::Russian),
         "14 марта 2004  09:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // One file serves every case, so each stamp has to replace the previous one before the
        // line is read.
        mrl::setFileModificationTime(photo, c.time);
        EXPECT_EQ(dateLineOf(photo, c.locale), QString::fromUtf8(c.expected));
    }
}

TEST(DateLine, JoinsTheGivenFormatsAndSeparator) {
    const AlbumFolder album;
    // An empty file is enough, as the line comes from the file's time and not from its contents.
    // With seconds in the format the two-second step shows: 7:03:09 comes back as 7:03:08.
    const QString photo = album.write(QStringLiteral("pic/b.jpg"), QByteArray());
    mrl::setFileModificationTime(photo, QDateTime(QDate(2010, 11, 2), QTime(7, 3, 9)));
    EXPECT_EQ(SysDocs::FormatFileDateTime(photo, QStringLiteral("dd.MM.yy"), QStringLiteral(" | "),
                                          QStringLiteral("H:mm:ss"), QLocale(QLocale::Russian)),
              QStringLiteral("02.11.10 | 7:03:08"));
    // The system locale's form is the one the page shows.
    EXPECT_EQ(SysDocs::FormatFileDateTime(photo, QStringLiteral("d MMMM yyyy"),
                                          QStringLiteral("  "), QStringLiteral("HH:mm")),
              dateLineOf(photo, QLocale::system()));
}

TEST(DateLine, UnreadableTimesAreDateEncodeErrors) {
    const AlbumFolder album;
    const QString old = album.write(QStringLiteral("pic/old.jpg"), QByteArray("x"));
    // Stamped directly: the program itself refuses to set such a time.
    const QDateTime in1975(QDate(1975, 6, 5), QTime(12, 0));
    {
        // Qt sets a file time only through an open file; the inner block closes it before the time
        // is read.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(in1975, QFileDevice::FileModificationTime));
    }
    const QString missing = album.file(QStringLiteral("pic/missing.jpg"));
    // A time before 1980 and a file that does not exist end in the same error text, so a caller
    // cannot tell them apart by it.
    for (const QString& path : {old, missing}) {
        SCOPED_TRACE(path.toStdString());
        try {
            dateLineOf(path, QLocale(QLocale::Russian));
            // Reached only when the call above returns normally.
            ADD_FAILURE() << "no error";
        } catch (const mrl::AppError& error) {
            EXPECT_EQ(error.text(), QStringLiteral("Invalid argument to date encode"));
        }
    }
}

} // namespace
