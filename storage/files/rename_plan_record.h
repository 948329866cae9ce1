// The record of a rename plan as bytes: the files a run of renames in one folder moves, each by
// the name it has before the first rename and its index on the volume (which stays with the file
// through renames), the files the run makes before its first rename, under names that no file had
// when the record was written, the renames in the order they are made, and the files removed once
// every rename is made. Written whole and on the disk before the run makes or renames anything
// (rename_plan.h), it lets a run stopped at any moment be settled later. Guarded by a CRC-32;
// encoding and decoding are pure functions over byte spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace renameplan {

// The most entries of each list, and the longest name.
inline constexpr size_t kMostEntries = 65536;
inline constexpr size_t kLongestName = 255;

struct PlannedFile {
    std::string name;
    uint64_t index = 0;

    bool operator==(const PlannedFile&) const = default;
};

struct PlannedRename {
    std::string from;
    std::string to;

    bool operator==(const PlannedRename&) const = default;
};

struct RenamePlan {
    std::vector<PlannedFile> files;           // the files there that a rename moves, as they stand before
    std::vector<PlannedRename> renames;       // in the order they are made
    std::vector<std::string> removeWhenDone;  // names, as they are once every rename is made
    std::vector<std::string> made;            // names the run makes before its first rename; they go
                                              // when the run is undone

    bool operator==(const RenamePlan&) const = default;
};

// What a record may hold: plain file names (no separator, drive, "..", control or wildcard
// character, no device name) of at most kLongestName characters, no file named twice (in any
// case), no rename onto its own name, and at most kMostEntries entries in each list.
bool IsValidRenamePlan(const RenamePlan& plan);

// The record's bytes; empty when the plan is not valid.
std::vector<uint8_t> EncodeRenamePlan(const RenamePlan& plan);
// The plan in `bytes`, or none when they are not a whole valid record.
std::optional<RenamePlan> DecodeRenamePlan(std::span<const uint8_t> bytes);
// True when `bytes` are what a write of a record that was cut short can leave, by a stop or by a
// power cut before the record was on the disk: nothing, only zeros, the start of a record (its
// magic, or the part of it there is) shorter than the length it gives, or a record that does not
// decode whose first 512-byte sector is zeros, or that has its magic and its own length and a
// later sector of zeros. Never true for a whole record.
bool IsCutShortRenamePlan(std::span<const uint8_t> bytes);
// The largest record EncodeRenamePlan writes.
size_t MostRenamePlanBytes();

}  // namespace renameplan
