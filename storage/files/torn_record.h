// What a power cut leaves of a small record file written in one write and not yet flushed: each
// of its 512-byte sectors is on the disk whole or not at all, and one not there reads as zeros
// (the file's length is already the record's). A run that flushes its record before it changes
// anything else made no change while its record can still be so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The unit a disk writes whole or not at all.
inline constexpr size_t kDiskSector = 512;

// True when `bytes`, which do not hold a whole record, are such a record with some sectors
// missing: its first sector all zeros, or its first sector starting with `magic` and giving, at
// `lengthAt` (a little-endian 32-bit field inside the first sector), the length the file has,
// with some later sector all zeros.
bool IsTornBySectors(std::span<const uint8_t> bytes, std::string_view magic, size_t lengthAt);
