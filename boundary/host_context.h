// HostContext: the five 32-bit words the host passes to every export but the version query
// (declared in the public header, dorvane_records.h). The library never reads them; it keeps a
// copy (in the application object) and hands that on to every sibling-library call.
#pragma once

#include <cstddef>

#include "boundary/dorvane_records.h"

static_assert(sizeof(HostContext) == 20, "the host context is five 32-bit words");
static_assert(sizeof(HostContext::words[0]) == 4 && offsetof(HostContext, words) == 0);
