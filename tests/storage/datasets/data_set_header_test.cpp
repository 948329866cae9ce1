// Data-set headers read into list entries: which names are a set's first-part headers, how
// channels of one set join its entry, what each header record becomes (intervals in seconds
// and in milliseconds, counts, comments without a terminator, the channel defaults, the times
// before adjustment), sample counts from the sample file, and the start aligned on the grid of
// the loggers whose setup asks for it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "storage/datasets/data_set_header.h"
#include "storage/loggerdata/local_seconds.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/locations/location_test_support.h"

namespace {

using datasettest::At;
using datasettest::Header;
using datasettest::HeaderFile;
using datasettest::Time;

class DataSetHeader : public loctest::LocationTest {
protected:
    // BuildDataSetList receives the folder with a trailing backslash; elsewhere the fixture uses
    // Dir() with no separator, and PathOf builds full file paths.
    std::string Folder() const { return Dir() + "\\"; }
    // An ASSERT that fails inside this void helper returns only from the helper, so the calling
    // test goes on and fails later at the read instead.
    void Write(const std::string& name, const Header& header) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), HeaderFile(header)));
    }
    DataSetEntry* Add(DataSetList& list, const char* name, bool check = false) {
        DataSetReadOptions options;
        options.countSamplesFromData = check;
        return BuildDataSetList(list, name, Folder().c_str(), options);
    }
};

TEST(DataSetHeaderName, OnlyFirstPartHeadersOfChannelsOneToNinetyNine) {
    struct Case {
        const char* name;
        int channel;
    };
    const Case cases[] = {
        {"A0001001.01H", 1}, {"M1234001.16H", 16}, {"U0001001.99H", 99}, {"I0001001.05H", 5},
        {"S0001001.02H", 2}, {"A0001001.00H", 0},  {"A0001001.1XH", 0},  {"A0001001. 1H", 0},
        {"A0001002.01H", 0}, {"X0001001.01H", 0},  {"A0001001.01D", 0},  {"A00010011.01H", 0},
        {"A0001001.01", 0},  {"a0001001.01H", 0},  {"A0001001.01h", 0},  {"", 0},
    };
    // The message streamed after each check names the failing case, because one loop covers
    // sixteen names.
    for (const Case& c : cases) {
        EXPECT_EQ(HeaderNameChannel(c.name), c.channel) << c.name;
        // Every case checks that the first-part test agrees with a nonzero channel, so the two
        // functions cannot drift apart.
        EXPECT_EQ(IsFirstPartHeaderName(c.name), c.channel > 0) << c.name;
    }
    // A null name yields 0 rather than a crash, just as the empty string does.
    EXPECT_EQ(HeaderNameChannel(nullptr), 0);
}

TEST_F(DataSetHeader, ChannelsOfOneSetJoinItsEntryAndOtherSetsAppend) {
    Write("A0001001.01H", Header{});
    Write("A0001001.03H", Header{});
    Write("A0002001.01H", Header{});
    DataSetList list;
    // 01H opens the A0001 entry and 03H joins it. 00H has no channel slot. A000100.01H is one
    // digit short. A0002001.01H opens a second entry, so five calls leave two entries.
    EXPECT_NE(Add(list, "A0001001.01H"), nullptr);
    EXPECT_NE(Add(list, "A0001001.03H"), nullptr);
    EXPECT_EQ(Add(list, "A0001001.00H"), nullptr);  // no channel slot: skipped
    EXPECT_EQ(Add(list, "A000100.01H"), nullptr);
    EXPECT_NE(Add(list, "A0002001.01H"), nullptr);
    ASSERT_EQ(list.size(), 2u);
    // The entry keeps the name of the first header that created it, not the name of the later
    // channel.
    EXPECT_EQ(list[0]->headerName, "A0001001.01H");
    EXPECT_EQ(list[0]->SetId(), "A0001");
    EXPECT_TRUE(list[0]->IsPresent(1));
    // Presence is tracked per channel. Channel 2 was never added, so it reads false between two
    // present channels.
    EXPECT_FALSE(list[0]->IsPresent(2));
    EXPECT_TRUE(list[0]->IsPresent(3));
    EXPECT_EQ(list[1]->SetId(), "A0002");
}

