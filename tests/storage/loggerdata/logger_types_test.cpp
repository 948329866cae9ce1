/*
 * Checks the logger type table and the lookups built on it. The table has 68 rows, with the
 * unknown type (code 255) in row 0, and the tests check that the rows agree with themselves.
 * FindLoggerType finds a row by code and falls back to row 0. ChannelKindMask turns a channel kind
 * and a flag into one mask bit, and FindChannelForKind tests that bit against a row's allowed and
 * default masks for each channel. LoggerTypeIcon picks an icon from a row's icon family and a
 * flag; rows are indexed by position, not by code, so row 12 holds code 1 and row 67 code 168.
 */
#include "storage/loggerdata/logger_types.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(LoggerTypeTable, HoldsSixtyEightRowsWithUnknownTypeFirst) {
    const auto table = LoggerTypeTable();
    ASSERT_EQ(table.size(), 68u);
    EXPECT_EQ(table[0].code, 255);
    EXPECT_EQ(table[0].nameWord, 722);
    EXPECT_EQ(table[67].code, 168);
    EXPECT_EQ(table[67].nameWord, 778);
}

TEST(LoggerTypeTable, RowsAreConsistent) {
    std::set<int> codes;
    for (const LoggerTypeRow& row : LoggerTypeTable()) {
        SCOPED_TRACE(testing::Message() << "code " << int(row.code));
        // Codes are unique, so a lookup by code can match only one row.
        EXPECT_TRUE(codes.insert(row.code).second) << "duplicate code";
        EXPECT_EQ(row.reserved, 0);
        EXPECT_LE(row.iconFamily, 30);
        EXPECT_GE(row.channelCount, 1);
        uint16_t all = 0;
        for (uint16_t mask : row.allowedKinds) all |= mask;
        // kindUnion must equal the OR of the ten allowed masks; for code 1, 0x2B | 0x29 | 0x2D |
        // 0x21 is 0x2F.
        EXPECT_EQ(row.kindUnion, all) << "union column differs from the OR of the masks";
        bool hasDefault = false;
        for (uint16_t mask : row.defaultKinds) hasDefault |= mask != 0;
        EXPECT_TRUE(hasDefault) << "every type has at least one default channel";
    }
}

// Rows checked field by field against the published table.
TEST(LoggerTypeTable, SpotRows) {
    const LoggerTypeRow& r12 = LoggerTypeTable()[12];
    EXPECT_EQ(r12.code, 1);
    EXPECT_EQ(r12.nameWord, 22);
    EXPECT_EQ(r12.channelCount, 2);
    EXPECT_EQ(r12.iconFamily, 3);
    EXPECT_EQ(r12.kindUnion, 0x2F);
    const uint16_t allowed12[10] = {0x2B, 0x29, 0x2B, 0x2D, 0x2B, 0x29, 0x21, 0x21, 0x21, 0x21};
    const uint16_t default12[10] = {0x2, 0, 0, 0x4, 0x29, 0, 0, 0, 0, 0};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(r12.allowedKinds[c], allowed12[c]) << c;
        EXPECT_EQ(r12.defaultKinds[c], default12[c]) << c;
    }
    const LoggerTypeRow& r36 = LoggerTypeTable()[36];
    EXPECT_EQ(r36.code, 71);
    EXPECT_EQ(r36.nameWord, 743);
    const uint16_t allowed36[10] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 0};
    const uint16_t default36[10] = {0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(r36.allowedKinds[c], allowed36[c]) << c;
        EXPECT_EQ(r36.defaultKinds[c], default36[c]) << c;
    }
    const LoggerTypeRow& r30 = LoggerTypeTable()[30];
    EXPECT_EQ(r30.code, 61);
    EXPECT_EQ(r30.channelCount, 16);
    EXPECT_EQ(r30.nameWord, 587);
}

TEST(FindLoggerType, FindsRowsByCodeAndFallsBackToRowZero) {
    struct Case {
        uint8_t code;
        uint16_t word;
        uint8_t family;
    };
    const Case cases[] = {
        {49, 15, 0}, {73, 779, 30}, {168, 778, 29}, {3, 27, 6}, {200, 722, 24}, {0, 722, 24}, {255, 722, 24},
    };
    for (const Case& c : cases) {
        const LoggerTypeRow& row = FindLoggerType(c.code);
        EXPECT_EQ(row.nameWord, c.word) << int(c.code);
        EXPECT_EQ(row.iconFamily, c.family) << int(c.code);
    }
    // The fallback returns row 0 itself, not a copy of it; code 255, row 0's own code, reaches the
    // same row by its code.
    EXPECT_EQ(&FindLoggerType(200), &LoggerTypeTable()[0]);
}

