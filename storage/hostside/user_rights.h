// UserRights: the library's copy of the user's rights table for one outermost export call:
// 12 groups of 1000 flag bytes, byte [group * 1000 + item] non-zero when the user may do item
// of group. Without a table everything is allowed, as the host expects of a null table.
#pragma once

#include <cstdint>
#include <memory>

#include "boundary/rights_table.h"

class UserRights {
public:
    static constexpr int kGroups = rights_table::kGroups;
    static constexpr int kItemsPerGroup = rights_table::kItemsPerGroup;
    static constexpr int kTableSize = rights_table::kSize;

    UserRights() = default;
    UserRights(const UserRights&) = delete;
    UserRights& operator=(const UserRights&) = delete;

    // Empty rights: no table.
    void Init();
    // Makes a new zero-filled table (dropping the old one) and, from the first byte of
    // `firstGroup`, copies `length` bytes of `source` into it (-1: as many as fit), or sets
    // that many bytes to 1 when there is no source. The range is clamped to the table; a first
    // group outside the table leaves it all zero.
    void SetTable(const uint8_t* source, int firstGroup, int length);
    // The table (or null) and its size (12000, or 0 without a table).
    const uint8_t* GetTable(int& size) const;
    // Byte [group * 1000 + item] of the table. Without a table: 1. With one, a group outside
    // 0-11 or an item outside 0-999 is denied (0).
    int IsAllowed(int group, int item) const;
    void Free();

private:
    std::unique_ptr<uint8_t[]> table_;
};
