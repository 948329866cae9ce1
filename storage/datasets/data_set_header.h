// Reading data-set header files into DataSetEntry lists: a header file joins the list (a new
// set, or another channel of a set already listed) and its channel is read from the file, with
// the sample count taken from the channel's sample files when the check switch asks for it. The
// interpretation of the bytes lies in data_set_header_image.h.
#pragma once

#include "storage/datasets/data_set_entry.h"
#include "storage/datasets/data_set_header_image.h"

// Adds one header file (name without folder; folder with its closing backslash) to the list:
// a name that is not IsFirstPartHeaderName leaves the list as it is; a set already listed gets
// the channel marked present, otherwise a new entry is appended; then the channel's header is
// read. The entry that took the file, or null. An index is used as JoinDataSetList uses it.
DataSetEntry* BuildDataSetList(DataSetList& list, const char* headerName, const char* folder,
                               const DataSetReadOptions& options, DataSetIndex* index = nullptr);

// Reads channel c (1-99) of an entry from the header file folder + name. A missing or damaged
// file leaves the channel's counts and interval at -1 and its times at 0, and the entry's
// icon, comment and file time as they were.
void ReadDataSetHeader(DataSetEntry& entry, int channel, const char* folder, const char* headerName,
                       const DataSetReadOptions& options);

// Reads channel c as ReadDataSetHeader does, but from the header as the next record write will
// leave it (record_image::ImageAsWritten): for a header that fails its check only because a
// write was killed before it rewrote the trailer, so that what is written into it can be worked
// out from its records. False, with the entry untouched, when the header passes its check as it
// is, is missing or cannot be read, or a write would refuse it.
bool ReadDataSetHeaderAsWritten(DataSetEntry& entry, int channel, const char* folder, const char* headerName,
                                const DataSetReadOptions& options);
