// SiblingCallHead: the head of every call into the suite's sibling libraries (kestrin.dll,
// welvor.dll): four 32-bit arguments that lead each function's list, 16 bytes on the stack: the
// parent window object, the host context, the user's rights table and the host's database
// object. The interface headers of both libraries build their function types on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/host_context.h"
#include "boundary/rights_table.h"

class CWnd;
class HostDatabase;

// The head as one value, for code that passes it on or logs it.
struct SiblingCallHead {
    CWnd* parent = nullptr;            // the export call's parent window (the map window for calibration)
    HostContext* context = nullptr;    // the library's copy of the host context
    const uint8_t* rights = nullptr;   // rights_table::kSize flag bytes, or null: everything allowed
    HostDatabase* database = nullptr;  // the host's database object of the call
};

namespace sibling {
inline constexpr int kHeadBytes = 16;
}  // namespace sibling

static_assert(sizeof(SiblingCallHead) == sibling::kHeadBytes);
static_assert(offsetof(SiblingCallHead, parent) == 0 && offsetof(SiblingCallHead, context) == 4 &&
              offsetof(SiblingCallHead, rights) == 8 && offsetof(SiblingCallHead, database) == 12);
