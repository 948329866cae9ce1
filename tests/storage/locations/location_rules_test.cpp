// Location rules: ID texts, the zone and location folder names, the office filter, the phone
// number comparison and the rounding helper.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "storage/locations/location_rules.h"
#include "storage/hostside/office_table.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

TEST(IdText, Table) {
    struct Case {
        const char* text;
        int n;
        bool valid;
    };
    // Each case gives a text, the length it must have and the expected verdict. The length must
    // match exactly: "AB010123" (8) and "AB0101" (6) both fail at 7, while the empty text passes
    // at 0. Only letters, digits, '_' and '-' pass; a space, '.', '\\', '/' and a byte above 127
    // each fail.
    const Case cases[] = {
        {"AB01012", 7, true}, {"ab_-9Z0", 7, true},  {"AB 1012", 7, false},  {"AB010123", 7, false},
        {"AB0101", 7, false}, {"AB.1012", 7, false}, {"AB\\1012", 7, false}, {"", 0, true},
        {"ABC", 3, true},     {"ABC", 2, false},     {"A\xE9", 2, false},    {"AB/C", 4, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidIdText(c.text, c.n), c.valid) << '"' << c.text << "\" " << c.n;
    }
    // A null text is refused even at length 0, where the empty text would pass.
    EXPECT_FALSE(IsValidIdText(nullptr, 0));
    // A location ID is the 7-character form of the same rule.
    EXPECT_TRUE(IsValidLocationId("AB01012"));
    EXPECT_FALSE(IsValidLocationId("AB 1012"));
    EXPECT_FALSE(IsValidLocationId("AB010123"));
}

TEST(IdText, PlainCodes) {
    // Plain codes, unlike IDs, may hold a space or a single dot. Path-like texts are refused: the
    // empty text, "..", a run of two dots anywhere (as in "a..b"), either slash, a colon and a
    // tab.
    for (const char* good : {"G1", "GROUP 1", "a.b", "x-y_z"}) EXPECT_TRUE(IsPlainCode(good)) << good;
    for (const char* bad : {"", "..", "a\\b", "a/b", "C:", "..\\x", "a..b", "a\tb"}) {
        EXPECT_FALSE(IsPlainCode(bad)) << bad;
    }
    EXPECT_FALSE(IsPlainCode(nullptr));
}

class FolderPaths : public loctest::LocationTest {};

// The folder name is always "R" plus seven characters. A zone code shorter than the zone key
// length is left-padded with '_' to that length, and the result is right-padded with '_'. For
// example, length 4 with "A" gives "___A" and "R___A___". A longer code keeps all its letters in
// the caller's string but only the first four in the folder. Lengths 9 and 7 give the same result,
// and length 0 pads nothing.
TEST_F(FolderPaths, ZoneFolderTable) {
    struct Case {
        int16_t zoneLength;
        const char* code;
        const char* folder;     // the last level of the path
        const char* codeAfter;  // the caller's code afterwards
    };
    const Case cases[] = {
        {4, "ABCDE", "RABCD___", "ABCDE"}, {4, "A", "R___A___", "___A"},     {4, "AB", "R__AB___", "__AB"},
        {4, "ABCD", "RABCD___", "ABCD"},   {7, "AB", "R_____AB", "_____AB"}, {2, "AB", "RAB_____", "AB"},
        {0, "AB", "R_______", "AB"},       {9, "AB", "R_____AB", "_____AB"},
    };
    for (const Case& c : cases) {
        // Only the first value, the zone key length, varies between cases.
        host_.SetKeyLengths(c.zoneLength, 3);
        CString code(c.code);
        CString path;
        ASSERT_TRUE(ZoneFolderPath("C:\\data", code, path)) << c.code;
        EXPECT_EQ(std::string(path), std::string("C:\\data\\") + c.folder) << c.zoneLength << " " << c.code;
        // ZoneFolderPath pads the caller's code in place, so the padded code is checked as well as
        // the path.
        EXPECT_EQ(std::string(code), c.codeAfter) << c.zoneLength << " " << c.code;
    }
}

