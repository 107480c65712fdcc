// File times through the MS-DOS date-time form.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "platform/AppError.h"
#include "services/sysdocs/FileTimes.h"
#include "services/sysdocs/SysDocs.h"
#include "support/AlbumFolder.h"
#include "support/ErrorOf.h"

namespace {

using mrl::test::AlbumFolder;
using mrl::test::errorOf;

// Checks how file times pass through the packed MS-DOS form, first the packing itself and then the
// functions that read and set a file's time with it. Times are local, and the form keeps even
// seconds within the years 1980 to 2107, so expected values are rounded down. The file tests stamp
// files through the system call, which lets them set odd seconds, milliseconds and years that the
// program refuses, and then compare what the program reads.
QDateTime local(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// Stamps a file directly, bypassing the program's own rounding.
void stampFile(const QString& path, const QDateTime& time, long accessSeconds = UTIME_OMIT) {
    struct timespec times[2]{};
    // With UTIME_OMIT in the nanoseconds the system ignores the seconds and leaves the access time
    // alone; otherwise the given second is set exactly.
    times[0].tv_sec = accessSeconds == UTIME_OMIT ? 0 : accessSeconds;
    times[0].tv_nsec = accessSeconds == UTIME_OMIT ? UTIME_OMIT : 0;
    // The milliseconds are split into whole seconds and a remainder in nanoseconds. This needs a
    // time from 1970 on, because a negative remainder is not a valid nanosecond count.
    times[1].tv_sec = static_cast<time_t>(time.toMSecsSinceEpoch() / 1000);
    times[1].tv_nsec = static_cast<long>(time.toMSecsSinceEpoch() % 1000) * 1000000;
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct stat statOf(const QString& path) {
    struct stat info {};
    // An ASSERT cannot stand here, since it returns without a value; after a failure the caller
    // gets the zeroed structure.
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    return info;
}

TEST(DosDateTime, PacksFieldsAndUnpacksToEvenSeconds) {
    // The high half holds the year since 1980, month and day in 7, 4 and 5 bits; the low half
    // holds hour, minute and half the seconds in 5, 6 and 5. So 0x36CF is 27, 6, 15 and 0x51EF is
    // 10, 15, 15, which gives 2007-06-15 10:15:30.
    const struct {
        QDateTime time;
        mrl::DosDateTime packed;
        QDateTime unpacked;
    } cases[] = {
        {local(2007, 6, 15, 10, 15, 31, 999), 0x36CF51EF, local(2007, 6, 15, 10, 15, 30)},
        {local(1980, 1, 1, 0, 0, 0), 0x00210000, local(1980, 1, 1, 0, 0, 0)},
        {local(2107, 12, 31, 23, 59, 59), 0xFF9FBF7D, local(2107, 12, 31, 23, 59, 58)},
        {local(2000, 2, 29, 12, 0, 1), 0x285D6000, local(2000, 2, 29, 12, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(mrl::fitsDosDateTime(c.time));
        EXPECT_EQ(mrl::packDosDateTime(c.time), c.packed) << c.time.toString().toStdString();
        EXPECT_EQ(mrl::unpackDosDateTime(c.packed), c.unpacked);
        // Once the seconds are even nothing more is lost, so packing again must give the same
        // value.
        EXPECT_EQ(mrl::packDosDateTime(mrl::unpackDosDateTime(c.packed)), c.packed);
    }
}

// Seven bits of year end at 1980 + 127 = 2107, so the cases stand one second outside either end.
// The bit fields can also hold values no clock shows: the time 0xC000 has 11000, or 24, in its
// hour bits.
TEST(DosDateTime, RefusesTimesAndFieldsOutsideItsRange) {
    for (const QDateTime& time : {local(1979, 12, 31, 23, 59, 59), local(2108, 1, 1, 0, 0, 0),
                                  local(1975, 5, 1, 12, 0, 0), QDateTime()}) {
        EXPECT_FALSE(mrl::fitsDosDateTime(time));
        EXPECT_EQ(errorOf([&] { mrl::packDosDateTime(time); }), "Invalid argument to date encode");
    }
    // Month 0, 30 February, hour 24 and minute 60 cannot be unpacked.
    for (const mrl::DosDateTime packed : {0x00000000u, 0x005E0000u, 0x0021C000u, 0x00210780u})
        EXPECT_EQ(errorOf([&] { mrl::unpackDosDateTime(packed); }),
                  "Invalid argument to date encode")
            << std::hex << packed;
}

TEST(GetFileDateTime, ReadsTheModificationTimeInTwoSecondSteps) {
    AlbumFolder album;
    const QString photo = album.write(QStringLiteral("pic/a.jpg"), "x");
    // Seconds are cut and not rounded to the nearest step: 30.9 gives 30, and 31 gives 30 rather
    // than 32.
    const struct {
        QDateTime stamped;
        QDateTime expected;
    } cases[] = {
        {local(2007, 6, 15, 10, 15, 31), local(2007, 6, 15, 10, 15, 30)},
        {local(2007, 6, 15, 10, 15, 30, 900), local(2007, 6, 15, 10, 15, 30)},
        {local(1980, 1, 1, 0, 0, 1), local(1980, 1, 1, 0, 0, 0)},
        {local(2107, 12, 31, 23, 59, 59), local(2107, 12, 31, 23, 59, 58)},
    };
    for (const auto& c : cases) {
        stampFile(photo, c.stamped);
        EXPECT_EQ(SysDocs::GetFileDateTime(photo), c.expected)
            << c.stamped.toString().toStdString();
    }
}

TEST(GetFileDateTime, FailsForTimesOutOfRangeAndFilesThatCannotBeRead) {
    AlbumFolder album;
    const QString old = album.write(QStringLiteral("old.jpg"), "x");
    const QString future = album.write(QStringLiteral("future.jpg"), "x");
    const QString locked = album.write(QStringLiteral("locked.jpg"), "x");
    stampFile(old, local(1975, 6, 1, 12, 0, 0));
    stampFile(future, local(2108, 1, 1, 0, 0, 0));
    // Mode 0 forbids opening the file but not asking for its status, so the error expected below
    // shows that reading the time needs the file opened.
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    const QString missing = album.file(QStringLiteral("missing.jpg"));
    for (const QString& path : {old, future, missing}) {
        EXPECT_EQ(errorOf([&] { SysDocs::GetFileDateTime(path); }),
                  "Invalid argument to date encode")
            << path.toStdString();
    }
    // Root may open a file whatever its mode, so the locked case means something only under an
    // ordinary user's rights.
    mrl::test::AsOrdinaryUser user;
    EXPECT_EQ(errorOf([&] { SysDocs::GetFileDateTime(locked); }),
              "Invalid argument to date encode");
}

TEST(SetFileModificationTime, SetsOnlyTheModificationTimeThroughTheDosForm) {
    AlbumFolder album;
    const QString photo = album.write(QStringLiteral("a.jpg"), "x");
    constexpr long kAccessSeconds = 1'000'000'000; // 2001-09-09
    // Both times start far from the present, so an access time reset to now would be noticed.
    stampFile(photo, local(2001, 1, 1, 0, 0, 0), kAccessSeconds);
    mrl::setFileModificationTime(photo, local(2012, 3, 4, 5, 6, 7, 800));
    const struct stat info = statOf(photo);
    EXPECT_EQ(info.st_atim.tv_sec, kAccessSeconds);
    EXPECT_EQ(info.st_mtim.tv_nsec, 0);
    // 7.8 seconds becomes 6: the fraction is dropped, then the odd second.
    EXPECT_EQ(info.st_mtim.tv_sec, local(2012, 3, 4, 5, 6, 6).toSecsSinceEpoch());
    EXPECT_EQ(SysDocs::GetFileDateTime(photo), local(2012, 3, 4, 5, 6, 6));
}

TEST(SetFileModificationTime, FailsForAMissingFileOrATimeOutOfRange) {
    AlbumFolder album;
    const QString photo = album.write(QStringLiteral("a.jpg"), "x");
    // Read in the same two-second form as the later check, so the two can be compared directly.
    const QDateTime before = SysDocs::GetFileDateTime(photo);
    EXPECT_THROW(mrl::setFileModificationTime(album.file(QStringLiteral("none.jpg")),
                                              local(2012, 3, 4, 5, 6, 7)),
                 mrl::AppError);
    EXPECT_THROW(mrl::setFileModificationTime(photo, local(1975, 3, 4, 5, 6, 7)), mrl::AppError);
    // A refused time must leave the file's own time as it was.
    EXPECT_EQ(SysDocs::GetFileDateTime(photo), before);
}

} // namespace
