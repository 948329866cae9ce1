// Point-definition files: the status matrix over the previous and the new record, the file
// name, the file itself byte for byte (power windows and host polling from the logger type,
// channel kind and setup file), fields that cannot break out of their quotes, and the files
// PublishLocation writes into the lower-cased point-file folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "storage/files/file_helpers.h"
#include "storage/hostside/host_settings.h"
#include "storage/locations/location_publish.h"
#include "storage/locations/point_file.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder.h"

namespace {

using savetest::RecordBuilder;

// Unix times in seconds; the expected file names print them in UTC as yyyymmdd-hhmmss, and the
// expected StartTime line prints the first as 12/03/07,10:15.07.
constexpr int64_t k20070312_101507 = 1173694507;  // 2007-03-12 10:15:07 UTC
constexpr int64_t k19991231_235958 = 946684798;   // 1999-12-31 23:59:58 UTC

// The sixteen statuses as a text, '.' for none.
std::string StatusText(const std::array<char, 16>& statuses) {
    std::string text;
    // Mapping kNoPointStatus to '.' makes each expected text exactly sixteen characters, one per
    // channel from 1 to 16, so a status on the wrong channel shows as a shifted letter.
    for (char c : statuses) text += c == kNoPointStatus ? '.' : c;
    return text;
}

// Traced from the cases: with the current byte at 11601 set to 1, a channel only in the new list
// is N, in both lists U, and only in the old list D. An old byte other than 1 makes every current
// channel N. A current byte of 0 turns the old channels D and lists none of the new ones. Byte 2
// on both sides gives nothing. Numbers outside 1-16 (0, 17, 255) are ignored and a repeated number
// counts once.
TEST(PointStatuses, MatrixOfPreviousAndNewRecords) {
    struct Side {
        bool present;
        uint8_t on;
        std::vector<int> channels;
    };
    struct Case {
        Side previous;
        Side current;
        const char* expected;  // channels 1-16
    } cases[] = {
        {{false, 0, {}}, {true, 1, {5, 7}}, "....N.N........."},
        {{false, 0, {}}, {true, 0, {5, 7}}, "................"},
        {{true, 0, {3, 5}}, {true, 1, {5, 7}}, "....N.N........."},
        {{true, 1, {3, 5}}, {true, 1, {5, 7}}, "..D.U.N........."},
        {{true, 1, {3, 5}}, {true, 0, {5, 7}}, "..D.D..........."},
        {{true, 2, {3, 5}}, {true, 2, {5, 7}}, "................"},
        {{true, 1, {0, 17, 255, 3}}, {true, 1, {3, 3, 0}}, "..U............."},
        {{true, 1, {16, 1}}, {true, 1, {}}, "D..............D"},
        {{true, 1, {}}, {true, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}, "NNNNNNNNNNNNNNNN"},
    };
    for (const Case& c : cases) {
        // Puts the byte at 11601 and then the channel numbers one byte each from 11986, in list
        // order, so slot 0 holds the first number.
        auto build = [](const Side& side) {
            RecordBuilder b("AB01012", "site");
            b.Byte(11601, side.on);
            for (size_t slot = 0; slot < side.channels.size(); ++slot) {
                b.Byte(11986 + slot, static_cast<uint8_t>(side.channels[slot]));
            }
            return b;
        };
        const RecordBuilder previous = build(c.previous);
        const RecordBuilder current = build(c.current);
        // An absent previous side passes nullptr, so PointStatuses sees no previous record; the
        // previous builder is still made but then goes unused.
        EXPECT_EQ(StatusText(PointStatuses(current.Get(), c.previous.present ? &previous.Get() : nullptr)), c.expected);
    }
}

// The ID is padded on the left to seven characters, with '0' when zeroFill is set and '_' when it
// is not: "AB12" gives "000AB12" or "___AB12". The channel is printed without leading zeros (AI3,
// AI16).
TEST(PointFileName, IdChannelAndUtcTime) {
    struct Case {
        const char* id;
        int channel;
        int64_t time;
        bool zeroFill;
        const char* name;
    } cases[] = {
        {"AB00012", 3, k20070312_101507, false, "ZTAB00012-AI3-20070312-101507.SLI"},
        {"AB00012", 16, k20070312_101507, true, "ZTAB00012-AI16-20070312-101507.SLI"},
        {"AB12", 1, k19991231_235958, true, "ZT000AB12-AI1-19991231-235958.SLI"},
        {"AB12", 1, k19991231_235958, false, "ZT___AB12-AI1-19991231-235958.SLI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(PointFileName(c.id, c.channel, c.time, c.zeroFill)), c.name);
    }
}

// Doubled quotes keep a field inside its pair of quotes. CR, LF, TAB, 0x01 and 0x7F are dropped, a
// byte above 0x7F such as 0xE9 is kept, and nullptr gives an empty field.
TEST(PointFileField, QuotesDoubledAndControlsDropped) {
    EXPECT_EQ(std::string(PointFileField("plain name")), "plain name");
    EXPECT_EQ(std::string(PointFileField("say \"hi\"")), "say \"\"hi\"\"");
    // The literal is split after \x7F so that the following 'd' is not read as one more hex digit
    // of that escape.
    EXPECT_EQ(std::string(PointFileField("a\r\nb\tc\x01\x7F"
                                         "d\xE9")),
              "abcd\xE9");
    EXPECT_EQ(std::string(PointFileField(nullptr)), "");
}

class PointFile : public savetest::SaveTest {
protected:
    // Writes the file for channel 3 of AB01012 at the first fixed time to point.SLI and expects 1
    // for success. It returns the bytes so that a test can compare the whole file at once.
    std::string Write(const LocationRecord& record, char status = 'N', bool flow = false,
                      const char* site = "North Tank", const char* description = "Inflow") {
        const std::string path = PathOf("point.SLI");
        EXPECT_EQ(WritePointFile(path.c_str(), status, k20070312_101507, site, "AB01012", flow, 3, description, record),
                  1);
        return testkit::ReadFileBytes(path);
    }
    // The setup file "R<ID>.rdo" of AB01012 in its location folder.
    void WriteSetup(std::initializer_list<std::string> records) {
        // The outer folder is made before the inner one, since each MakeFolder call makes one
        // level.
        ASSERT_TRUE(savetest::MakeFolder(PathOf("RAB01___")));
        ASSERT_TRUE(savetest::MakeFolder(PathOf("RAB01___\\RAB01012")));
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("RAB01___\\RAB01012\\RAB01012.rdo"), recordfile::File(records)));
    }
    static std::string Expected(const char* status, const char* powerLine, const char* poll, const char* units) {
        // One CRLF-ended line per field, each a quoted type followed by a quoted "Name:value". The
        // power-window line, when given, goes just before HostPoll. The last line holds the start
        // time as dd/mm/yy,hh:mm.ss together with a 15-minute interval. Without a power line the
        // file has ten lines.
        return std::string("\"text\",\"SignalStatus:") + status + "\"\r\n" +
               "\"text\",\"DeviceType:ZT\"\r\n"
               "\"text\",\"SiteName:North Tank\"\r\n"
               "\"text\",\"DeviceNumber:AB01012\"\r\n" +
               powerLine + "\"bool\",\"HostPoll:" + poll + "\"\r\n" +
               "\"text\",\"PointType:AI\"\r\n"
               "\"text\",\"PointNumber:3\"\r\n"
               "\"text\",\"PointDescription:Inflow\"\r\n"
               "\"text\",\"Units:" +
               units + "\"\r\n" +
               "\"time\",\"StartTime:12/03/07,10:15.07\",\"text\",\"IntervalType:min\",\"int\",\"Interval:15\"\r\n";
    }
};

