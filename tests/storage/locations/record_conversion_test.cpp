// Conversion of location records stored by older versions: for every stored version, marker
// bytes placed in the old layout must land at the positions the stage chain gives (composed by
// hand below, not taken from the production tables) and nothing else may be written; the
// special rules of the stages; the defaults of the regions each version lacks; the template
// beyond byte 10996; the repairs of every read; and the old zone record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/locations/location_defaults.h"
#include "storage/locations/record_conversion.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "testing/temp_folder.h"

namespace {

using L = LocationRecord;
using CS = ChannelSettings;

// One moved range: `length` bytes of the old layout at `from` end up at `to` in the current one.
struct Range {
    int from;
    int to;
    int length;
};

// A stored version number (210 for 2.10), the byte size of a record of that version, and every
// range that must move to reach the current layout.
struct VersionCase {
    int version;
    int size;
    std::vector<Range> ranges;
};

// For example, Blocks(1840, 130, 2908, 166, 130, 10) gives ten 130-byte ranges from 1840, 1970,
// ... to 2908, 3074, ...; each 166-byte current block takes 130 old bytes.
std::vector<Range> Blocks(int from, int fromStep, int to, int toStep, int length, int count) {
    std::vector<Range> out;
    for (int i = 0; i < count; ++i) out.push_back({from + fromStep * i, to + toStep * i, length});
    return out;
}

// Concatenates the parts in order; only the byte positions matter, not the order of the ranges.
std::vector<Range> Join(std::initializer_list<std::vector<Range>> parts) {
    std::vector<Range> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The layouts up to 2.20 start alike: the int32 at 70 (converted, tested apart), the number at
// 74, then the block from 106 that moves by 4 at 2.30 and is split at 3.00.
std::vector<Range> Head120() {
    // Bytes 70-73 and 105 are not in the list, because StageRules tests their conversion on its
    // own.
    return {{0, 0, 70}, {74, 78, 31}, {106, 110, 1}, {108, 112, 52}, {160, 188, 40}, {200, 252, 10}};
}

std::vector<VersionCase> Cases() {
    // Version 2.10 adds three ten-byte arrays right after byte 210, which moves the channel blocks
    // from 210 to 240.
    const std::vector<Range> arrays210 = {{210, 268, 10}, {220, 284, 10}, {230, 300, 10}};
    // From 2.30 on, the first 109 bytes sit where they do in the current layout; only the later
    // blocks still move.
    const std::vector<Range> head230 = {{0, 0, 109},    {110, 110, 1},  {112, 112, 52}, {164, 188, 40},
                                        {204, 252, 10}, {214, 268, 10}, {224, 284, 10}, {234, 300, 10}};
    // Shared by 2.40 and 2.50; 2.50 adds 410 bytes at 6536, the ten 41-byte channel names.
    const std::vector<Range> tail250 = {{244, 316, 31},    {276, 348, 900},    {1176, 1788, 320},
                                        {1496, 2300, 380}, {1876, 2908, 1660}, {3536, 5564, 3000}};
    return {
        {100, 844, {{0, 0, 70}, {214, 348, 630}}},
        {120, 1810, Join({Head120(), {{210, 348, 900}, {1110, 1788, 320}}})},
        {200, 1820, Join({Head120(), {{210, 348, 900}, {1110, 1788, 320}}})},
        {210, 1840, Join({Head120(), arrays210, {{240, 348, 900}, {1140, 1788, 320}, {1460, 2300, 380}}})},
        {220, 3180,
         Join({Head120(),
               arrays210,
               {{240, 348, 900}, {1140, 1788, 320}, {1460, 2300, 380}},
               Blocks(1840, 130, 2908, 166, 130, 10),
               {{3140, 5564, 40}}})},
        {230, 6144,
         Join({head230,
               {{244, 348, 900}, {1144, 1788, 320}, {1464, 2300, 380}},
               Blocks(1844, 130, 2908, 166, 130, 10),
               {{3144, 5564, 3000}}})},
        {240, 6536, Join({head230, tail250})},
        {250, 6946, Join({head230, tail250, {{6536, 10340, 410}}})},
        {300, 10996, {{0, 0, 10996}}},
    };
}

// A marker that no rule reacts to (never 0-4).
uint8_t Marker(size_t k) { return static_cast<uint8_t>(40 + k % 200); }

class VersionMarkers : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionMarkers, LandWhereTheStagesPutThemAndNothingElseIsWritten) {
    const VersionCase& c = GetParam();
    // The stored record is all zero except for the markers, and so are the defaults. Any byte not
    // moved must therefore come out 0, and any marker in a wrong place shows.
    std::vector<uint8_t> stored(static_cast<size_t>(c.size), 0);
    LocationRecord defaults;  // all 0: whatever is not moved stays 0
    LocationRecord output;
    std::memset(output.data(), 0xEE, L::kSize);  // the template
    std::vector<uint8_t> expected(L::kSize, 0);
    // From kSettingEntries on, the output must keep the 0xEE it already held, so a stage that
    // writes past that point fails the comparison.
    std::memset(expected.data() + L::kSettingEntries, 0xEE, L::kSize - L::kSettingEntries);

