// Data-set headers interpreted from their bytes, without files: images that are no sound record
// file, a header cut inside a record, counts and sample totals far beyond any real set, dates that
// roll over or cannot be broken down, comment records of every length, and the sample files asked
// only with the check switch on and for the header's own sample type; sets joined through an
// index of their IDs.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/datasets/data_set_check.h"
#include "storage/datasets/data_set_header_image.h"
#include "storage/datasets/data_set_label.h"
#include "storage/loggerdata/local_seconds.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using datasettest::At;
using datasettest::Header;
using datasettest::HeaderFile;
using datasettest::Time;

// 255 hours, 59 minutes, 59 seconds: the longest interval record ('A',31) holds with its minute
// and second in range.
constexpr int kLongInterval = 255 * 3600 + 59 * 60 + 59;

std::span<const uint8_t> Bytes(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

// A list holding one set of the name's kind with the name's channel present, read from `file`.
struct ReadSet {
    DataSetList list;
    DataSetEntry* entry = nullptr;
    int channel = 0;

    ReadSet(const char* name, const std::string& file, bool check = false, int64_t sampleBytes = 0) {
        entry = JoinDataSetList(list, name, channel);
        if (!entry) return;
        DataSetReadOptions options;
        options.countSamplesFromData = check;
        ReadDataSetHeaderImage(*entry, channel, Bytes(file), options, [sampleBytes](uint8_t) { return sampleBytes; });
    }
    size_t Slot() const { return DataSetEntry::Slot(channel); }
};

TEST(DataSetHeaderImage, ImagesThatAreNoSoundRecordFileLeaveTheChannelUnread) {
    const std::string good = HeaderFile(Header{});
    std::string wrongSum = good;
    wrongSum[wrongSum.size() - 1] ^= 0x20;
    std::string cut = good;
    cut.resize(cut.size() - 3);  // the stored length no longer matches
    std::string noHeader = good;
    noHeader[4] = 0x7F;  // not the header record's tag
    recordfile::FixSum(noHeader);
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"empty", ""}, {"four bytes", good.substr(0, 4)}, {"wrong sum", wrongSum},
        {"cut", cut},  {"no header record", noHeader},    {"text", "not a record file at all"},
    };
    for (const auto& c : cases) {
        // Channel 1 is read from a sound header; channel 2 held the values of an earlier read.
        ReadSet set("A0001001.01H", good);
        ASSERT_NE(set.entry, nullptr);
        DataSetEntry& entry = *set.entry;
        int channel = 0;
        ASSERT_EQ(JoinDataSetList(set.list, "A0001001.02H", channel), set.entry);
        DataSetReadOptions options;
        ReadDataSetHeaderImage(entry, 2, Bytes(good), options, nullptr);
        ASSERT_EQ(entry.headerCount[1], 288) << c.what;

        ReadDataSetHeaderImage(entry, 2, Bytes(c.file), options, nullptr);
        EXPECT_EQ(entry.headerCount[1], -1) << c.what;
        EXPECT_EQ(entry.sampleCount[1], -1) << c.what;
        EXPECT_EQ(entry.interval[1], -1) << c.what;
        EXPECT_EQ(entry.start[1], 0) << c.what;
        EXPECT_EQ(entry.storedStart[1], 0) << c.what;
        EXPECT_EQ(entry.time16[1], 0) << c.what;
        // The set keeps what channel 1 gave it, and the unread channel marks it damaged.
        EXPECT_EQ(entry.icon, data_set_icon::kEvents) << c.what;
        EXPECT_EQ(entry.comment, "Test set") << c.what;
        EXPECT_EQ(entry.fileTime, At(2024, 3, 2, 6)) << c.what;
        EXPECT_TRUE(CheckDataSetEntry(entry)) << c.what;
        EXPECT_EQ(entry.icon, data_set_icon::kEventsDamaged) << c.what;
    }
}

TEST(DataSetHeaderImage, HeaderCutInsideARecordKeepsTheRecordsBeforeIt) {
    // The records in file order: start, comment, file time, interval, count. The count record
    // loses its last two bytes; length and sum are made to match the shorter file.
    std::string file = HeaderFile(Header{});
    ASSERT_EQ(file.substr(file.size() - 8, 2), std::string("A\0", 2));
    file.resize(file.size() - 2);
    recordfile::FixTrailer(file);
    // Counted from its 288 samples, the set whose count was lost is damaged.
    ReadSet set("A0001001.01H", file, true, 288 * 2);
    ASSERT_NE(set.entry, nullptr);
    EXPECT_EQ(set.entry->headerCount[0], -1);
    EXPECT_EQ(set.entry->sampleCount[0], 288);
    EXPECT_EQ(set.entry->interval[0], 300);
    EXPECT_EQ(set.entry->storedStart[0], At(2024, 3, 1));
    EXPECT_EQ(set.entry->comment, "Test set");
    EXPECT_TRUE(CheckDataSetEntry(*set.entry));
}

