// FunctionPeriodDefaults: what a function's header file says about the data generated for it:
// the daily time window, averaging and its sample rate (record ('E',13) of 14 bytes; older
// files hold record ('E',11) of 11 bytes with the rate parts as signed bytes), and where that
// header file lies.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

struct FunctionPeriodDefaults {
    uint8_t windowOn = 0;
    uint8_t windowStart[3] = {};  // second, minute, hour
    uint8_t windowEnd[3] = {};
    uint8_t averageOn = 0;
    uint16_t rateSeconds = 0;
    uint16_t rateMinutes = 0;
    uint16_t rateHours = 0;

    int32_t WindowStartSeconds() const { return windowStart[2] * 3600 + windowStart[1] * 60 + windowStart[0]; }
    int32_t WindowEndSeconds() const { return windowEnd[2] * 3600 + windowEnd[1] * 60 + windowEnd[0]; }
};

// The header file of a function: with a group code, "F<ID>001.00H" in the group's folder
// "<functions folder>\F<group>"; without one, in the function folder under the data folder. The
// ID is unpadded first. Empty when a code cannot name a file (not letters, digits, '_' or '-').
CString FunctionHeaderFile(const char* groupCode, const char* functionId);

// The defaults of a header file: record ('E',13), else ('E',11) widened; all 0 without either
// (or without the file).
FunctionPeriodDefaults ReadFunctionPeriodDefaults(const char* headerPath);