    size_t k = 0;
    for (const Range& r : c.ranges) {
        // Marking the first, middle and last byte catches a wrong offset or length at either end.
        // For example, {74, 78, 31} marks stored bytes 74, 89 and 104 and expects current bytes
        // 78, 93 and 108.
        for (int at : {0, r.length / 2, r.length - 1}) {
            // Byte 10 of an old channel block is its type; keep markers off 2-4 everywhere.
            const uint8_t marker = Marker(k++);
            stored[static_cast<size_t>(r.from + at)] = marker;
            expected[static_cast<size_t>(r.to + at)] = marker;
        }
    }
    // Versions before 2.10 get the two byte arrays that 2.10 sets to 1.
    if (c.version < 210) {
        // These arrays are set to 1 over the zero defaults, matching the exception checked in
        // ExceptionsToTheDefaultsOfOldVersions.
        std::memset(expected.data() + 268, 1, 10);
        std::memset(expected.data() + 284, 1, 10);
    }
    // Version 1.00 has no classes: they follow the moved types (markers are none of 2, 3, 4).
    if (c.version == 100) {
        // Per Version100ClassesFollowTypesAndAddedChannelsTakeDefaults, types 2, 3 and 4 give
        // class 1 and the others give class 2. The markers are none of those types, so each of the
        // seven class bytes becomes 2; for channel 1 that is byte 1818.
        for (int i = 0; i < 7; ++i) expected[static_cast<size_t>(1788 + 32 * i + 30)] = 2;
    }

    // 0 means success. The whole record is then compared byte by byte, so a failure gives the
    // first wrong position.
    ASSERT_EQ(ConvertLocationStages(stored, c.version, defaults, output), 0);
    for (size_t p = 0; p < L::kSize; ++p) {
        ASSERT_EQ(output.data()[p], expected[p]) << "current byte " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStoredVersion, VersionMarkers, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return "v" + std::to_string(info.param.version); });

TEST(StoredSizes, FollowTheVersionTable) {
    const std::pair<int, size_t> sizes[] = {{100, 844},  {120, 1810}, {200, 1820}, {210, 1840},  {220, 3180},
                                            {230, 6144}, {240, 6536}, {250, 6946}, {300, 10996}, {310, 12476}};
    // The zone record is 46 bytes up to 2.10 and 49 bytes after.
    for (const auto& [version, size] : sizes) {
        size_t got = 0;
        EXPECT_EQ(AllocStoredLocation(version, got).size(), size) << version;
        EXPECT_EQ(got, size) << version;
        EXPECT_EQ(AllocStoredZone(version, got).size(), version <= 210 ? 46u : 49u) << version;
    }
    size_t got = 0;
    // An unknown version still gets the 12476-byte buffer of the current version but is not a
    // known version.
    EXPECT_EQ(AllocStoredLocation(311, got).size(), 12476u);
    EXPECT_FALSE(IsKnownRecordVersion(311));
    EXPECT_FALSE(IsKnownRecordVersion(-100));
}

// Stage rules and defaults, against a defaults record made of DefaultLocationRecord's values.
class StageRules : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings that differ from zeros make the defaults distinguishable, and output_ starts as
        // a copy of them.
        NewLocationSettings s;
        s.loggerType = 7;
        s.channel = 2;
        s.freeText = "new site";
        s.prefix[0] = 'Q';
        s.prefix[1] = 'Z';
        s.today = LoggerTime{0, 0, 12, 15, 3, 24};
        s.firstChannelType = "first type";
        s.otherChannelType = "other type";
        DefaultLocationRecord(defaults_, s);
        output_ = defaults_;
    }

    std::vector<uint8_t> Stored(int version) {
        size_t size = 0;
        return AllocStoredLocation(version, size);
    }
    void Convert(const std::vector<uint8_t>& stored, int version) {
        ASSERT_EQ(ConvertLocationStages(stored, version, defaults_, output_), 0);
    }
    // The default channel block, with the mode a stage gives channels it adds.
    std::vector<uint8_t> AddedChannel(int i) const {
        std::vector<uint8_t> block(defaults_.data() + L::ChannelSettingsOffset(i),
                                   defaults_.data() + L::ChannelSettingsOffset(i) + CS::kSize);
        // Channels that a stage adds take the default block with its four mode bytes set to 0.
        std::memset(block.data() + CS::kMode, 0, 4);
        return block;
    }
    std::vector<uint8_t> Bytes(const LocationRecord& r, size_t at, size_t n) const {
        return std::vector<uint8_t>(r.data() + at, r.data() + at + n);
    }

    LocationRecord defaults_;
    LocationRecord output_;
};

