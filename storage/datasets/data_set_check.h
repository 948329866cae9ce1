// The damage check of a data set: its present channels 1-16 must agree on the header count and
// the interval, each must hold as many samples as its header counts, have an interval of at
// least 1 and a start no further from its stored start than one interval.
#pragma once

#include "storage/datasets/data_set_entry.h"

// True when the set is damaged; its icon then becomes the damaged form.
bool CheckDataSetEntry(DataSetEntry& entry);
