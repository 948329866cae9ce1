// A rename plan's record as bytes: a record built here byte by byte from the format is what the
// encoder writes and decodes to the same plan; what a plan may not hold is refused both ways; a
// record with a byte changed, cut short or with a byte more does not decode, and what a cut-short
// write leaves is told from what no run writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/files/rename_plan_record.h"
#include "tests/storage/files/rename_plan_builder.h"

namespace {

using renameplan::DecodeRenamePlan;
using renameplan::EncodeRenamePlan;
using renameplan::IsCutShortRenamePlan;
using renameplan::RenamePlan;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

const RenamePlan kPlan{{{"M0001001.01D", 0x1122334455667788ull}, {"~new~M0001001.02H", 42}},
                       {{"M0001001.01D", "~old~M0001001.01D"}, {"~new~M0001001.02H", "M0001001.02H"}},
                       {"~old~M0001001.01D"},
                       {"~new~M0001001.02H"}};

std::string ByHand() {
    return renameplantest::PlanRecord({{"M0001001.01D", 0x1122334455667788ull}, {"~new~M0001001.02H", 42}},
                                      {{"M0001001.01D", "~old~M0001001.01D"}, {"~new~M0001001.02H", "M0001001.02H"}},
                                      {"~old~M0001001.01D"}, {"~new~M0001001.02H"});
}

TEST(RenamePlanRecord, TheBytesAreTheFormatsAndDecodeToTheSamePlan) {
    EXPECT_EQ(EncodeRenamePlan(kPlan), Bytes(ByHand()));
    EXPECT_EQ(DecodeRenamePlan(Bytes(ByHand())), kPlan);
    EXPECT_FALSE(IsCutShortRenamePlan(Bytes(ByHand())));
    const std::string empty = renameplantest::PlanRecord({}, {});
    EXPECT_EQ(EncodeRenamePlan({}), Bytes(empty));
    EXPECT_EQ(DecodeRenamePlan(Bytes(empty)), RenamePlan{});
}

TEST(RenamePlanRecord, WhatAPlanMayNotHoldIsRefused) {
    const struct {
        const char* what;
        RenamePlan plan;
    } cases[] = {
        {"a file with a separator", {{{"sub\\a.dat", 1}}, {}, {}, {}}},
        {"a file named twice", {{{"a.dat", 1}, {"A.DAT", 2}}, {}, {}, {}}},
        {"a rename onto its own name", {{}, {{"a.dat", "A.dat"}}, {}, {}}},
        {"a rename out of the folder", {{}, {{"a.dat", "..\\a.dat"}}, {}, {}}},
        {"a removal of a device", {{}, {}, {"NUL"}, {}}},
        {"a removal with a wildcard", {{}, {}, {}, {"*.dat"}}},
        {"a name too long", {{{std::string(256, 'n'), 1}}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(renameplan::IsValidRenamePlan(c.plan));
        EXPECT_TRUE(EncodeRenamePlan(c.plan).empty());
    }
    // Refused by the decoder too, however well its CRC holds.
    EXPECT_FALSE(DecodeRenamePlan(Bytes(renameplantest::PlanRecord({{"a.dat", 1}, {"A.DAT", 2}}, {}))));
    EXPECT_FALSE(DecodeRenamePlan(Bytes(renameplantest::PlanRecord({}, {{"a.dat", "..\\b"}}))));
}

TEST(RenamePlanRecord, AChangedOrCutRecordDoesNotDecode) {
    const std::string whole = ByHand();
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] ^= 0x20;
        EXPECT_FALSE(DecodeRenamePlan(Bytes(changed))) << "byte " << at;
    }
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut = Bytes(whole.substr(0, length));
        EXPECT_FALSE(DecodeRenamePlan(cut)) << length;
        EXPECT_TRUE(IsCutShortRenamePlan(cut)) << length;
        EXPECT_FALSE(DecodeRenamePlan(Bytes(whole.substr(0, length) + std::string(whole.size() - length, '\0'))));
    }
    EXPECT_FALSE(DecodeRenamePlan(Bytes(whole + '\0')));
    EXPECT_TRUE(IsCutShortRenamePlan(Bytes(std::string(300, '\0'))));
    for (const std::string& other : {std::string("notes of the user"), std::string("DVRNPLN2") + whole.substr(8),
                                     whole.substr(0, 8) + dbtest::Le32(3) + whole.substr(12)}) {
        EXPECT_FALSE(IsCutShortRenamePlan(Bytes(other))) << other.substr(0, 8);
    }
}

// A record of three sectors whose write a power cut caught: any of its sectors may be zeros. Each
// such state is a record cut short; the whole record, and one changed but with no sector of zeros,
// are not.
TEST(RenamePlanRecord, ARecordWithSectorsThatDidNotLandIsCutShort) {
    std::vector<std::pair<std::string, uint64_t>> files;
    for (int i = 0; i < 50; ++i) files.emplace_back("DATAFILE." + std::to_string(100 + i), 1000 + i);
    const std::string whole = renameplantest::PlanRecord(files, {{"DATAFILE.100", "DATAFILE.XX0"}});
    ASSERT_GT(whole.size(), 1024u);
    ASSERT_TRUE(DecodeRenamePlan(Bytes(whole)));
    EXPECT_FALSE(IsCutShortRenamePlan(Bytes(whole)));
    const size_t sectors = (whole.size() + 511) / 512;
    for (unsigned landed = 0; landed + 1 < (1u << sectors); ++landed) {
        std::string torn = whole;
        for (size_t sector = 0; sector < sectors; ++sector) {
            if (!(landed >> sector & 1)) {
                std::fill(torn.begin() + sector * 512, torn.begin() + std::min(torn.size(), sector * 512 + 512), '\0');
            }
        }
        EXPECT_TRUE(IsCutShortRenamePlan(Bytes(torn))) << "sectors landed " << landed;
    }
    std::string changed = whole;
    changed[700] ^= 0x01;
    EXPECT_FALSE(IsCutShortRenamePlan(Bytes(changed)));
}

}  // namespace
