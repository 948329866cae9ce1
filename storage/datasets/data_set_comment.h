// The comment of a data set: record (4, 0) of 41 bytes in every header file of the set (every
// part and channel), at most 40 characters and zero-filled.
#pragma once

#include <cstddef>

#include "classlib/cstring.h"

inline constexpr size_t kDataSetCommentSize = 41;

// Writes the comment (cut to 40 characters) into every header file of the set in the folder
// (no closing backslash), replacing the record; a header that refuses it does not stop the
// others. True when every header took it; false when one refused it (its path, the first such,
// goes to firstFailed when given) or the set has no header file (firstFailed left empty).
bool WriteDataSetComment(const char* locationFolder, const char* setId, const char* comment,
                         CString* firstFailed = nullptr);