TEST_F(StageRules, Version100ClassesFollowTypesAndAddedChannelsTakeDefaults) {
    std::vector<uint8_t> stored = Stored(100);
    const uint8_t types[7] = {2, 0, 3, 4, 1, 5, 6};
    // Version 1.00 keeps seven 90-byte channel blocks from 214, with the type at byte 10 of each.
    for (int i = 0; i < 7; ++i) stored[static_cast<size_t>(214 + 90 * i + 10)] = types[i];
    Convert(stored, 100);

    // Traced: types 2, 3 and 4 give class 1, and types 0, 1, 5 and 6 give class 2.
    const uint16_t classes[7] = {1, 2, 1, 1, 2, 2, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(output_.Channel(i).Type(), types[i]) << i;
        EXPECT_EQ(output_.ChannelClass(i), classes[i]) << i;
    }
    // Version 1.20 names channel 1's type like the others.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(std::string(output_.ChannelTypeText(i)), "other type") << i;
    for (int i = 7; i < 16; ++i) {
        EXPECT_EQ(output_.ChannelClass(i), 2) << i;
        EXPECT_EQ(Bytes(output_, L::ChannelSettingsOffset(i), CS::kSize), AddedChannel(i)) << i;
    }
}

TEST_F(StageRules, Version100NumberIsCopiedUpToItsEndAndAlwaysEnded) {
    std::vector<uint8_t> stored = Stored(100);
    // The number ends at its zero after ten digits, so "XYZ" after the end must not be copied.
    std::memcpy(stored.data() + 74, "0123456789\0XYZ", 14);
    Convert(stored, 100);
    EXPECT_EQ(std::string(output_.GsmNumber()), "0123456789");
    EXPECT_EQ(output_.Byte(78 + 11), 0) << "bytes behind the number's end are not copied";

    // With 31 bytes and no end inside the field, 30 are kept and a zero ends the number at 78 +
    // 30.
    std::memset(stored.data() + 74, '7', 31);  // no end within the field
    Convert(stored, 100);
    EXPECT_EQ(std::string(output_.GsmNumber()), std::string(30, '7'));
    EXPECT_EQ(output_.Byte(78 + 30), 0);
}

TEST_F(StageRules, Version220IntegerAt70BecomesAFloatAnd74GetsItsDefault) {
    std::vector<uint8_t> stored = Stored(220);
    image::Put<int32_t>(stored.data(), 70, 25);
    Convert(stored, 220);
    // The int32 25 at 70 becomes the float 25.0.
    EXPECT_EQ(output_.Get<float>(70), 25.0f);
    EXPECT_EQ(output_.Get<float>(74), 1.0f);
}