// No setup file is written, so logger type 12 finds no windows: there is no PowerWindow line and
// HostPoll is No. Channel kind 0 gives the units m. The site passed to RecordBuilder does not
// appear, because WritePointFile takes the site as an argument.
TEST_F(PointFile, WindowedTypeWithoutWindowsIsNotPolled) {
    RecordBuilder b("AB01012", "ignored: the site name is an argument");
    b.Byte(LocationRecord::kLoggerType, 12).Byte(LocationRecord::kChannelKind, 0);
    EXPECT_EQ(Write(b.Get()), Expected("N", "", "No", "m"));
}

TEST_F(PointFile, PowerWindowsOfTheSetupFileAreListedAndPolled) {
    // Record 4 holds 96 entries of six bytes each. Only the second one is filled, and the expected
    // line shows that the all-zero entries are left out.
    std::string windows(96 * 6, '\0');
    windows.replace(6, 6, std::string("\x01\x00\x00\x16\x05\x17", 6));                  // window 2: 22:00-23:05
    // The expected line lists record 3's window before the window from record 4.
    WriteSetup({recordfile::Record(80, 3, std::string("\x01\x00\x1E\x06\x2D\x12", 6)),  // 06:30-18:45
                recordfile::Record(80, 4, windows)});
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 82).Byte(LocationRecord::kChannelKind, 5);
    // Status 'U' and flow true: the units come out as l/s, and kind 5 with windows present is
    // polled.
    EXPECT_EQ(Write(b.Get(), 'U', true),
              Expected("U", "\"text\",\"PowerWindow:06:30-18:45,22:00-23:05\"\r\n", "Yes", "l/s"));
}

