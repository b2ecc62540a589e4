#pragma once

// The process's resident memory as the kernel counts it (/proc/self), in megabytes: what a
// person sees the program take, the C library's kept heaps and the threads' stacks included.

#include <cstdlib>
#include <fstream>
#include <string>

namespace ProcessMemory {

// The most the process held resident since it started, or since the last resetPeak().
inline double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The peak starts again from what the process holds now.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5\n";
}

} // namespace ProcessMemory
