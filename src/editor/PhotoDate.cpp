// The date buttons' work: the file is opened for writing first, as a program that changes
// the file would, so a read-only photo keeps its time even for root.
#include "editor/PhotoDate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>

#include "platform/AppError.h"
#include "services/picture/CameraDate.h"
#include "services/sysdocs/FileTimes.h"

namespace mrl {

bool setPhotoDateTime(const QString& path, QDate date, QTime time) {
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid() || !fitsDosDateTime(local))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    const int file = open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return false;
    close(file);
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
