/*
 * Keeps the rights table as an owned 12000-byte copy; SetTable replaces it, IsAllowed reads one
 * flag, and Init and Free both drop it, which brings back allow-everything.
 */
#include "storage/hostside/user_rights.h"

#include <algorithm>
#include <cstring>

void UserRights::Init() { table_.reset(); }

void UserRights::SetTable(const uint8_t* source, int firstGroup, int length) {
    table_ = std::make_unique<uint8_t[]>(kTableSize);  // zero-filled
    if (firstGroup < 0 || firstGroup >= kGroups) return;
    const int start = firstGroup * kItemsPerGroup;
    const int room = kTableSize - start;
    // Any negative length, not only -1, takes the whole room. Example: firstGroup 11 starts at
    // 11000, leaving 1000 bytes, so a length of 5000 copies only 1000.
    const int count = length < 0 ? room : std::min(length, room);
    if (source) {
        std::memcpy(table_.get() + start, source, static_cast<size_t>(count));
    } else {
        std::memset(table_.get() + start, 1, static_cast<size_t>(count));
    }
}

const uint8_t* UserRights::GetTable(int& size) const {
    size = table_ ? kTableSize : 0;
    return table_.get();
}

int UserRights::IsAllowed(int group, int item) const {
    if (!table_) return 1;
    if (group < 0 || group >= kGroups || item < 0 || item >= kItemsPerGroup) return 0;
    return table_[group * kItemsPerGroup + item];
}

void UserRights::Free() { table_.reset(); }