// With zone key length 4 and number length 3, the zone "AB" becomes "__AB" and the number "12"
// becomes "_12". This gives the inner folder "R__AB_12" under the zone folder "R__AB___". A number
// longer than 3 is kept whole, so "1234" yields "RABCD1234".
TEST_F(FolderPaths, LocationFolderWithZoneCodeAndNumber) {
    host_.SetKeyLengths(4, 3);
    struct Case {
        const char* zone;
        const char* number;
        const char* path;
        const char* zoneAfter;
        const char* numberAfter;
    };
    const Case cases[] = {
        {"AB", "12", "D:\\d\\R__AB___\\R__AB_12", "__AB", "_12"},
        {"AB", "123", "D:\\d\\R__AB___\\R__AB123", "__AB", "123"},
        {"ABCD", "1", "D:\\d\\RABCD___\\RABCD__1", "ABCD", "__1"},
        {"ABCD", "1234", "D:\\d\\RABCD___\\RABCD1234", "ABCD", "1234"},
    };
    for (const Case& c : cases) {
        CString zone(c.zone);
        CString number(c.number);
        CString path;
        ASSERT_TRUE(LocationFolderPath("D:\\d", &zone, &number, nullptr, path)) << c.zone << c.number;
        EXPECT_EQ(std::string(path), c.path);
        EXPECT_EQ(std::string(zone), c.zoneAfter);
        EXPECT_EQ(std::string(number), c.numberAfter);
    }
}

// When built from an ID, the zone folder takes the ID's first four characters, and the location
// folder is "R" followed by the unpadded ID. The one-character ID "X" is accepted here and gives
// "R___X___\\RX".
TEST_F(FolderPaths, LocationFolderFromTheId) {
    host_.SetKeyLengths(4, 3);
    CString path;
    ASSERT_TRUE(LocationFolderPath("D:\\d", nullptr, nullptr, "AB01012", path));
    EXPECT_EQ(std::string(path), "D:\\d\\RAB01___\\RAB01012");
    ASSERT_TRUE(LocationFolderPath("D:\\d", nullptr, nullptr, "X", path));
    EXPECT_EQ(std::string(path), "D:\\d\\R___X___\\RX");
    // DataLocationFolderPath builds the same path under the fixture's data folder.
    ASSERT_TRUE(DataLocationFolderPath(nullptr, nullptr, "AB01012", path));
    EXPECT_EQ(std::string(path), Dir() + "\\RAB01___\\RAB01012");
}

TEST_F(FolderPaths, TextsThatAreNoIdsNameNoFolder) {
    // The path starts non-empty to prove that a refused ID clears it.
    CString path("stale");
    for (const char* id : {"", "..", "..\\..\\x", "AB/0101", "AB 0101", "C:x"}) {
        EXPECT_FALSE(LocationFolderPath("D:\\d", nullptr, nullptr, id, path)) << id;
        EXPECT_TRUE(path.IsEmpty()) << id;
    }
    EXPECT_FALSE(LocationFolderPath("D:\\d", nullptr, nullptr, nullptr, path));
    CString zone("..");
    // A refused zone code is left as it was, not padded.
    EXPECT_FALSE(ZoneFolderPath("D:\\d", zone, path));
    EXPECT_EQ(std::string(zone), "..");
    CString goodZone("AB");
    CString badNumber("1\\2");
    // A number holding a backslash, or a missing number, is refused even with a usable zone.
    EXPECT_FALSE(LocationFolderPath("D:\\d", &goodZone, &badNumber, nullptr, path));
    EXPECT_FALSE(LocationFolderPath("D:\\d", &goodZone, nullptr, nullptr, path));
}

class OfficeFilter : public loctest::LocationTest {
protected:
    // Builds a table of 100 entries of 60 bytes each. The code starts at byte 0 of an entry and
    // the name at byte 10. The zero padding ends both texts.
    void WriteOffices() {
        std::string entries(6000, '\0');
        auto put = [&entries](int i, const std::string& code, const std::string& name) {
            // replace() overwrites in place, so the buffer stays 6000 bytes whatever the text
            // lengths.
            entries.replace(static_cast<size_t>(60 * i), code.size(), code);
            entries.replace(static_cast<size_t>(60 * i + 10), name.size(), name);
        };
        put(0, "HQ", "Head office");
        put(1, "", "North");
        put(2, "S", "");
        // office 3 stays empty
        ASSERT_TRUE(
            testkit::WriteFileBytes(PathOf("officena.mes"), recordfile::File({recordfile::Record('A', 0, entries)})));
    }
};

