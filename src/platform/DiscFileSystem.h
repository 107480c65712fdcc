// Whether a folder lies on a CD or DVD: the program then runs read-only and offers no editor.
#pragma once

#include <functional>

#include <QString>

struct statfs;

namespace mrl {

// ISO 9660 and UDF, the file systems of optical discs.
inline constexpr long kIso9660Magic = 0x9660;
inline constexpr long kUdfMagic = 0x15013346;

using StatfsFunction = std::function<int(const char* path, struct statfs* result)>;

// True when `folder` lies on an ISO 9660 or UDF file system; false for anything else,
// a failed query included.
bool isOnOpticalDisc(const QString& folder);

// Replaces the file-system query, so tests can pretend to run from a disc. An empty
// function returns to the real statfs.
void setStatfsForTesting(StatfsFunction query);

} // namespace mrl
