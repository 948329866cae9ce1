// StopEverywhere: stops an operation at every moment a kill could stop it and checks what each
// stop leaves. The operation runs once with its changes recorded (write_cut.h), then again from
// the same starting files stopped before each change and inside each write at the points
// StopPoints gives; after each stop `check` reads the files as the product reads them next and
// says what is wrong. The run that is not stopped is checked the same way. A program run as parts
// tries only its part's share of the stops (ThisPartOf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/write_cut.h"

namespace testkit {

struct StopRun {
    std::function<void()> prepare;        // puts the files as the operation finds them
    std::function<void()> operate;        // the operation
    std::function<std::string()> check;   // what is wrong with what the files hold now; empty when nothing
    uint64_t everyByteUpTo = UINT64_MAX;  // see StopPoints
    uint64_t stride = 997;
};

struct StopReport {
    std::vector<FileChange> changes;  // what the operation changes when it runs to its end
    size_t stops = 0;                 // the stops of every part together, the run to the end among them
    size_t tried = 0;                 // the stops this part tried
    size_t failed = 0;
    std::string first;  // where the first failing stop was, and what was wrong
};

StopReport StopEverywhere(const StopRun& run);

// "3 of 120 stops tried fail; the first: stopped before write 8 at 0 of ...: <what check said>".
std::string Describe(const StopReport& report);

}  // namespace testkit