// A location passes only when the filter byte is exactly 1 and some office is chosen in the
// settings, flagged in the record and has a code or a name. Office 3 has neither and office 99 was
// never written, so neither lets a location through.
TEST_F(OfficeFilter, Table) {
    WriteOffices();
    COfficeTable offices(Dir().c_str());
    struct Case {
        uint8_t filter;
        std::vector<int> chosen;
        std::vector<int> flagged;
        bool passes;
    };
    const Case cases[] = {
        {0, {}, {}, true},           // filter off
        {2, {0}, {}, true},          // only 1 switches it on
        {1, {}, {0}, false},         // flagged but not chosen
        {1, {0}, {}, false},         // chosen but not flagged
        {1, {0}, {0}, true},         // code and name
        {1, {1}, {1}, true},         // name only
        {1, {2}, {2}, true},         // code only
        {1, {3}, {3}, false},        // office without code and name
        {1, {0, 3}, {3, 2}, false},  // no office is both chosen and flagged with text
        {1, {3, 2}, {3, 2}, true},  {1, {99}, {99}, false},
    };
    for (const Case& c : cases) {
        LocationRecord record;
        // The settings outlive each iteration, so all 100 chosen-office bytes are reset before
        // each case. The record itself is new each time.
        for (int i = 0; i < 100; ++i) SetByte(HostSettings::kChosenOffices + i, 0);
        SetByte(HostSettings::kOfficeFilter, c.filter);
        for (int i : c.chosen) SetByte(HostSettings::kChosenOffices + i, 1);
        for (int i : c.flagged) record.SetByte(LocationRecord::kOfficeFlags + i, 1);
        EXPECT_EQ(PassesOfficeFilter(record, &offices), c.passes)
            << "filter " << int(c.filter) << ", case " << (&c - cases);
        // Without an office table every location passes, even with the filter on.
        EXPECT_TRUE(PassesOfficeFilter(record, nullptr)) << "no table: every location passes";
    }
}

// The flags compare a1 with b1, a1 with b2, a2 with b1 and a2 with b2, in that order. The last n
// characters are compared: at 6, "0123456789" and "9999456789" match on "456789". An empty number
// never matches. An n of 0 or below lets any two non-empty numbers match. "12" against "912" fails
// at 3, and letters differing only in case do not match.
TEST(NumbersMatch, Table) {
    struct Case {
        int n;
        const char *a1, *a2, *b1, *b2;
        bool flags[4];
    };
    const Case cases[] = {
        {6, "0123456789", "", "9999456789", "", {true, false, false, false}},
        {6, "0123456789", "", "0123456788", "", {false, false, false, false}},
        {6, "", "", "0123456789", "0123456789", {false, false, false, false}},
        {6, "0123456789", "0123456789", "", "", {false, false, false, false}},
        {0, "1", "", "", "2", {false, true, false, false}},
        {0, "1", "7", "2", "3", {true, true, true, true}},
        {3, "12", "", "912", "", {false, false, false, false}},
        {3, "12", "", "12", "", {true, false, false, false}},
        {3, "555123", "000999", "999", "123", {false, true, true, false}},
        {4, "abcd", "", "ABCD", "", {false, false, false, false}},
        {-5, "1", "", "2", "", {true, false, false, false}},
        {127, "0123", "", "0123", "", {true, false, false, false}},
    };
    for (const Case& c : cases) {
        // The flags start true to prove that the function writes false into each flag without a
        // match.
        bool flags[4] = {true, true, true, true};
        const bool any = NumbersMatch(c.n, c.a1, c.a2, c.b1, c.b2, flags);
        bool expectedAny = false;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(flags[i], c.flags[i]) << "case " << (&c - cases) << " flag " << i;
            expectedAny |= c.flags[i];
        }
        // The return value is true exactly when at least one flag is set.
        EXPECT_EQ(any, expectedAny) << "case " << (&c - cases);
    }
}

TEST(RoundToInt, HalvesAwayFromZero) {
    // Halves round away from zero, values beyond the int range clamp to INT_MAX or INT_MIN, and
    // NaN gives 0. 0.49999997f is the largest float below 0.5, and adding 0.5f to it in float
    // arithmetic gives exactly 1.0f.
    const std::pair<float, int> cases[] = {
        {2.5f, 3},        {-2.5f, -3},      {2.4999f, 2},      {-0.4f, 0}, {0.0f, 0},
        {0.49999997f, 0}, {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {7.0f, 7},  {-7.5f, -8},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(RoundToInt(value), expected) << value;
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