TEST_F(DataSetHeader, RecordsBecomeTheChannelsValues) {
    Header h;
    h.start = Time{30, 15, 10, 4, 3, 24};
    h.fileTime = Time{0, 0, 12, 5, 3, 24};
    // 3*3600 + 2*60 + 1 = 10921 seconds, which is stored unchanged as the interval.
    h.intervalSeconds = 3 * 3600 + 2 * 60 + 1;
    h.count = 1234;
    h.sampleType = 5;
    h.outputType = 3;
    h.comment = "Weekly check";
    h.startBefore = Time{0, 0, 9, 4, 3, 24};
    h.timeA21 = Time{0, 0, 8, 4, 3, 24};
    Write("M0007001.02H", h);
    DataSetList list;
    DataSetEntry* entry = Add(list, "M0007001.02H");
    ASSERT_NE(entry, nullptr);
    // Slot turns a channel number into the index of the per-channel arrays; the other tests read
    // channel 1 at index 0.
    const size_t s = DataSetEntry::Slot(2);
    EXPECT_EQ(entry->interval[s], 3 * 3600 + 2 * 60 + 1);
    EXPECT_EQ(entry->headerCount[s], 1234);
    EXPECT_EQ(entry->sampleCount[s], 1234);  // check switch off: the header's count
    EXPECT_EQ(entry->sampleType[s], 5);
    EXPECT_EQ(entry->outputType[s], 3);
    EXPECT_EQ(entry->start[s], At(2024, 3, 4, 10, 15, 30));
    // With no aligned setup record the start is not moved, so the adjusted start and the stored
    // start are equal.
    EXPECT_EQ(entry->storedStart[s], At(2024, 3, 4, 10, 15, 30));
    EXPECT_EQ(entry->fileTime, At(2024, 3, 5, 12));
    EXPECT_EQ(entry->comment, "Weekly check");
    EXPECT_EQ(entry->icon, 19);
    EXPECT_FALSE(entry->milliseconds);
    // The two before-adjustment times written above give timeAdjusted 1. The time for timeA2 is
    // not written, so its field reads 0.
    EXPECT_EQ(entry->timeAdjusted, 1);
    EXPECT_EQ(entry->startBeforeAdjustment[s], At(2024, 3, 4, 9));
    EXPECT_EQ(entry->timeA21BeforeAdjustment[s], At(2024, 3, 4, 8));
    EXPECT_EQ(entry->timeA2BeforeAdjustment, 0);
    // Channel 1 was never read: its slots keep the values of a new entry.
    EXPECT_EQ(entry->headerCount[DataSetEntry::Slot(1)], -1);
}

TEST_F(DataSetHeader, IconAndIntervalUnitFollowKindAndIntervalRecord) {
    struct Case {
        const char* name;
        bool secondsRecord;
        int icon;
        bool milliseconds;
        int interval;
    };
    const Case cases[] = {
        {"M0001001.01H", true, 19, false, 300},  {"M0002001.01H", false, 21, true, 250},
        {"U0001001.01H", true, 19, false, 300},  {"U0002001.01H", false, 21, true, 250},
        {"A0001001.01H", true, 20, false, 300},  {"S0001001.01H", false, 20, false, 250},
        {"I0001001.01H", false, 19, false, 250},
    };
    for (const Case& c : cases) {
        Header h;
        // Dropping the seconds record leaves the 16-bit interval as the only interval record; 300
        // is the default seconds interval of Header.
        if (!c.secondsRecord) {
            h.intervalSeconds.reset();
            h.interval16 = 250;
        }
        // Each case writes a different name into the same folder and reads it into a fresh list,
        // so earlier files do not join this entry.
        Write(c.name, h);
        DataSetList list;
        DataSetEntry* entry = Add(list, c.name);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->icon, c.icon) << c.name;
        EXPECT_EQ(entry->milliseconds, c.milliseconds) << c.name;
        EXPECT_EQ(entry->interval[0], c.interval) << c.name;
    }
}

TEST_F(DataSetHeader, CommentWithoutTerminatorIsCutToFortyCharacters) {
    Header h;
    // 41 bytes with no terminator; the read keeps only the first 40.
    h.rawComment = std::string(41, 'x');
    Write("A0001001.01H", h);
    // A header with no comment record at all gives an empty comment rather than a missing entry.
    Header none;
    none.comment.reset();
    Write("A0002001.01H", none);
    DataSetList list;
    // The returned entries are not needed here; the size check below confirms that both names were
    // added.
    Add(list, "A0001001.01H");
    Add(list, "A0002001.01H");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->comment, std::string(40, 'x'));
    EXPECT_EQ(list[1]->comment, "");
}

