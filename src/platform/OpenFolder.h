// Opening folders as descriptors, so that later steps work on the folder that was checked
// even when its path is changed meanwhile.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/FileDescriptor.h"

namespace mrl {

// The folder `path` names, created (mode 0700) when missing. Open only when it is a real
// folder, not a symbolic link, of the effective user that no one else may enter: a folder
// ever open to others may hold links or files they put there.
FileDescriptor openPrivateFolder(const QString& path);

enum class MissingFolder { Fail, Create };

// The folder `name` of the open folder `folder`, never through a symbolic link; "." opens
// `folder` itself again. When `missing` is Create, a missing one is made (mode 0700).
FileDescriptor openFolderIn(int folder, const QByteArray& name,
                            MissingFolder missing = MissingFolder::Fail);

} // namespace mrl