TEST_F(PointFile, HostPollingByTypeAndChannelKind) {
    // The setup file holds a single window, so the types that read windows print it.
    WriteSetup({recordfile::Record(80, 3, std::string("\x01\x00\x00\x08\x00\x09", 6))});
    struct Case {
        uint8_t type;
        uint8_t kind;
        bool windowLine;
        const char* poll;
    } cases[] = {
        {1, 0, false, "Yes"}, {1, 2, false, "Yes"}, {1, 5, false, "Yes"}, {1, 1, false, "No"},
        {1, 3, false, "No"},  {10, 0, true, "Yes"}, {60, 4, true, "No"},  {48, 0, false, "Yes"},
    };
    for (const Case& c : cases) {
        RecordBuilder b("AB01012", "site");
        b.Byte(LocationRecord::kLoggerType, c.type).Byte(LocationRecord::kChannelKind, c.kind);
        const std::string text = Write(b.Get(), 'D');
        // The type and kind are streamed so that a failure names its case.
        EXPECT_NE(text.find(std::string("HostPoll:") + c.poll), std::string::npos) << int(c.type) << "/" << int(c.kind);
        EXPECT_EQ(text.find("PowerWindow:08:00-09:00") != std::string::npos, c.windowLine) << int(c.type);
    }
}

TEST_F(PointFile, QuotedFieldsCannotAddFieldsOrLines) {
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 1);
    // The site tries to close its quote, add a bool field and start a new line. The description
    // holds a quote and a bare LF.
    const std::string text = Write(b.Get(), 'N', false, "Evil\",\"bool\",\"HostPoll:No\r\n\"text", "x\"\ny");
    // Every quote comes out doubled and the CRLF inside the site is dropped, so everything stays
    // inside the one SiteName field.
    EXPECT_NE(text.find("\"text\",\"SiteName:Evil\"\",\"\"bool\"\",\"\"HostPoll:No\"\"text\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"text\",\"PointDescription:x\"\"y\"\r\n"), std::string::npos);
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    // Ten lines, the count of a file without a power line, so neither field added a line.
    EXPECT_EQ(lines, 10u);
}

TEST_F(PointFile, ReplacesAnOldFileAndFailsWhereItCannotOpen) {
    const std::string path = PathOf("point.SLI");
    // The old file is longer than the new one, so a write that overwrote it in place would leave a
    // tail of '#' bytes.
    ASSERT_TRUE(testkit::WriteFileBytes(path, std::string(4000, '#')));
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 1);
    EXPECT_EQ(Write(b.Get()).find('#'), std::string::npos);
    // The parent folder does not exist, so the file cannot be opened and the result is 0.
    EXPECT_EQ(WritePointFile(PathOf("missing\\p.SLI").c_str(), 'N', 0, "s", "AB01012", false, 1, "", b.Get()), 0);
}

