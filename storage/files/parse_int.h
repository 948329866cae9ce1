// ParseStrictInt: reads a number that a user typed into a period field. Only a whole decimal
// number with optional sign and surrounding white space is taken; anything else comes back as
// maximum + 1, which the caller's range check (value above maximum) rejects.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

// Removes the leading white space of the text in place and, when the text is a number, cuts it
// after the digits. The number, or maximum + 1 (also for a number outside the 32-bit range).
int64_t ParseStrictInt(char* text, int32_t maximum);
int64_t ParseStrictInt(CString& text, int32_t maximum);
