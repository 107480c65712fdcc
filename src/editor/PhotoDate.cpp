// The date buttons' work: the file is opened for writing first, as a program that changes
// the file would, so a read-only photo keeps its time even for root.
#include "editor/PhotoDate.h"

#include <QDateTime>

#include "platform/AppError.h"
#include "platform/FileStatus.h"
#include "platform/WriteAccess.h"
#include "services/picture/CameraDate.h"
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

CameraDatesOutcome takeCameraDates(const QStringList& paths) {
    CameraDatesOutcome outcome;
    for (const QString& path : paths) {
        const std::optional<QDateTime> taken = cameraDateOf(path);
        if (!taken)
            ++outcome.withoutDate;
        else if (setPhotoDateTime(path, taken->date(), taken->time()))
            ++outcome.set;
        else
            ++outcome.notSet;
    }
    return outcome;
}

} // namespace mrl
