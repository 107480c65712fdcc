// Setting a file's modification time.
#pragma once

#include <cstdint>

#include <QString>

namespace mrl {

// Gives the file `path` names (through links) the modification time `seconds` since the
// epoch; its access time stays. Returns 0, or the errno of the failure.
int setModificationTime(const QString& path, std::int64_t seconds);

} // namespace mrl