// What the system that reads the point-file folder finds there: every "*.SLI" file with its bytes.
std::map<std::string, std::string> SliFiles(const std::string& folder) {
    // A pattern with no match returns INVALID_HANDLE_VALUE and gives an empty map. A staged ".~nw"
    // file does not match "*.SLI", so only files under a final name count.
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*.SLI").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        files[found.cFileName] = testkit::ReadFileBytes(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

// A point file written over an old one, stopped anywhere: the reader of the folder finds the old
// file or the new one whole, never a part; the next write leaves the new file alone in the folder.
TEST_F(PointFile, AWriteStoppedAnywhereShowsTheReaderNoPartOfAFile) {
    ASSERT_TRUE(savetest::MakeFolder(PathOf("points")));
    const std::string folder = PathOf("points");
    const std::string name = "ZTAB01012-AI3-20070312-101507.SLI";
    const std::string old = std::string(3000, '#') + "\r\n";
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 1);
    const std::string expected = Expected("N", "", "Yes", "m");
    const auto write = [&] {
        return WritePointFile((folder + "\\" + name).c_str(), 'N', k20070312_101507, "North Tank", "AB01012", false, 3,
                              "Inflow", b.Get());
    };
    // The first lambda sets up each run, the second is the write that gets stopped, and the third
    // checks what is left. The third returns an empty text when the check holds and otherwise a
    // text that names the failure.
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            // Each run starts from an empty points folder that holds only the old file, so
            // leftovers from one stop cannot hide a fault in the next.
            testkit::PutSnapshot(folder, {});
            ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, old));
        },
        [&] { write(); },
        [&]() -> std::string {
            const auto found = SliFiles(folder);
            // The reader must find exactly one .SLI file, and it must be either the old bytes
            // whole or the new bytes whole.
            if (found.size() != 1 || (found.begin()->second != old && found.begin()->second != expected)) {
                return "the reader finds " + std::to_string(found.size()) + " files, the first of " +
                       std::to_string(found.empty() ? 0 : found.begin()->second.size()) + " bytes";
            }
            if (write() != 1) return "the next write failed";
            // After the stopped run, the next write must leave only the final file, so no staged
            // file from the cut write remains.
            if (testkit::FilesIn(folder) != testkit::FolderFiles{{name, expected}}) return "the next write left more";
            return {};
        },
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    // More than 100 stop points shows the write was really cut at many places, not just once.
    EXPECT_GT(report.stops, 100u);
    // The staged path swaps the .SLI extension for .~nw in the same folder, so staging and the
    // final file share one folder.
    EXPECT_EQ(std::string(StagedPathOf((folder + "\\" + name).c_str())),
              folder + "\\ZTAB01012-AI3-20070312-101507.~nw");
}

// A point file that cannot be written whole (its staged name taken by a folder, the old file
// read-only) is not written: 0, the old file as it was, nothing left beside it.
TEST_F(PointFile, AFileThatCannotBeWrittenWholeGivesZeroAndLeavesNothing) {
    const std::string path = PathOf("ZTAB01012-AI3-20070312-101507.SLI");
    RecordBuilder b("AB01012", "site");
    b.Byte(LocationRecord::kLoggerType, 1);
    const auto write = [&] {
        return WritePointFile(path.c_str(), 'N', k20070312_101507, "s", "AB01012", false, 3, "", b.Get());
    };
    // A folder at the staged path makes staging impossible: the result is 0 and no final file
    // appears.
    ASSERT_TRUE(CreateDirectoryA(StagedPathOf(path.c_str()), nullptr));
    EXPECT_EQ(write(), 0);
    EXPECT_FALSE(testkit::PathExists(path));
    ASSERT_TRUE(RemoveDirectoryA(StagedPathOf(path.c_str())));

    ASSERT_TRUE(testkit::WriteFileBytes(path, "old"));
    // With the old file read-only it cannot be replaced: the result is 0, its bytes stay "old" and
    // no staged file is left beside it.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(write(), 0);
    // The attribute is reset before the checks so the file can be read and the temp folder
    // removed.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(testkit::ReadFileBytes(path), "old");
    EXPECT_FALSE(testkit::PathExists(std::string(StagedPathOf(path.c_str()))));
}

class PublishPointFiles : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        clock_.Set(k20070312_101507);
        // The folder setting is given in mixed case, while PointFolder expects "points\out"; the
        // Listing of Dir() showing "points\" confirms that lower-case name was created.
        SetByte(HostSettings::kPointFilesOn, 1);
        SetText(HostSettings::kPointFileFolder, Dir() + "\\Points\\OUT");
    }
    std::string PointFolder() const { return Dir() + "\\points\\out"; }
    std::string PointFile(int channel) const {
        return PointFolder() + "\\ZTAB01012-AI" + std::to_string(channel) + "-20070312-101507.SLI";
    }
};

