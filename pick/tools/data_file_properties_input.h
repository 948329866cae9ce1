// From a data set's entry to what the properties dialog shows and repairs: the set read from
// its part 001 headers with the sample counts taken from the data and the damage check run,
// whether it may be repaired, and the dialog's input with the read-again check behind Repair.
#pragma once

#include <memory>

#include "pick/tools/data_file_properties_dlg.h"
#include "storage/datasets/data_set_entry.h"

// The set's entry from its part 001 header files in the folder (with its closing backslash):
// sample counts from the sample files, damage-checked (the icon then in its damaged form).
// Null when the set has no such header.
std::unique_ptr<DataSetEntry> ReadDataSetForProperties(const char* folder, const char* setId);

// A damaged set (icon 113-115) of a kind other than U, for a user with right 1/4, whose present
// channels' headers all exist: a repair writes only into headers that are there.
bool IsRepairableDataSet(const DataSetEntry& entry, const char* folder);

// The dialog's input for the entry; Repair reads the set again and checks it for its icon. A
// channel's repair takes the sample type and start the entry read; for a repairable set whose
// header failed its check only because a write was killed before its trailer, it takes them from
// the header as the repair's write will leave it (the rows still show the header as damaged).
DataFilePropertiesInput MakeDataFilePropertiesInput(DataSetEntry& entry, const char* folder, const char* locationId,
                                                    bool repairable, CImageList* images);
