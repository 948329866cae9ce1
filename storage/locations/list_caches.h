// The list caches the pick dialogs read instead of the function and lookup-table header files:
// "funclist.tmp" and "looklist.tmp" in the current folder, each a header (the update counter
// and data folder it was built for) followed by fixed-size entries of ID and name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/locations/location_record.h"

// "funclist.tmp": the header, then one entry per function header file found.
class FunctionListHeader : public RecordImage<262> {
public:
    static constexpr size_t kCounter = 0;     // int32
    static constexpr size_t kDataFolder = 4;  // char[128]
    static constexpr size_t kDataFolderWidth = 128;
    static constexpr size_t kGroupsFlag = 132;  // settings byte 16318 at build time
    static constexpr size_t kFolder = 133;      // char[129], the folder asked for or empty
    static constexpr size_t kFolderWidth = 129;
};

class FunctionListEntry : public RecordImage<70> {
public:
    static constexpr size_t kUnused0 = 0;  // 0; readers skip entries where it is not
    static constexpr size_t kId = 1;       // char[8], 4 or 7 characters
    static constexpr size_t kIdWidth = 8;
    static constexpr size_t kName = 9;  // char[60], at most 59 characters
    static constexpr size_t kNameWidth = 60;
};

// "looklist.tmp": the header, then one entry per lookup-table header file found.
class LookupListHeader : public RecordImage<132> {
public:
    static constexpr size_t kCounter = 0;
    static constexpr size_t kDataFolder = 4;
    static constexpr size_t kDataFolderWidth = 128;
};

class LookupListEntry : public RecordImage<37> {
public:
    static constexpr size_t kId = 1;  // 4 characters, no end
    static constexpr size_t kIdLength = 4;
    static constexpr size_t kName = 6;  // char[30], at most 29 characters
    static constexpr size_t kNameWidth = 30;
};

// The name records of a function's header file and of a lookup table's header file.
inline constexpr uint8_t kFunctionNameTag = 'E';
inline constexpr uint8_t kFunctionShortNameId = 1;  // up to 30 bytes
inline constexpr uint8_t kFunctionLongNameId = 8;   // up to 60 bytes
inline constexpr uint8_t kLookupNameTag = 'D';
inline constexpr uint8_t kLookupNameId = 2;  // up to 30 bytes

// Rewrites "funclist.tmp": the header with the counter, the data folder, the groups flag and
// the folder (null: none). The functions are listed when groups are off or a folder is given,
// from that folder or "FUNCTION" under the data folder: 4-character IDs first, then
// 7-character ones, each with the text of whichever name record comes later in its file.
// Nothing happens when the file cannot be created.
void WriteFunctionListCache(int32_t counter, const char* folder);
// Rewrites "looklist.tmp" with the counter, the data folder and the lookup tables found in
// "lookup" under the data folder.
void WriteLookupListCache(int32_t counter);
