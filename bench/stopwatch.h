// Stopwatch: elapsed wall-clock time from the performance counter, in milliseconds.
#pragma once

#include <windows.h>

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