TEST(DataSetHeaderImage, AbsurdCountsStayInRangeAndSpanInSixtyFourBits) {
    constexpr int64_t kMax = INT32_MAX;
    const struct {
        const char* name;
        std::optional<int32_t> count;
        std::optional<int> seconds;          // record ('A',31)
        std::optional<uint16_t> interval16;  // record ('A',32), for the millisecond sets
        std::optional<uint8_t> sampleType;
        bool check;
        int64_t sampleBytes;
        int32_t samples;
        LocalSeconds span;  // latest end less earliest start
        bool damaged;
    } cases[] = {
        // The largest count at the longest interval: far past the year 9999.
        {"A0001001.01H", INT32_MAX, kLongInterval, {}, {}, false, 0, INT32_MAX, kMax * kLongInterval, false},
        // Millisecond sets: the product in milliseconds, then whole seconds.
        {"U0001001.01H", INT32_MAX, {}, 65535, {}, false, 0, INT32_MAX, kMax * 65535 / 1000, false},
        {"M0001001.01H", 7, {}, 1, {}, false, 0, 7, 0, false},
        // Sample files larger than any count: clamped to the largest count, so they differ.
        {"A0001001.01H", 288, 300, {}, {}, true, int64_t{1} << 40, INT32_MAX, kMax * 300, true},
        {"A0001001.01H", INT32_MAX, 300, {}, uint8_t{3}, true, kMax, INT32_MAX, kMax * 300, false},
        {"A0001001.01H", INT32_MAX, 300, {}, uint8_t{5}, true, kMax * 4 + 3, INT32_MAX, kMax * 300, false},
        // A negative count: the end lies before the start; the check finds the samples differ.
        {"A0001001.01H", -5, 300, {}, {}, true, 20, 10, 10 * 300, true},
        {"A0001001.01H", -5, 300, {}, {}, false, 0, -5, -5 * 300, false},
        // No interval record: the interval is -1 and the set damaged.
        {"I0001001.01H", 10, {}, {}, {}, false, 0, 10, -10, true},
    };
    for (const auto& c : cases) {
        Header h;
        h.count = c.count;
        h.intervalSeconds = c.seconds;
        h.interval16 = c.interval16;
        h.sampleType = c.sampleType;
        ReadSet set(c.name, HeaderFile(h), c.check, c.sampleBytes);
        ASSERT_NE(set.entry, nullptr) << c.name;
        DataSetEntry& entry = *set.entry;
        EXPECT_EQ(entry.headerCount[0], c.count.value_or(-1)) << c.name << " " << *c.count;
        EXPECT_EQ(entry.sampleCount[0], c.samples) << c.name << " " << *c.count;
        EXPECT_EQ(entry.LatestEnd() - entry.EarliestStart(), c.span) << c.name << " " << *c.count;
        EXPECT_EQ(CheckDataSetEntry(entry), c.damaged) << c.name << " " << *c.count;
    }
}

TEST(DataSetHeaderImage, StoredTimesRollOverAndEndsPastTheCalendarShowEmpty) {
    const struct {
        Time stored;
        std::optional<LocalSeconds> seconds;  // none: only that it breaks down
    } cases[] = {
        {Time{0, 0, 0, 1, 13, 24}, At(2025, 1, 1)},                 // month 13: January of the next year
        {Time{0, 0, 0, 0, 3, 24}, At(2024, 2, 29)},                 // day 0: the month's eve
        {Time{0, 0, 0, 1, 0, 24}, At(2023, 12, 1)},                 // month 0: December before
        {Time{0x80 | 5, 0, 0, 1, 3, 24}, At(2024, 3, 1, 0, 0, 5)},  // bit 7 of the second is no time
        {Time{0, 0, 25, 1, 3, 24}, At(2024, 3, 2, 1)},              // hour 25: into the next day
        {Time{0, 0, 0, 1, 1, 70}, At(1970, 1, 2)},                  // 1 January 1970 reads as the 2nd
        {Time{255, 255, 255, 255, 255, 255}, std::nullopt},
    };
    for (const auto& c : cases) {
        Header h;
        h.start = c.stored;
        h.time16 = c.stored;
        ReadSet set("A0001001.01H", HeaderFile(h));
        ASSERT_NE(set.entry, nullptr);
        const LocalSeconds stored = set.entry->storedStart[0];
        if (c.seconds) {
            EXPECT_EQ(stored, *c.seconds);
        }
        EXPECT_EQ(set.entry->start[0], stored);
        EXPECT_EQ(set.entry->time16[0], stored);
        CivilTime civil;
        EXPECT_TRUE(BreakDown(stored, civil)) << stored;
    }

    // The largest count at the longest interval ends past the year 9999: the label shows the
    // start's date and an empty end instead of a wrong date.
    Header far;
    far.intervalSeconds = kLongInterval;
    far.count = INT32_MAX;
    ReadSet set("A0001001.01H", HeaderFile(far));
    ASSERT_NE(set.entry, nullptr);
    EXPECT_EQ(DataSetLabel(*set.entry, 3), "A0001  02/03/2024     {01/03/2024-}  :  Test set");
}

