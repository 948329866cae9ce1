/*
 * Keeps the single process-wide pick record in a function-local static that every function here
 * reaches through Record(). Levels are written by StorePickLevel and SetPickLevel and emptied by
 * EmptyPickLevels. A dialog saves the record with CurrentPickSnapshot::Take and ends with
 * SettleCurrentPick, which either trims the record or restores the snapshot.
 */
#include "pick/dialog/current_pick.h"

#include <cstring>

namespace {

CurrentPickRecord& Record() {
    static CurrentPickRecord record;
    return record;
}

bool IsLevel(int level) { return level >= 0 && level < kPickLevels; }

// Zeroes the whole level first and copies at most 7 characters, so the level always ends with a
// zero.
void CopyLevel(char (&to)[kPickLevelWidth], const char* text) {
    std::memset(to, 0, kPickLevelWidth);
    if (!text) return;
    const size_t length = strnlen(text, kPickLevelWidth - 1);
    std::memcpy(to, text, length);
}

}  // namespace

CurrentPickRecord& CurrentPick() { return Record(); }

void ForgetCurrentPick() { Record() = CurrentPickRecord{}; }

void SetPickLevel(int level, const char* text) {
    if (IsLevel(level)) CopyLevel(Record().levels[level], text);
}

void EmptyPickLevels(int first) {
    for (int level = first < 0 ? 0 : first; level < kPickLevels; ++level) Record().levels[level][0] = '\0';
}

void StorePickLevel(int level, const char* text) {
    // The later levels are emptied even for an out-of-range level. For example, level -1 empties
    // all five levels and then returns without setting valid or depth.
    if (level + 1 < kPickLevels) EmptyPickLevels(level + 1);
    if (!IsLevel(level)) return;
    SetPickLevel(level, text);
    Record().valid = 1;
    Record().depth = level;
}

CurrentPickSnapshot CurrentPickSnapshot::Take() {
    const CurrentPickRecord& record = Record();
    CurrentPickSnapshot snapshot;
    snapshot.valid = record.valid;
    snapshot.depth = record.depth;
    // Only levels below depth are copied: depth 0 copies none, and depth 3 copies levels 0 to 2.
    // The last byte is forced to zero.
    for (int level = 0; level < kPickLevels && level < record.depth; ++level) {
        std::memcpy(snapshot.levels[level], record.levels[level], kPickLevelWidth);
        snapshot.levels[level][kPickLevelWidth - 1] = '\0';
    }
    return snapshot;
}

void CurrentPickSnapshot::Restore() const {
    CurrentPickRecord& record = Record();
    record.valid = valid;
    record.depth = depth;
    for (int level = 0; level < kPickLevels; ++level) {
        if (level < depth) {
            std::memcpy(record.levels[level], levels[level], kPickLevelWidth);
        } else {
            std::memset(record.levels[level], 0, kPickLevelWidth);
        }
    }
}

void SettleCurrentPick(bool accepted, int pickedLevel, const CurrentPickSnapshot& snapshot) {
    if (!accepted) {
        snapshot.Restore();
        return;
    }
    // Valid is left as it is. For example, pickedLevel 2 keeps levels 0 and 1 and empties levels 2
    // to 4.
    Record().depth = pickedLevel;
    EmptyPickLevels(pickedLevel);
}
