// CrashEverywhere: checks what a power cut at any moment of an operation leaves. The operation
// runs once from the files `prepare` makes in a folder, with every change recorded with its bytes
// (write_cut.h); then each state the disk can be left in (crash_model.h) is laid out in the folder
// and `check` reads the files as the product reads them next, makes the next write, and says what
// is wrong. The run that is not cut is checked the same way. A program run as parts checks only
// its part's share of the states (InThisPart).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "testing/crash_model.h"
#include "testing/write_cut.h"

namespace testkit {

struct CrashRun {
    std::string folder;                  // the folder the operation changes (a full path)
    std::function<void()> prepare;       // puts the files as the operation finds them
    std::function<void()> operate;       // the operation
    std::function<std::string()> check;  // what is wrong with what the folder holds now; empty when nothing
    CrashLimits limits;
};

struct CrashReport {
    std::vector<FileChange> changes;  // what the operation changes when it runs to its end
    size_t flushes = 0;               // of them, flushes
    size_t states = 0;                // the states of every part together, the run to the end among them
    size_t checked = 0;               // the states this part checked (InThisPart), the run to the end among them
    size_t failed = 0;
    std::string first;  // the first failing state, and what was wrong
};

CrashReport CrashEverywhere(const CrashRun& run);

// "3 of 120 crash states checked fail; the first: cut before write 8 at 0 of ...; 2 of 4 ...: <fault>".
std::string Describe(const CrashReport& report);

}  // namespace testkit
