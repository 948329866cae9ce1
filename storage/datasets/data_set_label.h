// The label of a data set in the pick tree: "ID  date     {first start-last end}  :  comment",
// the date the set's file time, the span the earliest start and the latest end of its channels
// (for a millisecond set the start's time of day instead of the end); and the general form of
// such a label, which the pick dialogs also build from parts.
#pragma once

#include "classlib/cstring.h"
#include "storage/datasets/data_set_entry.h"

// out := "head  date     {spanStart-spanEnd}  :  last" when both span texts are given, else
// "head  date  :  last" (a null part counts as empty).
void FormatDataSetLabel(CString& out, const char* head, const char* date, const char* last, const char* spanStart,
                        const char* spanEnd);

// The tree label of a set, its dates in a date style (settings byte 0). A time that cannot be
// broken down shows as an empty text.
CString DataSetLabel(const DataSetEntry& entry, int dateStyle);
