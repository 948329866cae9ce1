// The channel swap's record as bytes: a record built here byte by byte from the format is what
// the encoder writes and decodes to the same files; what a record may not hold is refused both
// ways; a record with a byte changed, cut short or with a byte more does not decode, and what a
// cut-short write leaves is told from what no swap writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "storage/loggerdata/channel_swap_record.h"
#include "tests/storage/loggerdata/channel_swap_record_builder.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using channelswap::DecodeSwapRecord;
using channelswap::EncodeSwapRecord;
using channelswap::IsCutShortSwapRecord;
using channelswap::SwapRecord;

// Builds the vector from the string's full length, so the zero bytes in padded and all-zero inputs
// below are kept.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// One name is upper case and one lower, and the first index fills all eight bytes, so a mix-up of
// the two 32-bit halves in Le64 or the encoder would show.
const SwapRecord kRecord{"12swapbackup_120000150324_2",
                         {{"M0001001.01D", 0x1122334455667788ull}, {"m0001001.02h", 42}}};

std::string ByHand() {
    // The same record as kRecord, laid out by the test's own builder; the encoder must produce
    // exactly these bytes.
    return channelswaptest::ChannelSwapRecord("12swapbackup_120000150324_2",
                                              {{"M0001001.01D", 0x1122334455667788ull}, {"m0001001.02h", 42}});
}

TEST(ChannelSwapRecord, TheBytesAreTheFormatsAndDecodeToTheSameRecord) {
    EXPECT_EQ(EncodeSwapRecord(kRecord), Bytes(ByHand()));
    const auto decoded = DecodeSwapRecord(Bytes(ByHand()));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, kRecord);
    // A whole, valid record must not be taken for a cut-short one.
    EXPECT_FALSE(IsCutShortSwapRecord(Bytes(ByHand())));
}

TEST(ChannelSwapRecord, WhatARecordMayNotHoldIsRefused) {
    const struct {
        const char* what;
        SwapRecord record;
    } cases[] = {
        {"a backup folder of another name", {"backup", {}}},
        {"a backup folder with a separator", {"12swapbackup_1\\..", {}}},
        {"a backup folder name too long", {"12swapbackup_" + std::string(35, '1'), {}}},
        {"a file of channel 3", {"12swapbackup_1", {{"M0001001.03D", 1}}}},
        {"a file whose name begins with V", {"12swapbackup_1", {{"V0001001.01D", 1}}}},
        {"a name of 11 characters", {"12swapbackup_1", {{"M000101.01D", 1}}}},
        {"a name with a separator", {"12swapbackup_1", {{"M00\\1001.01D", 1}}}},
        {"a file named twice", {"12swapbackup_1", {{"M0001001.01D", 1}, {"m0001001.01d", 2}}}},
    };
    // The encoder signals a refused record by returning no bytes, so each case is checked both by
    // validity and by an empty encoding.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(channelswap::IsValidSwapRecord(c.record));
        EXPECT_TRUE(EncodeSwapRecord(c.record).empty());
    }
    SwapRecord many{"12swapbackup_1", {}};
    // Makes kMostFiles + 1 files, one over the limit; the names stay distinct for any i below ten
    // million, e.g. i = 10001 gives "M0001001.01D".
    for (size_t i = 0; i <= channelswap::kMostFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04zu%03zu.01D", i % 10000, i / 10000);
        many.files.push_back({name, i});
    }
    EXPECT_TRUE(EncodeSwapRecord(many).empty());
    // Back at exactly kMostFiles, the record must encode and decode to itself.
    many.files.pop_back();
    EXPECT_EQ(DecodeSwapRecord(EncodeSwapRecord(many)), many);
}

TEST(ChannelSwapRecord, AChangedOrCutRecordDoesNotDecode) {
    const std::string whole = ByHand();
    // Flipping bit 0x20 of any byte, the CRC's own bytes included, must stop the decode.
    for (size_t at = 0; at < whole.size(); ++at) {
        std::string changed = whole;
        changed[at] ^= 0x20;
        EXPECT_FALSE(DecodeSwapRecord(Bytes(changed))) << "byte " << at;
    }
    // Every prefix is refused yet counts as cut short; zero-filled back to full length it must
    // still be refused.
    for (size_t length = 0; length < whole.size(); ++length) {
        const std::vector<uint8_t> cut = Bytes(whole.substr(0, length));
        EXPECT_FALSE(DecodeSwapRecord(cut)) << length;
        EXPECT_TRUE(IsCutShortSwapRecord(cut)) << length;
        const std::vector<uint8_t> padded = Bytes(whole.substr(0, length) + std::string(whole.size() - length, '\0'));
        EXPECT_FALSE(DecodeSwapRecord(padded)) << length;
    }
    EXPECT_FALSE(DecodeSwapRecord(Bytes(whole + '\0')));
    // All zeros, as an unfinished write may leave, count as cut short.
    EXPECT_TRUE(IsCutShortSwapRecord(Bytes(std::string(300, '\0'))));
    // User text, a wrong tag, or bytes 8–11 (the length) set to 3 are not cut-short records.
    for (const std::string& other : {std::string("notes of the user"), std::string("DVCHSWP2") + whole.substr(8),
                                     whole.substr(0, 8) + recordfile::Le32(3) + whole.substr(12)}) {
        EXPECT_FALSE(IsCutShortSwapRecord(Bytes(other))) << other.substr(0, 8);
    }
}

}  // namespace
