// The data sets of one location folder, as the pick tree lists them: the first-part header
// files of every set and channel, kind by kind in the order M, A, S, I, U, grouped into one
// entry per set in the order the files are found, each damage-checked when the check switch
// is on. A channel swap or a copy of sets stopped part way in the folder is settled first
// (channel_swap.h, data_set_replace.h); while one cannot be, every set is listed as damaged.
#pragma once

#include "storage/datasets/data_set_entry.h"
#include "storage/datasets/data_set_header.h"

// The kinds in listing order.
inline constexpr char kDataSetListingKinds[] = "MASIU";

// A folder (without a closing backslash) that does not exist or holds no header gives an
// empty list.
DataSetList ListDataSets(const char* folder, const DataSetReadOptions& options);
