// Reading a photo's camera date from its file: wherever the EXIF block lies in the file, and
// never waiting on something that only looks like a photo.
#include <sys/stat.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "services/picture/CameraDate.h"
#include "support/BoundedChild.h"
#include "support/ExifBlocks.h"

namespace {

QByteArray app2Block(int payloadBytes) {
    const int length = payloadBytes + 2;
    QByteArray block("\xFF\xE2", 2);
    block += char(length >> 8);
    block += char(length & 0xFF);
    return block + QByteArray(payloadBytes, 'x');
}

std::string dateText(const std::optional<QDateTime>& date) {
    return date ? date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() : "none";
}

// In the child: the camera date of the file named.
const mrl::test::ChildWork dateInChild("camera date", [](const QStringList& arguments) {
    return dateText(mrl::cameraDateOf(arguments[0]));
});

TEST(CameraDate, FoundBehindOtherBlocksAndNeverWaitedFor) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::gray);
    mrl::test::ExifFields fields;
    fields.dateTimeOriginal = "2010:07:14 12:30:08";
    const QByteArray photo = mrl::test::cameraJpeg(small, fields);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::string expected;
    } cases[] = {
        {"first.jpg", photo, "2010-07-14 12:30:08"},
        // Two large blocks ahead of the EXIF block put it past the first read.
        {"behind.jpg", photo.left(2) + app2Block(60000) + app2Block(60000) + photo.mid(2),
         "2010-07-14 12:30:08"},
        {"cut.jpg", photo.left(40), "none"},
    };
    for (const Case& c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(dateText(mrl::cameraDateOf(file.fileName())), c.expected) << c.name;
    }
    // A pipe named like a photo has no camera date, and nothing writes to it.
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const mrl::test::ChildOutcome outcome =
        mrl::test::runBoundedChild(dateInChild, {pipe}, {1LL << 30, 10});
    EXPECT_EQ(outcome.endedBySignal == SIGALRM ? "waited" : outcome.text, "none");
}

} // namespace