TEST_F(DataSetHeader, MissingOrDamagedHeaderLeavesTheChannelUnread) {
    // Only the second name gets a file, and its bytes are not a record file. A0001001.01H is never
    // written, so the two entries cover a missing file and a damaged one.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0002001.01H"), "not a record file at all"));
    DataSetList list;
    DataSetEntry* missing = Add(list, "A0001001.01H");
    DataSetEntry* damaged = Add(list, "A0002001.01H");
    // Both entries still exist with channel 1 marked present. Every value keeps the new-entry
    // defaults: -1 for the counts and the interval, 0 for the start and the icon.
    for (DataSetEntry* entry : {missing, damaged}) {
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->IsPresent(1));
        EXPECT_EQ(entry->headerCount[0], -1);
        EXPECT_EQ(entry->sampleCount[0], -1);
        EXPECT_EQ(entry->interval[0], -1);
        EXPECT_EQ(entry->start[0], 0);
        EXPECT_EQ(entry->icon, 0);
    }
}

// A header that a write was killed in reads as unread; read as the next write will leave it, it
// gives its channel's values. One that checks out, or that a write would refuse, is not read so.
TEST_F(DataSetHeader, AHeaderAWriteWasKilledInIsReadAsTheNextWriteLeavesIt) {
    Header h;
    h.sampleType = 5;
    h.start = Time{0, 0, 10, 4, 3, 24};
    const std::string good = HeaderFile(h);
    // A valid header followed by an extra type-'A' record 200. The sample file beside it holds 288
    // samples of type 5, four bytes each.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("M0001001.01H"), good + datasettest::Record('A', 200, "appended")));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("M0001001.01D"), datasettest::SampleFile(5, 288, 4)));
    DataSetList list;
    // With the check on, the appended record makes the normal read treat the header as damaged, so
    // the channel keeps its default values.
    DataSetEntry* strict = Add(list, "M0001001.01H", true);
    ASSERT_NE(strict, nullptr);
    EXPECT_EQ(strict->headerCount[0], -1);  // reads as damaged

    // These options are shared by the as-written read and by every unread case below; the
    // sample-file names are left null.
    const DataSetReadOptions options{true, nullptr};
    // The entry is built directly from the header name, outside any list, so a failed read can be
    // seen to leave it unchanged.
    DataSetEntry asWritten("M0001001.01H");
    // Read as the next write would leave it, the same bytes give the default count and sample
    // count of 288, type 5, an interval of 300 and the 10:00 start.
    ASSERT_TRUE(ReadDataSetHeaderAsWritten(asWritten, 1, Folder().c_str(), "M0001001.01H", options));
    EXPECT_EQ(asWritten.headerCount[0], 288);
    EXPECT_EQ(asWritten.sampleCount[0], 288);
    EXPECT_EQ(asWritten.sampleType[0], 5);
    EXPECT_EQ(asWritten.interval[0], 300);
    EXPECT_EQ(asWritten.start[0], At(2024, 3, 4, 10));

    // Each case must make the as-written read return false and leave headerCount at -1. A header
    // that already checks out needs no rereading. A zero record length inside the file, bytes that
    // are no record file, and an empty file are each refused.
    const struct {
        const char* what;
        std::string bytes;
    } unread[] = {
        {"checks out", good},
        {"a record length 0 in the middle",
         recordfile::WithRecordLength(good, 1, 0) + datasettest::Record('A', 200, "x")},
        {"no record file", "not a record file at all"},
        {"empty", ""},
    };
    for (const auto& c : unread) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("M0001001.01H"), c.bytes));
        DataSetEntry entry("M0001001.01H");
        EXPECT_FALSE(ReadDataSetHeaderAsWritten(entry, 1, Folder().c_str(), "M0001001.01H", options));
        EXPECT_EQ(entry.headerCount[0], -1);  // untouched
    }
}

TEST_F(DataSetHeader, ChannelDefaultsWhenSettingsOrEntryAreMissing) {
    struct Case {
        std::optional<uint8_t> outputType;
        bool settings;
        bool channelEntry;
        int type;
        uint16_t channelClass;
    };
    // The settings record is 90 bytes with byte 10 set to 5, the type this channel should report.
    // The channel entry is 32 bytes with byte 30 set to 7.
    std::string settings(90, '\0');
    settings[0] = 1;
    settings[10] = 5;  // a channel of type 5 as the header gives it
    std::string channelEntry(32, '\0');
    channelEntry[30] = 7;
    // The table bears out these results. When settings are present the type is 5. Without settings
    // the type is 2 or 0 according to the output type. The class is 7 only in the last case, which
    // has both settings and an entry; a channel entry alone (output 2) still gives class 1.
    const Case cases[] = {
        {std::nullopt, false, false, 2, 1}, {uint8_t{1}, false, false, 0, 2}, {uint8_t{2}, false, true, 2, 1},
        {uint8_t{4}, false, false, 0, 2},   {uint8_t{9}, true, false, 5, 2},  {uint8_t{3}, true, false, 5, 1},
        {uint8_t{1}, true, true, 5, 7},
    };
    int set = 1;
    for (const Case& c : cases) {
        Header h;
        h.outputType = c.outputType;
        if (c.settings) h.settings = settings;
        if (c.channelEntry) h.channelEntry = channelEntry;
        char name[16];
        // Sets are numbered 1 upward so that each case has its own name, from A0001001.01H onward;
        // the 12 characters and the terminator fit in 16.
        std::snprintf(name, sizeof name, "A%04d001.01H", set++);
        Write(name, h);
        DataSetList list;
        DataSetEntry* entry = Add(list, name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Settings(1).Type(), c.type) << name;
        // The class is read as a 16-bit value at offset 30 of the channel-entry bytes.
        EXPECT_EQ(image::Get<uint16_t>(entry->ChannelEntry(1), 30), c.channelClass) << name;
    }
}

