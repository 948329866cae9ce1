/*
 * Checks UserRights, which keeps its own copy of a rights table of 12 groups by 1000 items and
 * answers IsAllowed with the stored byte. The table is 12000 bytes, with group g item i at byte g
 * * 1000 + i. With no table, after Init or Free, every query gives 1; once SetTable has made a
 * table, any query outside it gives 0. SetTable copies from a start group onward, or writes ones
 * when the source is null, clamps the range to the table and zeroes the rest.
 */
#include "storage/hostside/user_rights.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A source covering the whole table with the same value in every byte.
std::vector<uint8_t> FullTable(uint8_t fill) { return std::vector<uint8_t>(UserRights::kTableSize, fill); }

TEST(UserRights, WithoutATableEverythingIsAllowed) {
    UserRights rights;
    rights.Init();
    // Starts at -1 to show that GetTable sets the size to 0 when there is no table.
    int size = -1;
    EXPECT_EQ(rights.GetTable(size), nullptr);
    EXPECT_EQ(size, 0);
    const int queries[][2] = {{0, 0}, {5, 7}, {11, 999}, {12, 7}, {-1, 0}, {0, 1000}, {3, -4}};
    // Even indexes outside the table are allowed while no table is set.
    for (const auto& q : queries) EXPECT_EQ(rights.IsAllowed(q[0], q[1]), 1) << q[0] << "/" << q[1];
}

TEST(UserRights, CopiesTheHostTableAndAnswersByGroupAndItem) {
    std::vector<uint8_t> host = FullTable(1);
    // Byte 5007 is group 5, item 7, checked again through GetTable below.
    host[5 * 1000 + 7] = 0;
    host[11 * 1000 + 999] = 0;
    // IsAllowed passes the byte through, so a 2 comes back as 2, not as a truth value.
    host[0] = 2;
    UserRights rights;
    // Group 0 with length -1 copies from the start to the end of the table.
    rights.SetTable(host.data(), 0, -1);
    host[1] = 0;  // the copy is the library's own
    struct Case {
        int group;
        int item;
        int allowed;
    };
    const Case cases[] = {
        {5, 7, 0},
        {5, 8, 1},
        {4, 7, 1},
        {11, 999, 0},
        {11, 998, 1},
        {0, 0, 2},
        {0, 1, 1},
        // outside the table: denied while a table is in force
        {12, 7, 0},
        {-1, 7, 0},
        {0, 1000, 0},
        {4, -1, 0},
        {1000, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rights.IsAllowed(c.group, c.item), c.allowed) << c.group << "/" << c.item;
    }
    int size = 0;
    const uint8_t* table = rights.GetTable(size);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(size, 12000);
    EXPECT_EQ(table[5007], 0);
}

TEST(UserRights, NullSourceSetsEveryCoveredByteToOne) {
    UserRights rights;
    rights.SetTable(nullptr, 0, -1);
    EXPECT_EQ(rights.IsAllowed(0, 0), 1);
    EXPECT_EQ(rights.IsAllowed(11, 999), 1);
    rights.SetTable(nullptr, 2, 1500);  // groups 2 and half of 3; the rest zero
    // Group 1 reads 0 although the previous call set it to 1, so each SetTable starts over rather
    // than patching; bytes 2000 to 3499 are covered.
    EXPECT_EQ(rights.IsAllowed(1, 999), 0);
    EXPECT_EQ(rights.IsAllowed(2, 0), 1);
    EXPECT_EQ(rights.IsAllowed(3, 499), 1);
    EXPECT_EQ(rights.IsAllowed(3, 500), 0);
}

TEST(UserRights, SetTableClampsItsCopyToTheTable) {
    // A source that is exactly as long as the range that fits: reading past it would fault
    // only under a checker, so the fill also shows where the copy stopped.
    std::vector<uint8_t> source(2000, 1);
    UserRights rights;
    rights.SetTable(source.data(), 10, 5000);  // groups 10 and 11 only
    // From byte 10000 only 2000 bytes fit, exactly the source's length, and group 9 stays zero.
    EXPECT_EQ(rights.IsAllowed(9, 999), 0);
    EXPECT_EQ(rights.IsAllowed(10, 0), 1);
    EXPECT_EQ(rights.IsAllowed(11, 999), 1);
    rights.SetTable(nullptr, 11, -1);
    EXPECT_EQ(rights.IsAllowed(10, 999), 0);
    EXPECT_EQ(rights.IsAllowed(11, 0), 1);
    // A start group outside 0 to 11 copies nothing, yet a table still exists, so every query is
    // denied rather than allowed.
    for (int group : {12, -1, 400}) {
        rights.SetTable(source.data(), group, -1);
        int size = 0;
        ASSERT_NE(rights.GetTable(size), nullptr);
        for (int g = 0; g < 12; ++g) EXPECT_EQ(rights.IsAllowed(g, 0), 0) << group;
    }
}

TEST(UserRights, FreeReturnsToAllowAll) {
    UserRights rights;
    rights.SetTable(FullTable(0).data(), 0, -1);
    EXPECT_EQ(rights.IsAllowed(1, 1), 0);
    // Free and Init both drop the table, returning to the allow-all state.
    rights.Free();
    EXPECT_EQ(rights.IsAllowed(1, 1), 1);
    rights.SetTable(FullTable(0).data(), 0, -1);
    rights.Init();
    EXPECT_EQ(rights.IsAllowed(1, 1), 1);
}

}  // namespace
