// The location's XML description: one golden document compared byte for byte (escaping,
// Windows-1252 to UTF-8, trimmed numbers, element order, latitude 0, channel types 0/2/1/3),
// the rules it is built from as tables, the coordinates, and the temporary file that is
// renamed over the old document only when it is complete. The documents written here are also
// left in the folder that DORVANE_XML_CHECK names, where CTest has xmllint parse them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "classlib/ctime.h"
#include "storage/locations/location_publish.h"
#include "storage/locations/location_xml_writer.h"
#include "tests/storage/locations/save_test_support.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder.h"

namespace {

using savetest::RecordBuilder;

// The record of the golden document.
RecordBuilder GoldenRecord() {
    // The site name mixes markup characters with bytes above 0x7F, so this one record exercises
    // escaping and the Windows-1252 to UTF-8 conversion in the golden document.
    RecordBuilder b("AB01012", "Caf\xE9 & <Bar> \x80");
    // Latitude 0 empties both coordinate elements, as the coordinates test shows for either value
    // being zero. The channels carry types 0, 2, 1, 3 in that order. The control byte in the third
    // channel's text is one that the conversion drops.
    b.Byte(LocationRecord::kLoggerType, 12)
        .Text(LocationRecord::kGsmNumber, 31, "0711 222")
        .Text(LocationRecord::kSerial, 12, "SN-7")
        .Value<double>(LocationRecord::kLatitude, 0.0)
        .Value<double>(LocationRecord::kLongitude, 12345.0)
        .Channel(0, "Flow", 0, 1.5f, 0.0f, "Inlet 'A'")
        .Channel(1, "Rain", 2, 2.0f, 7.0f, "Outlet")
        .Channel(2, "Level", 1, 3.0f, 1.0f, "Ta\x01nk")
        .Channel(3, "Pressure", 3, 4.0f, 2.0f, "")
        .Channel(4, "Fifth", 0, 5.0f, 5.0f, "never shown");
    // The builder is returned by value, so each caller starts from an untouched record.
    return b;
}

// The local date and time of the clock, as the document shows it.
std::string LocalStamp(int64_t utcSeconds) {
    // The fields stay zero if the conversion fails. The EXPECT then fails the test, but a stamp is
    // still returned.
    SYSTEMTIME local{};
    EXPECT_TRUE(CTime(utcSeconds).GetAsSystemTime(local));
    char text[32];
    // The fraction is always printed as ".0". For the fixture's clock of noon UTC on 15 March
    // 2024, a zone one hour ahead gives "2024-03-15 13:00:00.0", which fits the 32-byte buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.0", local.wYear, local.wMonth, local.wDay,
                  local.wHour, local.wMinute, local.wSecond);
    return text;
}

class LocationXml : public savetest::SaveTest {
protected:
    // PublishLocation writes each location to WebDocs under the current folder, named tessikdb
    // followed by the ID.
    std::string XmlPath(const char* id = "AB01012") const { return Dir() + "\\WebDocs\\tessikdb" + id + ".xml"; }
    // Leaves a copy of a written document for the parser run by CTest.
    void LeaveForParser(const std::string& path, const std::string& name) {
        const std::string folder = savetest::EnvironmentPath("DORVANE_XML_CHECK");
        // Without the variable no copy is kept, so the tests also run outside CTest.
        if (folder.empty()) return;
        // The result is ignored because the folder may already exist from an earlier test.
        savetest::MakeFolder(folder);
        // FALSE lets a copy from an earlier run be overwritten.
        EXPECT_TRUE(CopyFileA(path.c_str(), (folder + "\\" + name).c_str(), FALSE)) << folder;
    }
};

TEST_F(LocationXml, GoldenDocumentByteForByte) {
    const std::string dataFolder = savetest::EnvironmentPath("DORVANE_STORAGE_TEST_DATA");
    ASSERT_FALSE(dataFolder.empty()) << "DORVANE_STORAGE_TEST_DATA is not set: run through CTest";
    std::string expected = testkit::ReadFileBytes(dataFolder + "\\location_golden.xml");
    ASSERT_FALSE(expected.empty());
    const std::string placeholder = "@DATE_UPDATED@";
    // The golden file holds the placeholder where the update time goes. The fake clock makes the
    // stamp known, but it is local time, so it is computed here rather than stored.
    expected.replace(expected.find(placeholder), placeholder.size(), LocalStamp(clock_.NowUtcSeconds()));

    PublishLocation(GoldenRecord().Get(), nullptr);
    const std::string written = testkit::ReadFileBytes(XmlPath());
    EXPECT_EQ(written, expected);
    // A successful publish renames the temporary file away, so none may remain.
    EXPECT_FALSE(testkit::PathExists(XmlPath() + ".tmp"));
    LeaveForParser(XmlPath(), "golden.xml");
}