TEST(ChannelKindMask, MapsKindsToBits) {
    struct Case {
        uint8_t kind;
        uint8_t flag;
        uint16_t mask;
    };
    // Kind 0 gives 0x2 with flag 0 and 0x8 with a nonzero flag. Kinds 1..6 give 0x1, 0x4, 0x10,
    // 0x20, 0x40 and 0x80, and kind 7 with flag 1 gives 0x100. Kinds 8 and 255 give 0x1, as kind 1
    // does.
    const Case cases[] = {
        {0, 0, 0x2},  {0, 1, 0x8},  {0, 7, 0x8},  {1, 0, 0x1},   {2, 0, 0x4}, {3, 0, 0x10},
        {4, 0, 0x20}, {5, 0, 0x40}, {6, 0, 0x80}, {7, 1, 0x100}, {8, 0, 0x1}, {255, 1, 0x1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChannelKindMask(c.kind, c.flag), c.mask) << int(c.kind) << "/" << int(c.flag);
    }
}

TEST(FindChannelForKind, Table) {
    struct Case {
        int8_t channel;
        uint8_t type;
        uint8_t kind;
        uint8_t flag;
        int8_t expected;
        uint16_t mask;
        const char* why;
    };
    // The given channel is kept when it lies in 0..9 and its allowed mask holds the bit. Otherwise
    // the last channel whose default mask holds the bit is taken, and if there is none the given
    // channel comes back. Trace: type 1, kind 0, flag 1 gives 0x8; channel 6 allows only 0x21, and
    // channel 4's default 0x29 holds 0x8, so the result is 4.
    const Case cases[] = {
        {2, 49, 0, 0, 2, 0x2, "channel 2 allows 0x23"},
        {0, 49, 0, 0, 2, 0x2, "channel 0 allows only 0x21; channel 2 is the default"},
        {3, 73, 1, 0, 3, 0x1, "nothing allows or defaults to 0x1: the given channel"},
        {-1, 73, 1, 0, -1, 0x1, "nothing qualifies: the negative channel comes back"},
        {-1, 49, 4, 0, 4, 0x20, "a negative channel is never kept"},
        {0, 49, 4, 0, 0, 0x20, "channel 0 allows 0x20"},
        {0, 1, 0, 1, 0, 0x8, "the kind flag chooses 0x8, which channel 0 allows"},
        {6, 1, 0, 1, 4, 0x8, "channel 6 allows only 0x21"},
        {-1, 71, 1, 0, 8, 0x1, "the last default channel wins"},
        {0, 200, 2, 0, 3, 0x4, "an unknown type uses row 0"},
        {12, 49, 0, 0, 2, 0x2, "a channel above 9 counts as not chosen"},
        {10, 49, 4, 0, 4, 0x20, "channel 10 is outside the table"},
        {127, 73, 7, 0, 8, 0x100, "the largest channel value"},
    };
    for (const Case& c : cases) {
        // Starting the mask at 0xFFFF shows that the call overwrites it with ChannelKindMask's
        // bit.
        uint16_t mask = 0xFFFF;
        EXPECT_EQ(FindChannelForKind(c.channel, mask, c.type, c.kind, c.flag), c.expected) << c.why;
        EXPECT_EQ(mask, c.mask) << c.why;
    }
}

TEST(LoggerTypeIcon, Table) {
    struct Case {
        uint8_t type;
        int flag;
        int icon;
    };
    // The row's icon family picks a pair of icons: flag 0 gives the second and any other flag the
    // first. Family 24, used by row 0, has 67 for both, and families 29 and 30 share 23 and 105.
    const Case cases[] = {
        {255, 0, 67}, {255, 1, 67},   // the unknown type, whatever the flag
        {200, 1, 67}, {200, 0, 67},   // a code no row holds: row 0, family 24
        {49, 1, 5},   {49, 0, 32},    // family 0
        {49, 2, 5},                   // any flag other than 0 is the first set
        {1, 1, 0},    {1, 0, 35},     // family 3
        {146, 1, 15}, {146, 0, 46},   // family 14
        {144, 1, 14}, {144, 0, 47},   // family 15
        {60, 1, 69},  {60, 0, 70},    // family 19
        {83, 1, 107}, {83, 0, 108},   // family 22
        {69, 1, 109}, {69, 0, 110},   // family 26
        {70, 1, 144}, {70, 0, 145},   // family 27
        {72, 1, 146}, {72, 0, 147},   // family 28
        {160, 1, 23}, {160, 0, 105},  // family 29
        {73, 1, 23},  {73, 0, 105},   // family 30
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoggerTypeIcon(c.type, c.flag), c.icon) << int(c.type) << "/" << c.flag;
    }
}

}  // namespace
