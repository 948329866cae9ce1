// The running process's peak memory as the benchmark reports it: the peak working set and the
// peak private bytes (the system's peak commit charge of the process).
#pragma once

#include <windows.h>
#include <psapi.h>

#include <cstdint>

struct PeakMemory {
    int64_t workingSet = 0;
    int64_t privateBytes = 0;
};

inline PeakMemory ProcessPeakMemory() {
    PeakMemory peak;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
        peak.workingSet = static_cast<int64_t>(memory.PeakWorkingSetSize);
        peak.privateBytes = static_cast<int64_t>(memory.PeakPagefileUsage);
    }
    return peak;
}
