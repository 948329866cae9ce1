// Reading data-set header files into DataSetEntry lists: which names are header files of a
// set's first part, how a header file joins the list (a new set, or another channel of a set
// already listed), and what is taken from one channel's header (its records, the defaults of
// its channel settings, the sample count from the sample file, the start aligned to the
// sampling grid for the loggers that ask for it).
#pragma once

#include <cstdint>

#include "storage/datasets/data_set_entry.h"

// The places of the timing figures in the setup record (1, 49) of a data-set header (its image
// starts at byte 0 of the DataFileSetupRecord): a flag byte, 'S' when the start is to be
// aligned, and four unsigned 16-bit figures k, f, l and a of the sample count
// ((l - f + 1) x k - f + a) / 2 that the alignment works from.
namespace setup_timing {
inline constexpr uint8_t kAlignedLoggerType = '1';  // setup record (1, 49)
inline constexpr size_t kAlignFlag = 56;
inline constexpr char kAlignFlagValue = 'S';
inline constexpr size_t kK = 60;
inline constexpr size_t kF = 62;
inline constexpr size_t kL = 64;
inline constexpr size_t kA = 66;
}  // namespace setup_timing

// How a listing reads its headers.
struct DataSetReadOptions {
    // The check switch: sample counts from the sample files, setup records of M sets, and
    // (by the caller) the damage check.
    bool countSamplesFromData = false;
};

// A header file of a set's first part: 12 characters, a kind letter (M, A, U, I, S), four
// characters, "001.", two digits that make a channel of 1-99, and 'H' (upper case).
bool IsFirstPartHeaderName(const char* name);
// The channel of such a name, or 0 when the name is not one.
int HeaderNameChannel(const char* name);

// Adds one header file (name without folder; folder with its closing backslash) to the list:
// a name that is not IsFirstPartHeaderName leaves the list as it is; a set already listed gets
// the channel marked present, otherwise a new entry is appended; then the channel's header is
// read. The entry that took the file, or null.
DataSetEntry* BuildDataSetList(DataSetList& list, const char* headerName, const char* folder,
                               const DataSetReadOptions& options);

// Reads channel c (1-99) of an entry from the header file folder + name. A missing or damaged
// file leaves the channel's counts and interval at -1 and its times at 0, and the entry's
// icon, comment and file time as they were.
void ReadDataSetHeader(DataSetEntry& entry, int channel, const char* folder, const char* headerName,
                       const DataSetReadOptions& options);
