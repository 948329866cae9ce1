// CurrentPick: the process-wide record of the last pick, shared by every pick dialog of the
// process (nested ones too). Its levels hold the codes of the last pick from the top of the
// tree down; a new pick dialog opens its tree there, and the item actions take the record
// they act on from it. Each dialog takes a copy when it is made (CurrentPickSnapshot) and
// settles the record when it goes: kept after an accept, put back otherwise.
#pragma once

#include <cstdint>

inline constexpr int kPickLevels = 5;
inline constexpr int kPickLevelWidth = 8;  // 7 characters and the terminating zero

struct CurrentPickRecord {
    char levels[kPickLevels][kPickLevelWidth] = {};
    int32_t valid = 0;
    int32_t depth = 0;
};

// The one record of the process; starts zeroed (not valid, depth 0, empty levels).
CurrentPickRecord& CurrentPick();
// Forgets the last pick, as at the start of the process.
void ForgetCurrentPick();

// Empties the levels after `level` (none when it is 4 or more); for a level of 0 to 4, puts
// the text (cut to 7 characters; null counts as empty) into it, sets valid to 1 and the depth
// to the level.
void StorePickLevel(int level, const char* text);
// Puts the text, cut to 7 characters, into a level (0-4) without touching anything else.
void SetPickLevel(int level, const char* text);
// Empties the levels from `first` (0 when negative) to 4.
void EmptyPickLevels(int first);

// The copy of the record that a pick dialog takes when it is made: valid, depth and the levels
// below the depth (the others empty).
struct CurrentPickSnapshot {
    char levels[kPickLevels][kPickLevelWidth] = {};
    int32_t valid = 0;
    int32_t depth = 0;

    static CurrentPickSnapshot Take();
    // Puts valid, depth and the levels below the depth back; the other levels are emptied.
    void Restore() const;
};

// What a pick dialog does to the record when it goes: after an accept the depth becomes the
// picked level and the levels from it on are emptied (valid stays); otherwise the snapshot is
// put back.
void SettleCurrentPick(bool accepted, int pickedLevel, const CurrentPickSnapshot& snapshot);