TEST_F(DataSetHeader, CheckSwitchCountsSamplesInTheSampleFileParts) {
    Header h;
    h.sampleType = 5;  // four bytes a sample
    Write("A0001001.01H", h);
    // The first part holds 200 samples and the second 88. With the check on they add up to 288,
    // which matches the header's default count.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001001.01D"), datasettest::SampleFile(5, 200, 4)));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0001002.01D"), datasettest::SampleFile(5, 88, 4)));
    DataSetList list;
    DataSetEntry* entry = Add(list, "A0001001.01H", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->headerCount[0], 288);
    EXPECT_EQ(entry->sampleCount[0], 288);

    // With no sample-type record the channel reads as type 4, and ten two-byte samples count as
    // 10.
    Header narrow;  // no sample type: type 4, two bytes a sample
    Write("A0002001.01H", narrow);
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("A0002001.01D"), datasettest::SampleFile(4, 10, 2)));
    entry = Add(list, "A0002001.01H", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sampleType[0], 4);
    EXPECT_EQ(entry->sampleCount[0], 10);
}

TEST_F(DataSetHeader, AlignedLoggersMoveTheStartOntoTheGrid) {
    // k 10, f 1, l 1, a 0: the figures count (1 x 10 - 1 + 0) / 2 = 4 intervals to the end;
    // with n samples the start goes to the grid instant 4 - n intervals after it.
    struct Case {
        int samples;
        bool check;
        bool flag;
        int intervalsMoved;
    };
    // Worked example for the first row: 2 samples, so the start moves 4 - 2 = 2 intervals, from
    // 10:00 to 10:20. With the check off, or with the setup's flag cleared, the start does not
    // move even with 2 samples.
    const Case cases[] = {
        {2, true, true, 2}, {3, true, true, 1}, {4, true, true, 0}, {2, false, true, 0}, {2, true, false, 0}};
    int set = 1;
    for (const Case& c : cases) {
        Header h;
        h.intervalSeconds = 600;
        // The header count equals the number of samples written, so the check never finds the set
        // short.
        h.count = c.samples;
        h.start = Time{0, 0, 10, 4, 3, 24};
        std::string setup = datasettest::AlignedSetup(10, 1, 1, 0);
        // Writing 'N' at offset 56 of the setup clears the alignment request that the case's flag
        // column stands for.
        if (!c.flag) setup[56] = 'N';
        h.setup49 = setup;
        char name[16];
        std::snprintf(name, sizeof name, "M%04d001.01H", set);
        char data[16];
        std::snprintf(data, sizeof data, "M%04d001.01D", set++);
        Write(name, h);
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(data), datasettest::SampleFile(4, c.samples, 2)));
        DataSetList list;
        DataSetEntry* entry = Add(list, name, c.check);
        ASSERT_NE(entry, nullptr);
        // The stored start is never moved; only start takes the grid position.
        EXPECT_EQ(entry->storedStart[0], At(2024, 3, 4, 10)) << name;
        EXPECT_EQ(entry->start[0], At(2024, 3, 4, 10) + 600 * c.intervalsMoved) << name;
    }
}

TEST_F(DataSetHeader, HugeFiguresOfADamagedSetupDoNotTrap) {
    Header h;
    // An interval of 359999 s times a count of INT32_MAX is far beyond 32 bits, and the setup
    // figures are 65535 with a factor of 0. The test only requires that the read returns and keeps
    // the count.
    h.intervalSeconds = 99 * 3600 + 59 * 60 + 59;
    h.count = INT32_MAX;
    h.setup49 = datasettest::AlignedSetup(65535, 0, 65535, 65535);
    Write("M0001001.01H", h);
    DataSetList list;
    DataSetEntry* entry = Add(list, "M0001001.01H", true);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->headerCount[0], INT32_MAX);
}

}  // namespace
