// What a thumbnail file records about the photo it was made from, so that a photo replaced or
// edited later gets a new thumbnail: its file name, size and modification time.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace mrl {

struct PhotoStamp {
    QByteArray name;    // the photo's file name, without its folder
    qint64 size = -1;   // -1: there was no photo
    qint64 seconds = 0; // modification time
    qint64 nanoseconds = 0;

    bool operator==(const PhotoStamp&) const = default;
};

// The photo as it is now; size -1 when there is no such file.
PhotoStamp stampOfPhoto(const QString& photoPath);

// A thumbnail file's bytes: the bitmap followed by the stamp. Bitmap readers stop at the end
// of the pixels and never see it.
QByteArray withStamp(const QByteArray& bitmap, const PhotoStamp& stamp);
// The stamp at the end of a thumbnail file; none for a file without one.
std::optional<PhotoStamp> readStamp(const QByteArray& file);

// Whether a complete thumbnail file still shows `photoPath`: the photo it was made from (the
// stamp's name in the same folder, which may be a sibling sharing the thumbnail) is there
// with the size and time recorded.
bool isFreshFor(const std::optional<PhotoStamp>& stamp, const QString& photoPath);

} // namespace mrl