TEST_F(LocationXml, HostileTextsStillMakeAWellFormedDocument) {
    // Every byte value in texts: controls, quotes, markup, the undefined Windows-1252 bytes.
    std::string all;
    // The bytes run from 1 to 255. Zero is left out because every text is passed as a C string.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    // The slices below cover the 255 bytes exactly once, ending at 219 + 36 = 255. Each slice is
    // shorter than its field, as with 30 bytes in the 31-byte GSM field.
    RecordBuilder b("AB01013", all.substr(0, 50).c_str());
    b.Text(LocationRecord::kGsmNumber, 31, all.substr(50, 30).c_str())
        .Text(LocationRecord::kMobileNumber, 31, all.substr(80, 30).c_str())
        .Text(LocationRecord::kSerial, 12, all.substr(110, 11).c_str())
        .Value<double>(LocationRecord::kLatitude, 1.0)
        .Value<double>(LocationRecord::kLongitude, -1.0)
        .Channel(0, all.substr(121, 29).c_str(), 0, -1.0e30f, 1.0e-30f, all.substr(150, 40).c_str())
        .Channel(1, all.substr(190, 29).c_str(), 2, 0.0f, 0.0f, all.substr(219, 36).c_str());
    PublishLocation(b.Get(), nullptr);
    const std::string written = testkit::ReadFileBytes(XmlPath("AB01013"));
    ASSERT_FALSE(written.empty());
    // Tab, CR and LF are the only bytes below 0x20 that a well-formed document may keep. Every
    // other control byte must have been dropped.
    for (char c : written) {
        const unsigned char u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 || u == '\r' || u == '\n' || u == '\t') << "control byte " << int(u);
    }
    LeaveForParser(XmlPath("AB01013"), "hostile.xml");
}

TEST_F(LocationXml, CoordinatesInDegreesUnlessEitherIsZero) {
    struct Case {
        double latitude, longitude;
        const char* lines;
    } cases[] = {
        {37800.0, -18900.0, "<latitude>10.500000</latitude>\r\n<longitude>-5.250000</longitude>\r\n"},
        {3600.0, 0.0, "<latitude></latitude>\r\n<longitude></longitude>\r\n"},
        {0.0, 7200.0, "<latitude></latitude>\r\n<longitude></longitude>\r\n"},
        {1.0, 360000.0, "<latitude>0.000278</latitude>\r\n<longitude>100.000000</longitude>\r\n"},
    };
    for (const Case& c : cases) {
        RecordBuilder b("AB01012", "site");
        b.Value<double>(LocationRecord::kLatitude, c.latitude).Value<double>(LocationRecord::kLongitude, c.longitude);
        // Every case overwrites the same document, so each search sees only that case's output.
        PublishLocation(b.Get(), nullptr);
        EXPECT_NE(testkit::ReadFileBytes(XmlPath()).find(c.lines), std::string::npos)
            << c.latitude << " " << c.longitude;
    }
}

TEST_F(LocationXml, PhoneNumbersAndNamesAreLeftOutWhenEmpty) {
    struct Case {
        const char* gsm;
        const char* mobile;
        const char* name;
        const char* present;
        std::vector<const char*> absent;
    } cases[] = {
        {"", "0799", "n", "<mobileNumber>0799</mobileNumber>\r\n<type>", {"<gsmDataNumber>"}},
        {"0711", "0799", "n", "<mobileNumber>0799</mobileNumber>\r\n<gsmDataNumber>0711</gsmDataNumber>", {}},
        {"0711", "", "n", "<mobileNumber>0711</mobileNumber>\r\n<gsmDataNumber>0711</gsmDataNumber>", {}},
        {"",
         "",
         "",
         "<siteId>AB01012</siteId>\r\n<quiet>false</quiet>",
         {"<mobileNumber>", "<gsmDataNumber>", "<serialNumber>", "<siteName>", "<channelName>"}},
    };
    for (const Case& c : cases) {
        RecordBuilder b("AB01012", c.name);
        b.Text(LocationRecord::kGsmNumber, 31, c.gsm).Text(LocationRecord::kMobileNumber, 31, c.mobile);
        PublishLocation(b.Get(), nullptr);
        const std::string xml = testkit::ReadFileBytes(XmlPath());
        EXPECT_NE(xml.find(c.present), std::string::npos) << c.present;
        for (const char* tag : c.absent) EXPECT_EQ(xml.find(tag), std::string::npos) << tag;
    }
}

