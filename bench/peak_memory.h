// The kernel's record of the process's peak resident memory, for the memory figures.
#pragma once

#include <fstream>
#include <string>

// In kB; -1 when the kernel does not tell.
inline long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
