// The date button's work: the file is opened for writing first, as a program that changes
// the file would, so a read-only photo keeps its time even for root.
#include "editor/PhotoDate.h"

#include <QDateTime>

#include "platform/AppError.h"
#include "platform/FileStatus.h"
#include "platform/WriteAccess.h"
#include "services/sysdocs/FileTimes.h"

namespace mrl {

bool setPhotoDateTime(const QString& path, QDate date, QTime time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid() || !fitsDosDateTime(local))
        return false;
    FileStatus status;
    if (statusAt(path, status) != 0 || status.kind != FileKind::Regular ||
        isReadOnlyByMode(status) || !opensForWriting(path))
        return false;
    try {
        setFileModificationTime(path, local);
    } catch (const AppError&) {
        return false;
    }
    return true;
}

} // namespace mrl
