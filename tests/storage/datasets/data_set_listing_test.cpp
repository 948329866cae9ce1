// The data sets of a location folder: the kinds in the order M, A, S, I, U and the names the
// search meets that are no first-part headers; the sample counts over the parts of a series;
// the damage check and its icons; the labels
// with their dates, spans and comments, also for millisecond sets and for counts whose end
// lies beyond any date.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "storage/datasets/data_set_check.h"
#include "storage/datasets/data_set_label.h"
#include "storage/datasets/data_set_listing.h"
#include "storage/files/folder_names.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/locations/location_test_support.h"

namespace {

using datasettest::Header;
using datasettest::HeaderFile;
using datasettest::Time;

class DataSetListing : public loctest::LocationTest {
protected:
    void Write(const std::string& name, const Header& header) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(name), HeaderFile(header)));
    }
    DataSetList List(bool check) {
        DataSetReadOptions options;
        options.countSamplesFromData = check;
        return ListDataSets(Dir().c_str(), options);
    }
    static std::vector<std::string> Ids(const DataSetList& list) {
        std::vector<std::string> ids;
        for (const auto& entry : list) ids.push_back(entry->SetId().GetString());
        return ids;
    }
};

TEST_F(DataSetListing, KindsInOrderAndDecoyNamesSkipped) {
    for (const char* name :
         {"A0001001.01H", "A0001001.02H", "M0002001.01H", "U0003001.01H", "I0004001.01H", "S0005001.01H",
          "A0001002.01H", "A0009001.00H", "A0008001.X1H", "A000100.01H", "A0007001.01D", "M0006001.01HH"}) {
        Write(name, Header{});
    }
    const DataSetList list = List(false);
    EXPECT_EQ(Ids(list), (std::vector<std::string>{"M0002", "A0001", "S0005", "I0004", "U0003"}));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_TRUE(list[1]->IsPresent(1));
    EXPECT_TRUE(list[1]->IsPresent(2));
}

TEST_F(DataSetListing, MissingFolderOrNoHeadersGiveNoSets) {
    EXPECT_TRUE(List(false).empty());
    EXPECT_TRUE(ListDataSets((Dir() + "\\nowhere").c_str(), DataSetReadOptions{}).empty());
    EXPECT_TRUE(ListDataSets(nullptr, DataSetReadOptions{}).empty());
}

TEST_F(DataSetListing, DamageRulesMarkTheSet) {
    struct Case {
        const char* what;
        char kind;
        Header first;
        std::optional<Header> second;
        int samplesInData;  // samples in channel 1's sample file
        int icon;
    };
    Header plain;
    Header otherCount;
    otherCount.count = 100;
    Header otherInterval;
    otherInterval.intervalSeconds = 60;
    Header zeroInterval;
    zeroInterval.intervalSeconds = 0;
    Header milli;
    milli.intervalSeconds.reset();
    milli.interval16 = 100;
    Header milliOtherCount = milli;
    milliOtherCount.count = 5;
    const Case cases[] = {
        {"sound", 'A', plain, plain, 288, 20},
        {"counts differ", 'A', plain, otherCount, 288, 114},
        {"intervals differ", 'S', plain, otherInterval, 288, 114},
        {"samples short of the count", 'I', plain, std::nullopt, 200, 113},
        {"interval below 1", 'A', zeroInterval, std::nullopt, 288, 114},
        {"sound millisecond set", 'M', milli, milli, 288, 21},
        {"damaged millisecond set", 'U', milli, milliOtherCount, 288, 115},
        {"damaged seconds set", 'M', plain, otherCount, 288, 113},
    };
    for (const Case& c : cases) {
        testkit::TempFolder folder;
        const std::string base = folder.path() + "\\" + c.kind + "0001001.0";
        ASSERT_TRUE(testkit::WriteFileBytes(base + "1H", HeaderFile(c.first)));
        ASSERT_TRUE(testkit::WriteFileBytes(base + "1D", datasettest::SampleFile(4, c.samplesInData, 2)));
        if (c.second) {
            ASSERT_TRUE(testkit::WriteFileBytes(base + "2H", HeaderFile(*c.second)));
            ASSERT_TRUE(testkit::WriteFileBytes(base + "2D", datasettest::SampleFile(4, *c.second->count, 2)));
        }
        DataSetReadOptions options;
        options.countSamplesFromData = true;
        const DataSetList list = ListDataSets(folder.path().c_str(), options);
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0]->icon, c.icon) << c.what;
        // A damaged millisecond set still counts its interval in milliseconds.
        EXPECT_EQ(list[0]->milliseconds, c.icon == 21 || c.icon == 115) << c.what;
        // Without the check switch nothing is marked.
        const DataSetList unchecked = ListDataSets(folder.path().c_str(), DataSetReadOptions{});
        EXPECT_EQ(unchecked[0]->icon, RepairedIcon(c.icon)) << c.what;
    }
}

