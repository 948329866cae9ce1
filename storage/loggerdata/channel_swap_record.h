// The record of a channel swap as bytes: the backup folder the swap made, and every data file it
// renames, by the name it had before the swap and the file's index on its volume, which stays
// with the file through its renames. Written whole and on the disk before the swap's first
// rename, it lets a swap stopped at any moment be settled later: the renames it made are found
// from where each file now stands, and undone. Guarded by a CRC-32; encoding and decoding are pure
// functions over byte spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace channelswap {

// The record's name in the location folder; no data file has a name of its shape.
inline constexpr char kSwapRecordName[] = "12swaprecord";
// The most files a record names.
inline constexpr size_t kMostFiles = 4096;

struct SwapFile {
    std::string name;  // as it was before the swap: "????????.01?" or "????????.02?"
    uint64_t index = 0;

    bool operator==(const SwapFile&) const = default;
};

struct SwapRecord {
    std::string backupFolder;     // its name in the location folder ("12swapbackup_...")
    std::vector<SwapFile> files;  // in the order the swap plans its renames from

    bool operator==(const SwapRecord&) const = default;
};

// What a record may hold: a backup folder name that begins "12swapbackup_", of at most 47
// characters without a separator, and at most kMostFiles files, each a data file name of channel
// 01 or 02 ("????????.01?", "????????.02?", no 'V' or 'v' first, no separator or control
// character) named once (in any case).
bool IsValidSwapRecord(const SwapRecord& record);

// The record's bytes; empty when the record is not valid.
std::vector<uint8_t> EncodeSwapRecord(const SwapRecord& record);
// The record in `bytes`, or none when they are not a whole valid record.
std::optional<SwapRecord> DecodeSwapRecord(std::span<const uint8_t> bytes);
// True when `bytes` are what a write of a record that was cut short can leave: nothing, only
// zeros, or the start of a record (its magic, or the part of it there is) shorter than the
// length it gives.
bool IsCutShortSwapRecord(std::span<const uint8_t> bytes);
// The largest record EncodeSwapRecord writes.
size_t MostSwapRecordBytes();

}  // namespace channelswap
