// DataPickResult: the host's record that the data-view export fills on OK (12 bytes): the base
// path of the picked data set (the host's string object, assigned) at byte 0, its tree icon at
// 4, and the flags word at 8 (bit 0 live update, bit 1 load stored text; other bits 0). The
// public header gives hosts the same record in C (dorvane_c::DataPickResult in C++); this C++
// form lives with the exports, above the class library whose CString it holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"

struct DataPickResult {
    CString path;
    int32_t icon = 0;
    int32_t flags = 0;
};

namespace data_pick_flags {
inline constexpr int32_t kLiveUpdate = DORVANE_DATA_LIVE_UPDATE;
inline constexpr int32_t kLoadStoredText = DORVANE_DATA_LOAD_STORED_TEXT;
}  // namespace data_pick_flags

static_assert(sizeof(DataPickResult) == 12 && sizeof(DataPickResult) == sizeof(dorvane_c::DataPickResult));
static_assert(offsetof(DataPickResult, path) == 0 && offsetof(DataPickResult, icon) == 4 &&
              offsetof(DataPickResult, flags) == 8);
static_assert(offsetof(DataPickResult, icon) == offsetof(dorvane_c::DataPickResult, icon) &&
              offsetof(DataPickResult, flags) == offsetof(dorvane_c::DataPickResult, flags));
