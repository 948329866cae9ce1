// The head of every call into the suite's sibling libraries (kestrin.dll, welvor.dll): four
// 32-bit arguments that lead each function's list, 16 bytes on the stack: the parent window
// object, the host context, the user's rights table and the host's database object. The
// interface headers of both libraries build their function types on it.
#pragma once

#include <cstdint>

#include "pick/entry/host_context.h"

class CWnd;
class HostDatabase;

// The head as one value, for code that passes it on or logs it.
struct SiblingCallHead {
    CWnd* parent = nullptr;            // the export call's parent window (the map window for calibration)
    HostContext* context = nullptr;    // the library's copy of the host context
    const uint8_t* rights = nullptr;   // 12 groups of 1000 flag bytes, or null: everything allowed
    HostDatabase* database = nullptr;  // the host's database object of the call
};

namespace sibling {
inline constexpr int kHeadBytes = 16;
inline constexpr int kRightsGroups = 12;
inline constexpr int kRightsPerGroup = 1000;
}  // namespace sibling