TEST_F(StageRules, Version220TextChannelsLoseByte16) {
    std::vector<uint8_t> stored = Stored(220);
    const uint8_t types[10] = {3, 4, 0, 2, 1, 5, 6, 3, 0, 4};
    for (int i = 0; i < 10; ++i) {
        // In 2.20 the ten channel blocks start at 240 with a stride of 90; byte 16 is set in every
        // block.
        stored[static_cast<size_t>(240 + 90 * i + 10)] = types[i];
        stored[static_cast<size_t>(240 + 90 * i + 16)] = 0x5A;
    }
    Convert(stored, 220);
    for (int i = 0; i < 10; ++i) {
        // Text channels are types 3 and 4: only they have byte 16 cleared, while the others keep
        // 0x5A.
        const bool text = types[i] == 3 || types[i] == 4;
        EXPECT_EQ(output_.Channel(i).Get<uint8_t>(16), text ? 0 : 0x5A) << i;
    }
}

TEST_F(StageRules, Version230KindFlagFoldsIntoTheKind) {
    struct Case {
        uint8_t flag, kind, expectedKind;
    };
    // Flag 1 turns kind 0 into 2 but leaves kind 3 as it is. Flags 0 and 2 leave kind 0 unchanged.
    // In every case the flag reads 0 afterwards.
    for (const Case& c : {Case{1, 0, 2}, Case{1, 3, 3}, Case{0, 0, 0}, Case{2, 0, 0}}) {
        std::vector<uint8_t> stored = Stored(230);
        stored[109] = c.flag;
        stored[61] = c.kind;
        Convert(stored, 230);
        EXPECT_EQ(output_.ChannelKind(), c.expectedKind) << int(c.flag) << "/" << int(c.kind);
        EXPECT_EQ(output_.KindFlag(), 0);
    }
    // Versions before 2.30 carry the flag at 105; it takes the same way.
    std::vector<uint8_t> stored = Stored(200);
    stored[105] = 1;
    Convert(stored, 200);
    EXPECT_EQ(output_.ChannelKind(), 2);
    EXPECT_EQ(output_.KindFlag(), 0);
}

TEST_F(StageRules, Version250KeepsItsTenNamesAndGetsEmptyOnes) {
    std::vector<uint8_t> stored = Stored(250);
    for (int i = 0; i < 10; ++i) {
        const std::string name = "channel " + std::to_string(i + 1);
        // Each name is copied with its terminating zero into its own 41-byte slot.
        std::memcpy(stored.data() + 6536 + 41 * i, name.c_str(), name.size() + 1);
    }
    Convert(stored, 250);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(output_.ChannelName(i)), "channel " + std::to_string(i + 1));
    }
    for (int i = 10; i < 16; ++i) {
        // Channels 11 to 16 get names that are zero in all 41 bytes.
        EXPECT_EQ(Bytes(output_, L::ChannelNameOffset(i), 41), std::vector<uint8_t>(41, 0)) << i;
    }
}

// Every byte that the stored version lacks takes DefaultLocationRecord's value, but for the
// listed exceptions; the stored record is all 0xCC so anything moved shows.
TEST_F(StageRules, RegionsNewSinceTheStoredVersionEqualTheDefaults) {
    struct Region {
        int version;  // stored version lacking the region
        size_t at;
        size_t length;
    };
    const Region regions[] = {
        {250, 111, 1},     {250, 164, 24},        {250, 228, 24},
        {250, 262, 6},     {250, 278, 6},         {250, 294, 6},
        {250, 310, 6},     {250, 347, 1},         {250, 2108, 192},
        {250, 2680, 228},  {250, 4568, 996},      {250, 8564, 1776},
        {250, 10750, 246}, {240, 10340, 410},     {230, 316, 31},
        {220, 74, 4},      {220, 2908 + 130, 36}, {220, 2908 + 166 * 9 + 130, 36},
        {220, 5604, 252},  {220, 5864, 2700},     {210, 2908, 1660},
        {200, 2300, 380},  {200, 300, 10},        {100, 1788 + 32 * 7, 32 * 9},
        {100, 2300, 380},
    };
    for (const Region& r : regions) {
        std::vector<uint8_t> stored = Stored(r.version);
        // Filling the stored record with 0xCC makes any byte wrongly moved into a region differ
        // from the default. For example, {220, 2908 + 130, 36}: a 2.20 block gives 130 of the 166
        // bytes, so the last 36 bytes of blocks 1 and 10 must be defaults.
        std::memset(stored.data(), 0xCC, stored.size());
        Convert(stored, r.version);
        EXPECT_EQ(Bytes(output_, r.at, r.length), Bytes(defaults_, r.at, r.length))
            << "version " << r.version << " bytes " << r.at << "+" << r.length;
    }
}

