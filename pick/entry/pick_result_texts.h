// PickResultTexts: the texts a pick export writes into the host's array of four string objects
// (16 bytes: each object is the class library's one-pointer CString, the string object of the
// public header). Which of them an export writes: dorvane_records.h.
#pragma once

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"

inline constexpr int kPickResultTexts = DORVANE_RESULT_TEXTS;

static_assert(sizeof(CString[kPickResultTexts]) == 16 &&
                  sizeof(CString[kPickResultTexts]) == sizeof(dorvane_c::CString[DORVANE_RESULT_TEXTS]),
              "the host's four result texts take 16 bytes");
static_assert(sizeof(CStringByValue) == 4, "a string object passed by value takes 4 bytes on the stack");