TEST_F(LocationXml, RunningNumberCountsLoggersOfOneDocument) {
    CLocationXmlWriter writer;
    const std::string path = PathOf("two.xml");
    // The two numbers given to Begin appear as "2:5" in the dbformat element.
    ASSERT_TRUE(writer.Begin(path.c_str(), 2, 5));
    EXPECT_EQ(writer.RunningNumber(), 1);
    // The export time is the clock's time when Begin runs.
    EXPECT_EQ(writer.ExportTime(), clock_.NowUtcSeconds());
    writer.WriteLoggerXml(RecordBuilder("AB01012", "one").Get());
    writer.WriteLoggerXml(RecordBuilder("AB01013", "two").Get());
    // The running number starts at 1 and goes up once per logger, so two loggers were given the
    // IDs 1 and 2.
    EXPECT_EQ(writer.RunningNumber(), 3);
    ASSERT_TRUE(writer.Finish());
    const std::string xml = testkit::ReadFileBytes(path);
    EXPECT_NE(xml.find("<dbformat>2:5</dbformat><loggers>\r\n<logger>\r\n<id>1</id>"), std::string::npos);
    EXPECT_NE(xml.find("<logger>\r\n<id>2</id>"), std::string::npos);
    EXPECT_LT(xml.find("<siteId>AB01012</siteId>"), xml.find("<siteId>AB01013</siteId>"));
    // The closing lines are 12 + 11 = 23 bytes long, so the document ends exactly there.
    EXPECT_EQ(xml.substr(xml.size() - 23), "</loggers>\r\n</tessik>\r\n");
}

TEST_F(LocationXml, OldDocumentStaysWholeUntilTheNewOneIsComplete) {
    const std::string path = PathOf("doc.xml");
    const std::string temporary = std::string(CLocationXmlWriter::TemporaryPath(path.c_str()));
    // The temporary name is the document path with ".tmp" added.
    EXPECT_EQ(temporary, path + ".tmp");
    ASSERT_TRUE(testkit::WriteFileBytes(path, "old"));
    {
        CLocationXmlWriter writer;
        ASSERT_TRUE(writer.Begin(path.c_str(), 4, 3));
        writer.WriteLoggerXml(RecordBuilder("AB01012", "new").Get());
        EXPECT_EQ(testkit::ReadFileBytes(path), "old");  // readers see the old one meanwhile
        EXPECT_TRUE(testkit::PathExists(temporary));
    }  // abandoned without Finish
    // The destructor without Finish removes the temporary file and leaves the old document alone.
    EXPECT_EQ(testkit::ReadFileBytes(path), "old");
    EXPECT_FALSE(testkit::PathExists(temporary));

    CLocationXmlWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), 4, 3));
    writer.WriteLoggerXml(RecordBuilder("AB01012", "new").Get());
    ASSERT_TRUE(writer.Finish());
    // Finish puts the new document in place of the old one and leaves no temporary file behind.
    EXPECT_NE(testkit::ReadFileBytes(path).find("<siteName>new</siteName>"), std::string::npos);
    EXPECT_FALSE(testkit::PathExists(temporary));
}

// A document written over the old one, stopped anywhere: the old document or the new one stands
// whole at the name, the new one on the disk before it takes the name; the next write leaves the
// new document and no temporary file.
TEST_F(LocationXml, AWriteStoppedAnywhereLeavesTheOldDocumentOrTheNewOne) {
    const std::string folder = PathOf("documents");
    ASSERT_TRUE(savetest::MakeFolder(folder));
    const std::string path = folder + "\\doc.xml";
    // The old document is a small complete XML file, so a reader always finds either it or the new
    // one.
    const std::string old = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<tessik>the old document</tessik>\n";
    const auto write = [&] {
        CLocationXmlWriter writer;
        if (!writer.Begin(path.c_str(), 4, 3)) return false;
        writer.WriteLoggerXml(GoldenRecord().Get());
        return writer.Finish();
    };
    // A stopped open is tried again after pauses of the clock: every run starts at one time.
    const int64_t start = CurrentClock().NowUtcSeconds();
    // This first write fixes the exact bytes that every stopped run must later reach. Since the
    // clock is reset to start each time, the date stamp matches too.
    ASSERT_TRUE(write());
    const std::string written = testkit::ReadFileBytes(path);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            // Each run starts from an empty folder holding only the old document, with the clock
            // back at its starting time.
            testkit::PutSnapshot(folder, {});
            ASSERT_TRUE(testkit::WriteFileBytes(path, old));
            clock_.Set(start);
        },
        [&] { write(); },
        [&]() -> std::string {
            const std::string now = testkit::ReadFileBytes(path);
            // A stop may leave either document at the name, but never a partial or mixed one.
            if (now != old && now != written) return "the document holds " + std::to_string(now.size()) + " bytes";
            clock_.Set(start);
            // The recovery write must leave only doc.xml with the reference bytes. A temporary
            // file left over from the stopped run would fail this.
            if (!write() || testkit::FilesIn(folder) != testkit::FolderFiles{{"doc.xml", written}}) {
                return "the next write did not leave the new document alone";
            }
            return {};
        },
        8,
        97,
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    // flushed stays true once the temporary file has been flushed. Only a move onto the path after
    // that point counts.
    bool flushed = false, renamedAfterFlush = false;
    for (const testkit::FileChange& change : report.changes) {
        flushed |= change.kind == testkit::FileChange::Kind::kFlush && change.path == path + ".tmp";
        renamedAfterFlush |= flushed && change.kind == testkit::FileChange::Kind::kMove && change.target == path;
    }
    EXPECT_TRUE(renamedAfterFlush) << "the document is not on the disk before it takes its name";
}