TEST_F(StageRules, ExceptionsToTheDefaultsOfOldVersions) {
    // Up to 2.00: the two byte arrays that 2.10 adds are 1 (the defaults say 0).
    std::vector<uint8_t> stored = Stored(200);
    Convert(stored, 200);
    // Arrays 268 and 284 are 1, while 278, which lies between them, keeps its default 0.
    EXPECT_EQ(Bytes(output_, 268, 10), std::vector<uint8_t>(10, 1));
    EXPECT_EQ(Bytes(output_, 284, 10), std::vector<uint8_t>(10, 1));
    EXPECT_EQ(Bytes(output_, 278, 6), std::vector<uint8_t>(6, 0));
    // Up to 2.20: the two intervals that 2.30 adds are 0 (defaults 7200 and 10800).
    Convert(Stored(220), 220);
    EXPECT_EQ(output_.Get<int32_t>(L::kInterval5856), 0);
    EXPECT_EQ(output_.Get<int32_t>(L::kInterval5860), 0);
    // A 2.30 record keeps its own.
    stored = Stored(230);
    // 3436 lies in the 2.30 range {3144, 5564, 3000}, so it lands at 3436 - 3144 + 5564 = 5856,
    // and 3440 lands at 5860.
    image::Put<int32_t>(stored.data(), 3436, 600);
    image::Put<int32_t>(stored.data(), 3440, 900);
    Convert(stored, 230);
    EXPECT_EQ(output_.Get<int32_t>(L::kInterval5856), 600);
    EXPECT_EQ(output_.Get<int32_t>(L::kInterval5860), 900);
    // Channels 11-16 added at 3.00 keep mode 0.
    Convert(Stored(250), 250);
    for (int i = 10; i < 16; ++i) {
        EXPECT_EQ(Bytes(output_, L::ChannelSettingsOffset(i), CS::kSize), AddedChannel(i)) << i;
    }
}

TEST_F(StageRules, UnknownVersionsFailAndLeaveTheOutput) {
    const LocationRecord before = output_;
    for (int version : {311, 0, 99, 205, -100}) {
        // 205 lies between known versions yet still fails with 0xFF, just like versions outside
        // the table.
        EXPECT_EQ(ConvertLocationStages(Stored(100), version, defaults_, output_), 0xFF) << version;
    }
    EXPECT_TRUE(output_ == before);
    EXPECT_EQ(ConvertLocationStages(Stored(310), 310, defaults_, output_), 0);
    // Version 310 returns 0 and leaves the output as it was.
    EXPECT_TRUE(output_ == before) << "the current version needs no conversion";
}

// The whole conversion, with the host's template and settings.
class ConvertWithTemplate : public loctest::LocationTest {
protected:
    LocationRecord Defaults() {
        LocationRecord r;
        // The one-argument overload uses the host's defaults, which the whole conversion also
        // falls back on.
        DefaultLocationRecord(r);
        return r;
    }
    std::vector<uint8_t> Stored300() {
        size_t size = 0;
        std::vector<uint8_t> stored = AllocStoredLocation(300, size);
        // 0x21 in every stored byte shows which output bytes came from the stored record.
        std::memset(stored.data(), 0x21, stored.size());
        return stored;
    }
};

TEST_F(ConvertWithTemplate, BytesFrom10996ComeFromTheDefaultsWithoutATemplateFile) {
    LocationRecord out;
    ASSERT_EQ(ConvertOldLocationRecord(Stored300(), 300, out), 0);
    const LocationRecord defaults = Defaults();
    // Without defloctn.cfg, bytes 10996 to 12476 equal the defaults, while byte 100 still comes
    // from the stored record.
    EXPECT_EQ(std::memcmp(out.data() + 10996, defaults.data() + 10996, 12476 - 10996), 0);
    EXPECT_EQ(out.Byte(100), 0x21);
}

