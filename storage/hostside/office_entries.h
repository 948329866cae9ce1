// The entries of the office table read from the bytes of "officena.mes": 100 offices of 60
// bytes each (a 10-byte code, a 50-byte name) in the record ('A', 0). A pure function, so the
// table's reading can be checked without files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace office_entries {

inline constexpr int kOfficeCount = 100;
inline constexpr int kEntrySize = 60;
inline constexpr int kCodeWidth = 10;
inline constexpr int kNameWidth = 50;
inline constexpr int kTableSize = kOfficeCount * kEntrySize;
inline constexpr uint8_t kRecordTag = 'A';
inline constexpr uint8_t kRecordId = 0;

// Fills the kTableSize bytes of `entries` from a file image: all empty when the file is damaged
// or holds no such record; every code and name ends inside its field. True when the record was
// read.
bool Read(std::span<const uint8_t> file, uint8_t* entries);

}  // namespace office_entries
