// Data-set headers interpreted from their bytes: which names are header files of a set's first
// part, how a header joins a DataSetList, and what one channel's header image gives its entry
// (records, channel defaults, sample count, interval, start on the sampling grid, comment, times,
// icon). Pure: no file access; data_set_header.h reads the files and calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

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

class FolderNames;

// How a listing reads its headers.
struct DataSetReadOptions {
    // The check switch: sample counts from the sample files, setup records of M sets, and
    // (by the caller) the damage check.
    bool countSamplesFromData = false;
    // The sample files of the headers' folder as one search found them, when the caller has
    // them: a part of a series that is not among them is missing without an open. Null: each
    // part is opened to find out.
    const FolderNames* sampleFiles = nullptr;
};

// A header file of a set's first part: 12 characters, a kind letter (M, A, U, I, S), four
// characters, "001.", two digits that make a channel of 1-99, and 'H' (upper case).
bool IsFirstPartHeaderName(const char* name);
// The channel of such a name, or 0 when the name is not one.
int HeaderNameChannel(const char* name);

// The entries of a list by set ID, so that a header finds its set at once in a list of
// thousands; kept by the caller that joins every header of the list through it.
using DataSetIndex = std::unordered_map<std::string, DataSetEntry*>;

// The entry a header file joins: a name that is not IsFirstPartHeaderName leaves the list as it
// is (null); a set already listed (same first five characters) gets the channel marked present,
// otherwise a new entry is appended with it. `channel` is the name's channel (0 for null). With
// an index (which has seen every entry of the list), the set is looked up there, and a new entry
// is entered into it.
DataSetEntry* JoinDataSetList(DataSetList& list, const char* headerName, int& channel, DataSetIndex* index = nullptr);

// The bytes of samples of a sample type in a channel's sample files (the payloads of its data
// records of that id and the byte counts of the gaps that stand for them; 0 when there are
// none). Asked once per header, and only with the check switch on.
using SampleBytesOf = std::function<int64_t(uint8_t sampleType)>;

// Reads channel c (1-99) of an entry from the image of its header file. An image that is no
// sound record file (empty, cut, a wrong sum) leaves the channel's counts and interval at -1 and
// its times at 0, and the entry's icon, comment and file time as they were. A channel outside
// 1-99 changes nothing.
void ReadDataSetHeaderImage(DataSetEntry& entry, int channel, std::span<const uint8_t> header,
                            const DataSetReadOptions& options, const SampleBytesOf& sampleBytes);