TEST_F(ConvertWithTemplate, BytesFrom10996ComeFromTheTemplateFile) {
    std::string templateRecord(12476, '\0');
    // i * 7 wraps within a char, giving every position of the tail a value of its own.
    for (size_t i = 0; i < templateRecord.size(); ++i) templateRecord[i] = static_cast<char>(i * 7);
    // The factor, both counts and the two characters hold values that the repairs done on every
    // read keep, so the whole tail compares equal to the template.
    image::Put<float>(templateRecord.data(), 12460, 55.0f);  // a valid factor, kept
    templateRecord[12470] = 'A';
    templateRecord[12471] = 'B';
    image::Put<uint16_t>(templateRecord.data(), 11578, 9);
    image::Put<uint16_t>(templateRecord.data(), 11580, 9);
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("defloctn.cfg"),
                                        recordfile::File({recordfile::Record(112, 0, templateRecord)})));
    LocationRecord out;
    ASSERT_EQ(ConvertOldLocationRecord(Stored300(), 300, out), 0);
    EXPECT_EQ(std::memcmp(out.data() + 10996, templateRecord.data() + 10996, 12476 - 10996), 0);
    // Below 10996 the stages' defaults hold, not the template's.
    size_t size = 0;
    std::vector<uint8_t> v250 = AllocStoredLocation(250, size);
    ASSERT_EQ(ConvertOldLocationRecord(v250, 250, out), 0);
    // Below 10996 the template is not used: channel 11, added at 3.00, takes its type text from
    // the defaults.
    EXPECT_EQ(std::string(out.ChannelTypeText(10)), loctest::kWord61) << "a channel 3.00 added";
}

TEST_F(ConvertWithTemplate, TemplateInTheConfigurationFolder) {
    testkit::TempFolder config;
    host_.SetConfigFolder(config.path().c_str());
    std::string templateRecord(12476, '\x33');
    image::Put<float>(templateRecord.data(), 12460, 55.0f);
    ASSERT_TRUE(testkit::WriteFileBytes(config.File("defloctn.cfg"),
                                        recordfile::File({recordfile::Record(112, 0, templateRecord)})));
    LocationRecord out;
    ASSERT_EQ(ConvertOldLocationRecord(Stored300(), 300, out), 0);
    EXPECT_EQ(out.Byte(11000), 0x33);
    // Resets the configuration folder so later tests read defloctn.cfg from the default place.
    host_.SetConfigFolder(nullptr);
}

TEST_F(ConvertWithTemplate, UnknownVersionReadsAsAFailure) {
    LocationRecord out;
    EXPECT_EQ(ConvertOldLocationRecord(Stored300(), 311, out), 0xFF);
}

TEST_F(ConvertWithTemplate, ConvertedRecordsAreNormalised) {
    LocationRecord out;
    ASSERT_EQ(ConvertOldLocationRecord(Stored300(), 300, out), 0);
    // Names filled with 0x21 across all 41 bytes are cut to 40 characters.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out.ChannelName(i).GetLength(), 40) << i;
    // Type 0x21 uses the 0/2/5/6 group, whose mode 0x21212121 is reset to 1.
    EXPECT_EQ(out.Channel(0).Get<int32_t>(CS::kMode), 1);
    EXPECT_EQ(out.Channel(1).Get<int32_t>(CS::kMode), 0x21212121) << "only channel 1 is repaired";
}

// Repairs of every record read.
class Normalise : public loctest::LocationTest {};

