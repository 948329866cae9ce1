// HostContext: the five words the host passes to every export but the version query. The
// library never reads them; it keeps a copy (in the application object) and hands that on to
// every sibling-library call. The exports' signatures and the host both use this type.
#pragma once

#include <cstdint>

struct HostContext {
    uint32_t words[5];
};
static_assert(sizeof(HostContext) == 20, "the host context is five 32-bit words");