TEST_F(PublishPointFiles, OneFilePerChangedChannelInTheLowerCasedFolder) {
    RecordBuilder previous("AB01012", "Old name");
    // Channel takes a 0-based index, so index 2 is channel 3 and indexes 4 and 6 are channels 5
    // and 7.
    previous.PointFiles(1, {3, 5}).Channel(2, "Level", 1, 1, 0, "old three");
    RecordBuilder current("AB01012", "New name");
    current.PointFiles(1, {5, 7}).Channel(4, "Flow", 0, 1, 0, "five", 2).Channel(6, "Level", 1, 1, 0, "seven");
    PublishLocation(current.Get(), &previous.Get());

    EXPECT_EQ(savetest::Listing(Dir()), "WebDocs\\ points\\");
    EXPECT_EQ(savetest::Listing(PointFolder()),
              "ZTAB01012-AI3-20070312-101507.SLI ZTAB01012-AI5-20070312-101507.SLI "
              "ZTAB01012-AI7-20070312-101507.SLI");
    const std::string three = testkit::ReadFileBytes(PointFile(3));
    // Channel 3 appears only in the previous list, so its D file is written from the previous
    // record: the old site name and the old description.
    EXPECT_NE(three.find("SignalStatus:D\""), std::string::npos);
    EXPECT_NE(three.find("SiteName:Old name\""), std::string::npos);
    EXPECT_NE(three.find("PointDescription:old three\""), std::string::npos);
    const std::string five = testkit::ReadFileBytes(PointFile(5));
    EXPECT_NE(five.find("SignalStatus:U\""), std::string::npos);
    EXPECT_NE(five.find("SiteName:New name\""), std::string::npos);
    // Channel 5 is U with the new site, and its "Flow" settings give l/s; channel 7's "Level"
    // gives m.
    EXPECT_NE(five.find("Units:l/s\""), std::string::npos);
    const std::string seven = testkit::ReadFileBytes(PointFile(7));
    EXPECT_NE(seven.find("SignalStatus:N\""), std::string::npos);
    EXPECT_NE(seven.find("PointDescription:seven\""), std::string::npos);
    EXPECT_NE(seven.find("Units:m\""), std::string::npos);
}

TEST_F(PublishPointFiles, SettingOffWritesNoPointFilesButStillTheXml) {
    // With the setting off, no points folder is made, yet the location's XML is still written to
    // WebDocs.
    SetByte(HostSettings::kPointFilesOn, 0);
    PublishLocation(RecordBuilder("AB01012", "n").PointFiles(1, {1}).Get(), nullptr);
    EXPECT_FALSE(testkit::PathExists(Dir() + "\\points"));
    EXPECT_TRUE(testkit::PathExists(Dir() + "\\WebDocs\\tessikdbAB01012.xml"));
}

TEST_F(PublishPointFiles, TwoPublishesInOneSecondReplaceEachOther) {
    PublishLocation(RecordBuilder("AB01012", "first").PointFiles(1, {2}).Get(), nullptr);
    // Both publishes share the clock's second, so they share one name, and the second file
    // replaces the first.
    PublishLocation(RecordBuilder("AB01012", "second").PointFiles(1, {2}).Get(), nullptr);
    EXPECT_EQ(savetest::Listing(PointFolder()), "ZTAB01012-AI2-20070312-101507.SLI");
    EXPECT_NE(testkit::ReadFileBytes(PointFile(2)).find("SiteName:second\""), std::string::npos);
}

TEST_F(PublishPointFiles, FolderThatCannotBeMadeSkipsThePointFiles) {
    // A file named "points" takes the folder's place. It is left untouched, and the XML is still
    // written.
    ASSERT_TRUE(testkit::WriteFileBytes(Dir() + "\\points", "a file in the folder's place"));
    PublishLocation(RecordBuilder("AB01012", "n").PointFiles(1, {1, 2}).Get(), nullptr);
    EXPECT_EQ(testkit::ReadFileBytes(Dir() + "\\points"), "a file in the folder's place");
    EXPECT_TRUE(testkit::PathExists(Dir() + "\\WebDocs\\tessikdbAB01012.xml"));
}

TEST_F(PublishPointFiles, AnEmptyFolderSettingWritesNoPointFiles) {
    SetText(HostSettings::kPointFileFolder, "");
    // The path an empty folder would give: the root of the current drive.
    const std::string rootFile = "\\ZTAB01012-AI1-20070312-101507.SLI";
    // Removes any file written at the drive root when the test ends, even if a check fails first.
    struct RemovedAfter {
        std::string path;
        ~RemovedAfter() { DeleteFileA(path.c_str()); }
    } removed{rootFile};
    PublishLocation(RecordBuilder("AB01012", "n").PointFiles(1, {1}).Get(), nullptr);
    EXPECT_FALSE(testkit::PathExists(rootFile));
    // Only WebDocs exists, so no point folder was made under Dir() either.
    EXPECT_EQ(savetest::Listing(Dir()), "WebDocs\\");
}

TEST_F(PublishPointFiles, IdThatCannotNameAFilePublishesNothing) {
    // An ID holding "..\" writes nothing, not even WebDocs.
    PublishLocation(RecordBuilder("..\\x", "n").PointFiles(1, {1}).Get(), nullptr);
    EXPECT_EQ(savetest::Listing(Dir()), "");
}

}  // namespace