TEST(DataSetHeaderImage, CommentRecordsOfEveryLength) {
    const struct {
        const char* what;
        std::optional<std::string> payload;
        const char* comment;
    } cases[] = {
        {"41 bytes without terminator", std::string(41, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"terminated and padded", std::string("Weekly\0\0\0", 9) + std::string(32, '\0'), "Weekly"},
        {"shorter than its field, no terminator", std::string("short"), "short"},
        {"text after the terminator", std::string("ab\0cd", 5), "ab"},
        {"longer than its field: not read", std::string(60, 'y'), ""},
        {"empty record", std::string(), ""},
        {"absent", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        Header h;
        h.comment.reset();
        h.rawComment = c.payload;
        ReadSet set("S0001001.01H", HeaderFile(h));
        ASSERT_NE(set.entry, nullptr) << c.what;
        EXPECT_EQ(set.entry->comment, c.comment) << c.what;
        EXPECT_LE(set.entry->comment.GetLength(), 40) << c.what;
    }
}

TEST(DataSetHeaderImage, SampleFilesAreAskedOnlyWithTheCheckSwitchForTheHeadersType) {
    const struct {
        std::optional<uint8_t> sampleType;
        bool check;
        int64_t sampleBytes;
        std::vector<int> asked;
        int32_t samples;
    } cases[] = {
        {{}, true, 20, {4}, 10},            // no record ('A',64): type 4, two bytes
        {uint8_t{5}, true, 20, {5}, 5},     // four bytes
        {uint8_t{83}, true, 20, {83}, 20},  // one byte
        {uint8_t{5}, true, 0, {5}, 0},      // no samples of the type
        {uint8_t{5}, false, 20, {}, 288},   // switch off: the header's count
    };
    for (const auto& c : cases) {
        Header h;
        h.sampleType = c.sampleType;
        const std::string file = HeaderFile(h);
        DataSetList list;
        int channel = 0;
        DataSetEntry* entry = JoinDataSetList(list, "A0001001.03H", channel);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(channel, 3);
        std::vector<int> asked;
        DataSetReadOptions options;
        options.countSamplesFromData = c.check;
        ReadDataSetHeaderImage(*entry, channel, Bytes(file), options, [&](uint8_t type) {
            asked.push_back(type);
            return c.sampleBytes;
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(entry->sampleCount[2], c.samples);
        EXPECT_EQ(entry->headerCount[2], 288);
    }
}

// Joining through an index gives the list that the search of the list gives: channels join
// their set, new sets are appended in the order met, names that are no first-part headers stay
// out; and the index then knows every set.
TEST(DataSetHeaderImage, JoiningThroughAnIndexGivesTheSameList) {
    const char* names[] = {"A0002001.02H", "A0001001.01H", "A0002001.01H", "A0003001.07H", "A0001002.01H",
                           "A0001001.16H", "A0004001.00H", "A0003001.07H", "A000X001.01H"};
    DataSetList searched;
    DataSetList indexed;
    DataSetIndex index;
    for (const char* name : names) {
        int searchedChannel = -1;
        int indexedChannel = -1;
        DataSetEntry* bySearch = JoinDataSetList(searched, name, searchedChannel);
        DataSetEntry* byIndex = JoinDataSetList(indexed, name, indexedChannel, &index);
        EXPECT_EQ(indexedChannel, searchedChannel) << name;
        ASSERT_EQ(byIndex == nullptr, bySearch == nullptr) << name;
        if (byIndex) {
            EXPECT_EQ(byIndex->headerName, bySearch->headerName) << name;
        }
    }
    ASSERT_EQ(indexed.size(), 4u);
    ASSERT_EQ(searched.size(), 4u);
    const char* ids[] = {"A0002", "A0001", "A0003", "A000X"};
    for (size_t i = 0; i < indexed.size(); ++i) {
        EXPECT_EQ(indexed[i]->SetId(), ids[i]);
        EXPECT_EQ(indexed[i]->present, searched[i]->present) << ids[i];
        EXPECT_EQ(index.at(ids[i]), indexed[i].get());
    }
    EXPECT_EQ(index.size(), 4u);
    EXPECT_TRUE(indexed[1]->IsPresent(1));
    EXPECT_TRUE(indexed[1]->IsPresent(16));
    EXPECT_FALSE(indexed[1]->IsPresent(2));
}

TEST(DataSetHeaderImage, ChannelsOutsideOneToNinetyNineChangeNothing) {
    const std::string file = HeaderFile(Header{});
    DataSetEntry entry("A0001001.01H");
    for (const int channel : {0, -1, 100, INT_MIN}) {
        ReadDataSetHeaderImage(entry, channel, Bytes(file), DataSetReadOptions{}, nullptr);
        EXPECT_EQ(entry.icon, data_set_icon::kNone) << channel;
        EXPECT_EQ(entry.comment, "") << channel;
        EXPECT_EQ(entry.headerCount[0], -1) << channel;
    }
}

}  // namespace
