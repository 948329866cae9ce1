// DataPickResult: the host's record that the data-view export fills on OK: the base path of
// the picked data set (a host string object, assigned), its tree icon, and the flags word
// (bit 0 live update, bit 1 load stored text; other bits 0).
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

struct DataPickResult {
    CString path;
    int32_t icon = 0;
    int32_t flags = 0;
};

namespace data_pick_flags {
inline constexpr int32_t kLiveUpdate = 1;
inline constexpr int32_t kLoadStoredText = 2;
}  // namespace data_pick_flags