TEST_F(LocationXml, DocumentThatCannotReplaceTheOldOneLeavesItAndNoTemporary) {
    const std::string path = PathOf("doc.xml");
    ASSERT_TRUE(testkit::WriteFileBytes(path, "old"));
    // The held handle blocks the rename over the document, so Finish must fail.
    savetest::HeldFile reader(path);  // a reader that does not share deletion
    ASSERT_TRUE(reader.ok());
    CLocationXmlWriter writer;
    ASSERT_TRUE(writer.Begin(path.c_str(), 4, 3));
    writer.WriteLoggerXml(RecordBuilder("AB01012", "new").Get());
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(testkit::ReadFileBytes(path), "old");
    // A failed Finish also removes its temporary file.
    EXPECT_FALSE(testkit::PathExists(path + ".tmp"));
}

TEST_F(LocationXml, NothingIsWrittenWhereTheFolderCannotBeMade) {
    // A file named WebDocs stops the folder from being created, so the publish must leave it
    // unchanged.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("WebDocs"), "a file in the folder's place"));
    PublishLocation(GoldenRecord().Get(), nullptr);
    EXPECT_EQ(testkit::ReadFileBytes(PathOf("WebDocs")), "a file in the folder's place");
    CLocationXmlWriter writer;
    EXPECT_FALSE(writer.Begin(PathOf("missing\\doc.xml").c_str(), 4, 3));
    // Finish after a failed Begin reports failure rather than writing anything.
    EXPECT_FALSE(writer.Finish());
}

TEST(XmlEscape, ReplacesMarkupCharactersAmpersandFirst) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a & b", "a &amp; b"},
        {"&lt;", "&amp;lt;"},
        {"<x y=\"1\" z='2'>", "&lt;x y=&quot;1&quot; z=&apos;2&apos;&gt;"},
        {"\xE9&\x80", "\xE9&amp;\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(XmlEscape(c.text)), c.escaped) << c.text;
}

TEST(Windows1252ToUtf8, ConvertsAndDropsWhatXmlForbids) {
    struct Case {
        const char* text;
        const char* utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\xE9", "\xC3\xA9"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"\x80", "\xE2\x82\xAC"},
        {"\x9F\x83\x99", "\xC5\xB8\xC6\x92\xE2\x84\xA2"},
        {"a\x81\x8D\x8F\x90\x9D"
         "b",
         "ab"},
        {"a\x01\x08\x0B\x0C\x0E\x1F"
         "b",
         "ab"},
        {"a\tb\r\nc", "a\tb\r\nc"},
        {"\x7F", "\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(Windows1252ToUtf8(c.text)), c.utf8) << c.text;
}

TEST(TrimNumberElement, TrailingZerosShrinkToOne) {
    struct Case {
        const char* line;
        const char* trimmed;
    } cases[] = {
        {"<f>1.500000</f>\n", "<f>1.50</f>\n"},
        {"<f>2.000000</f>\n", "<f>2.0</f>\n"},
        {"<f>0.125000</f>\n", "<f>0.1250</f>\n"},
        {"<f>3.141593</f>\n", "<f>3.141593</f>\n"},
        {"<f>0.000000</f>\n", "<f>0.0</f>\n"},
        {"<f>100.000000</f>\n", "<f>100.0</f>\n"},
        {"<f>-10.100000</f>\n", "<f>-10.10</f>\n"},
        {"<f>1.000001</f>\n", "<f>1.000001</f>\n"},
        {"no element", "no element"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(TrimNumberElement(c.line)), c.trimmed) << c.line;
}

}  // namespace