TEST_F(Normalise, FactorNotPositiveTakesTheHostDefault) {
    struct Case {
        uint8_t choice;
        float stored;
        float expected;
    };
    // A factor of zero or below becomes 4.0 for choices 1 and 2 and 100.0 for choices 0 and 3; the
    // positive 2.5 is kept.
    for (const Case& c : {Case{1, -1.0f, 4.0f}, Case{2, 0.0f, 4.0f}, Case{0, -1.0f, 100.0f}, Case{3, 0.0f, 100.0f},
                          Case{1, 2.5f, 2.5f}}) {
        SetByte(HostSettings::kLocationFactorChoice, c.choice);
        LocationRecord r;
        r.Put<float>(L::kFactor, c.stored);
        NormaliseLocationRecord(r);
        EXPECT_EQ(r.Factor(), c.expected) << int(c.choice) << " " << c.stored;
    }
}

TEST_F(Normalise, ChannelNamesCountsAndExportPart) {
    LocationRecord r;
    for (int i = 0; i < 16; ++i) std::memset(r.data() + L::ChannelNameOffset(i), 'n', 41);
    NormaliseLocationRecord(r);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(std::string(r.ChannelName(i)), std::string(40, 'n'));
    // Zero counts at 11578 and 11580 become 1, and the two zero bytes at 12470 become '0' and '1'.
    EXPECT_EQ(r.Get<uint16_t>(11578), 1);
    EXPECT_EQ(r.Get<uint16_t>(11580), 1);
    EXPECT_EQ(r.Byte(12470), '0');
    EXPECT_EQ(r.Byte(12471), '1');

    // Values that are not zero are kept: 5, 'X' and 'Y' come through unchanged.
    r.Put<uint16_t>(11578, 5);
    r.SetByte(12470, 'X');
    r.SetByte(12471, 'Y');
    NormaliseLocationRecord(r);
    EXPECT_EQ(r.Get<uint16_t>(11578), 5);
    EXPECT_EQ(r.Byte(12470), 'X');
    EXPECT_EQ(r.Byte(12471), 'Y');
}

TEST_F(Normalise, OnlyChannelOnesOptionGroupIsRepaired) {
    LocationRecord r;
    r.Channel(0).Put<int32_t>(CS::kMode, 7);
    r.Channel(1).Put<int32_t>(CS::kMode, 7);
    NormaliseLocationRecord(r);
    // Channel 1's mode 7 becomes 1, while channel 2's 7 is left as it is.
    EXPECT_EQ(r.Channel(0).Get<int32_t>(CS::kMode), 1);
    EXPECT_EQ(r.Channel(1).Get<int32_t>(CS::kMode), 7);
}

TEST(ZoneConversion, OldZoneRecordsMoveTheirName) {
    std::vector<uint8_t> stored(46, 0);
    // In the old layout the code takes five bytes from 0 and the name starts at 5.
    std::memcpy(stored.data(), "AB12", 5);
    std::memcpy(stored.data() + 5, "Northern valley", 16);
    for (int version : {100, 120, 200, 210}) {
        ZoneRecord out;
        // Filling with 0x77 shows any byte that the conversion leaves unwritten.
        std::memset(out.data(), 0x77, ZoneRecord::kSize);
        ASSERT_EQ(ConvertOldZoneRecord(stored, version, out), 0);
        EXPECT_EQ(std::string(out.Code()), "AB12");
        EXPECT_EQ(std::string(out.Name()), "Northern valley");
        EXPECT_EQ(out.Byte(5), 0) << "no stale bytes between the code and the name";
    }
    // A code of five characters without an end, and a name filling its 41 bytes.
    std::memcpy(stored.data(), "ABCDE", 5);
    std::memset(stored.data() + 5, 'x', 41);
    ZoneRecord out;
    ASSERT_EQ(ConvertOldZoneRecord(stored, 100, out), 0);
    EXPECT_EQ(std::string(out.Code()), "ABCDE");
    EXPECT_EQ(std::string(out.Name()), std::string(40, 'x'));
}

TEST(ZoneConversion, NewerZoneRecordsAreCopiedAndUnknownVersionsFail) {
    std::vector<uint8_t> stored(49);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i + 1);
    ZoneRecord out;
    ASSERT_EQ(ConvertOldZoneRecord(stored, 220, out), 0);
    // From 2.20 on, the 49 stored bytes are copied unchanged.
    EXPECT_EQ(std::memcmp(out.data(), stored.data(), 49), 0);
    EXPECT_EQ(ConvertOldZoneRecord(stored, 311, out), 0xFF);
}

}  // namespace
