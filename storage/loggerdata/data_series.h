// Logged samples in record files: data records (tag 0x22, the id is the sample type), gap
// records standing for data that is not stored, and the series of part files a channel's data
// is kept in (names differing only in the part number 001, 002, ... seven characters from the
// end of the name).
#pragma once

#include <cstddef>
#include <cstdint>

#include "classlib/cstring.h"

class FolderNames;

inline constexpr uint8_t kDataRecordTag = 0x22;
inline constexpr int32_t kMaxDataRecordPayload = 64000;
// A gap record: tag 0x22, id 0xFF, length 10; its payload is the id of the data it stands for,
// a reserved byte and the 32-bit count of bytes not stored.
inline constexpr uint8_t kGapRecordId = 0xFF;
inline constexpr uint16_t kGapRecordLength = 10;
inline constexpr size_t kGapDataId = 0;
inline constexpr size_t kGapByteCount = 2;

// Turns a part's name into the next part's name (the three digits that start seven characters
// from the end, plus one, as "%03d"). False, name unchanged, when the name is shorter than 7
// characters, those three are not digits, or the part is already 999.
bool NextSeriesPart(CString& name);

// Walks the series from the named part until a part is missing or cannot be opened, adding the
// payload lengths of the data records of the id and the byte counts of its gap records.
// 1 total above 0, 0 total 0, -1 no part could be opened. Given the names of the parts' folder
// read before (`known`), a part whose file name is not among them counts as missing and is not
// opened.
int TotalDataBytes(const char* firstPart, uint8_t id, int64_t& total, const FolderNames* known = nullptr);
