// A bound on how long the program takes to end once its windows are closed: background work
// stuck in a read of a failing medium (a scratched disc may answer after minutes, a pulled-out
// stick never) must not keep the process alive after the user has closed it.
#pragma once

#include <chrono>

namespace mrl {

// From now on, the process ends with `exitCode` after `bound` at the latest, whatever is
// still running. Nothing is lost by it: everything the program writes is written whole
// (atomically) and synchronously before its window closes.
void endProcessWithin(std::chrono::milliseconds bound, int exitCode);

} // namespace mrl
