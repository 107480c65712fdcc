// The album size line: 64-bit sum of the photo files, megabytes in the user's number format.
#include <gtest/gtest.h>

#include <QLocale>

#include "services/album/AlbumSize.h"
#include "support/AlbumFolder.h"

namespace {

TEST(AlbumSize, MegabytesWithGroupingAndThreeDecimalsInTheLocalesSeparators) {
    struct Case {
        qint64 bytes;
        QLocale locale;
        QString number;
    };
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QString group = russian.groupSeparator();
    const Case cases[] = {
        {qint64(1234.5678 * 1024 * 1024), russian, "1" + group + "234,568"},
        {qint64(5) * 1024 * 1024 * 1024, russian, "5" + group + "120,000"}, // past 32 bits
        {0, russian, "0,000"},
        {qint64(1234.5678 * 1024 * 1024), QLocale(QLocale::English, QLocale::UnitedStates),
         "1,234.568"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mrl::formatAlbumSize(c.bytes, c.locale),
                  QStringLiteral(" Размер файлов: ") + c.number + QStringLiteral(" Mb "));
}

TEST(AlbumSize, AddsTheSizesOfTheFilesThatExist) {
    mrl::test::AlbumFolder album;
    const QString a = album.write("pic/a.jpg", QByteArray(1000, 'a'));
    const QString b = album.write("pic/b.bmp", QByteArray(24, 'b'));
    EXPECT_EQ(mrl::totalFileBytes({a, b, album.file("pic/gone.jpg")}), 1024);
    // A photo the album shows twice counts twice.
    EXPECT_EQ(mrl::totalFileBytes({a, b, a, album.file("pic/gone.jpg"), a}), 3024);
}

} // namespace
