// Stopwatch: elapsed wall-clock time from the performance counter, in milliseconds; and the
// median of repeated timings, which every figure of the benchmark reports.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

class Stopwatch {
public:
    Stopwatch() { Restart(); }
    void Restart() { QueryPerformanceCounter(&start_); }
    double Ms() const { return Between(start_, Now()); }

    static LARGE_INTEGER Now() {
        LARGE_INTEGER now;
        QueryPerformanceCounter(&now);
        return now;
    }
    static double Between(LARGE_INTEGER from, LARGE_INTEGER to) {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    }

private:
    LARGE_INTEGER start_;
};

// The median of the timings (0 for none).
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