// With the check on, a channel's samples are counted over every part of its sample files,
// whatever the case of their names, up to the first part that is missing; sample files that the
// caller names in the options decide which parts there are.
TEST_F(DataSetListing, CheckCountsSamplesOverThePartsOfTheSeries) {
    Write("M0001001.01H", Header{});  // 288 samples of type 4, two bytes each
    Write("M0001001.02H", Header{});
    const struct {
        const char* name;
        int samples;
    } parts[] = {
        {"M0001001.01D", 100}, {"m0001002.01d", 100}, {"M0001003.01d", 88},  // channel 1: 288
        {"M0001001.02D", 100}, {"M0001002.02D", 100}, {"M0001004.02D", 88},  // channel 2: part 003 missing
    };
    for (const auto& part : parts) {
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf(part.name), datasettest::SampleFile(4, part.samples, 2)));
    }
    const DataSetList list = List(true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->sampleCount[0], 288);
    EXPECT_EQ(list[0]->sampleCount[1], 200);
    EXPECT_EQ(list[0]->icon, 113);  // channel 2 is short of its count

    const FolderNames known({"M0001001.01D", "M0001002.01D", "M0001001.02D", "M0001002.02D", "M0001003.02D"});
    DataSetReadOptions options;
    options.countSamplesFromData = true;
    options.sampleFiles = &known;
    const DataSetList named = ListDataSets(Dir().c_str(), options);
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0]->sampleCount[0], 200);  // part 003 is not among the names
    EXPECT_EQ(named[0]->sampleCount[1], 200);  // part 003 is among them, but not there
}

TEST(DataSetIcons, DamagedAndRepairedForms) {
    EXPECT_EQ(DamagedIcon(19), 113);
    EXPECT_EQ(DamagedIcon(20), 114);
    EXPECT_EQ(DamagedIcon(21), 115);
    EXPECT_EQ(DamagedIcon(114), 114);
    EXPECT_EQ(DamagedIcon(0), 113);
    EXPECT_EQ(RepairedIcon(113), 19);
    EXPECT_EQ(RepairedIcon(115), 21);
    EXPECT_EQ(RepairedIcon(20), 20);
}

TEST_F(DataSetListing, StartDriftBeyondOneIntervalIsDamage) {
    DataSetEntry entry("A0001001.01H");
    entry.icon = 20;
    entry.present[0] = 1;
    entry.headerCount[0] = entry.sampleCount[0] = 10;
    entry.interval[0] = 60;
    entry.storedStart[0] = 1000;
    entry.start[0] = 1060;
    EXPECT_FALSE(CheckDataSetEntry(entry));
    entry.start[0] = 939;
    EXPECT_TRUE(CheckDataSetEntry(entry));
    EXPECT_EQ(entry.icon, 114);
}

TEST_F(DataSetListing, LabelsShowFileDateSpanAndComment) {
    Header a;  // 1 March 2024 00:00, 288 x 300 s: ends 2 March 00:00
    a.comment = "Alarm capture";
    Write("A0001001.01H", a);
    Header later = a;  // a second channel starting and ending later widens the span
    later.start = Time{0, 0, 12, 1, 3, 24};
    Write("A0001001.02H", later);
    Header milli;
    milli.intervalSeconds.reset();
    milli.interval16 = 100;
    milli.start = Time{5, 30, 10, 4, 3, 24};
    milli.count = 600;
    milli.comment = "";
    Write("M0002001.01H", milli);
    const DataSetList list = List(false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(DataSetLabel(*list[0], 3), "M0002  02/03/2024     {04/03/2024-10:30:05}  :  ");
    EXPECT_EQ(DataSetLabel(*list[1], 3), "A0001  02/03/2024     {01/03/2024-02/03/2024}  :  Alarm capture");
    EXPECT_EQ(DataSetLabel(*list[1], 5), "A0001  2024/03/02     {2024/03/01-2024/03/02}  :  Alarm capture");
    EXPECT_EQ(list[0]->LatestEnd(), list[0]->EarliestStart() + 60);  // 600 x 100 ms
}

TEST_F(DataSetListing, EndBeyondAnyDateShowsEmptyWithoutTrap) {
    Header huge;
    huge.count = INT32_MAX;
    huge.intervalSeconds = 99 * 3600 + 59 * 60 + 59;
    huge.comment = "Damaged";
    Write("A0001001.01H", huge);
    Header negative;
    negative.count = INT32_MIN;
    Write("A0002001.01H", negative);
    const DataSetList list = List(false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(DataSetLabel(*list[0], 3), "A0001  02/03/2024     {01/03/2024-}  :  Damaged");
    EXPECT_GT(list[0]->LatestEnd(), static_cast<LocalSeconds>(INT32_MAX));
    // An end before 1970 breaks down as 1 January 1970.
    EXPECT_EQ(DataSetLabel(*list[1], 3), "A0002  02/03/2024     {01/03/2024-01/01/1970}  :  Test set");
}

TEST(DataSetLabelText, FormsWithAndWithoutSpan) {
    CString out;
    FormatDataSetLabel(out, "A0001", "02/03/2024", "note", "a", "b");
    EXPECT_EQ(out, "A0001  02/03/2024     {a-b}  :  note");
    FormatDataSetLabel(out, "A0001", "02/03/2024", nullptr, nullptr, "b");
    EXPECT_EQ(out, "A0001  02/03/2024  :  ");
}

}  // namespace
