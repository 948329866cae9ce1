// dorvane-host on the sample site with the stand-in sibling libraries: an item action chosen
// from a menu calls kestrin.dll, whose sample configuration carries the change out on the
// site, and the host prints the line the stand-in logged for the call. The demo of map editing
// moves a marker, sets a corner through the stand-in and saves the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "storage/locations/location_database.h"
#include "storage/recdb/record_database.h"
#include "testing/temp_folder.h"
#include "tests/host/sample_site_suite.h"

namespace {

using hosttest::OutputValue;

class HostSiblingCalls : public hosttest::SampleSiteSuite {
protected:
    static hosttest::HostRun Call(const std::string& exportName, const std::string& name,
                                  const std::vector<std::string>& lines) {
        return CallWithScript(exportName, name, lines);
    }
    static std::vector<std::string> SiblingLines(const std::string& output) {
        std::vector<std::string> lines;
        size_t at = 0;
        while ((at = output.find("sibling: ", at)) != std::string::npos) {
            const size_t end = output.find_first_of("\r\n", at);
            lines.push_back(output.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9));
            at = end == std::string::npos ? output.size() : end;
        }
        return lines;
    }
};

TEST_F(HostSiblingCalls, ANewZoneFromTheMenuAppearsAndTheCallIsPrinted) {
    const hosttest::HostRun run = Call("DorvaneDLLViewZoneSelect", "new-zone",
                                       {"rclick-tree ${SITE}/Zones/WST  :  West District", "menu 5001",
                                        "choose-tree ${SITE}/Zones/CTR  :  Central District", "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "text 0"), "CTR");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "Central District");
    const std::vector<std::string> calls = SiblingLines(run.output);
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_EQ(calls[0].rfind("KestrinDLLCreateNewZone | parent=object window=0x", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" | out code=\"CTR\" | result=1 | dialogs=disabled"), std::string::npos) << calls[0];
}

TEST_F(HostSiblingCalls, EditingALocationRenamesIt) {
    const hosttest::HostRun run =
        Call("DorvaneDLLViewLocationSelect", "edit-location",
             {"rclick-tree ${SITE}/Zones and Locations/EST  :  East District/0003  :  Booster Station", "menu 5003",
              "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "text 3"), "Edited by the setup library") << run.output;
    const std::vector<std::string> calls = SiblingLines(run.output);
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_NE(calls[0].find("KestrinDLLEditLocation | "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(":EST0003/\"Booster Station\"/#"), std::string::npos) << calls[0];
}

TEST_F(HostSiblingCalls, EditingAFunctionOfAGroupRenamesItAndTheWizardGetsTheLocation) {
    const hosttest::HostRun function = Call("DorvaneDLLViewFunctionSelect", "edit-function",
                                            {"click 3010", "menu 3008", "dblclick-row @1020 0", "dblclick-row @1020 0",
                                             "rclick-row @1020 0", "menu 5006", "click 1"});
    EXPECT_EQ(function.exitCode, 0u) << function.output;
    EXPECT_EQ(OutputValue(function.output, "text 2"), "2001");
    EXPECT_EQ(OutputValue(function.output, "text 3"), "Described by the setup library");
    std::vector<std::string> calls = SiblingLines(function.output);
    ASSERT_EQ(calls.size(), 1u) << function.output;
    EXPECT_NE(calls[0].find(" | group=\"PUMPING\" function=\"2001\" "), std::string::npos) << calls[0];

    const hosttest::HostRun wizard =
        Call("DorvaneDLLViewLocationSelect", "download-wizard",
             {"rclick-tree ${SITE}/Zones and Locations/NTH  :  North District/0002  :  Hill Top Pump Station",
              "menu 5022", "cancel"});
    EXPECT_EQ(wizard.exitCode, 0u) << wizard.output;
    calls = SiblingLines(wizard.output);
    ASSERT_EQ(calls.size(), 1u) << wizard.output;
    EXPECT_EQ(calls[0].rfind("WelvorWizardDownload | ", 0), 0u) << calls[0];
    EXPECT_NE(calls[0].find(" | images=object reserved=0 id=\"NTH0002\" | result=1 | dialogs=disabled"),
              std::string::npos)
        << calls[0];
}

// The demo's script as tools/demo.sh runs it: the Hill Top Pump Station marker is dragged
// left and down, corner 1 of the district map is set at the coordinates the map offers, and
// Save Map writes the location record and the map file, so Cancel asks nothing.
TEST_F(HostSiblingCalls, TheMapEditingDemoMovesAMarkerSetsACornerAndSavesTheMap) {
    const auto position = [] {
        LocationDatabase locations;
        locations.OpenPlain(site->c_str(), kLocationDatabaseName);
        LocationRecord record;
        EXPECT_EQ(locations.ReadLocation("NTH0002", record), kDatabaseOk);
        locations.Close();
        return std::pair{record.Get<double>(LocationRecord::kLatitude), record.Get<double>(LocationRecord::kLongitude)};
    };
    const std::string mapPath = *site + "\\maps\\district.map";
    const std::optional<MapCalibration> before = ReadMapCalibration(mapPath.c_str());
    ASSERT_TRUE(before.has_value());
    const auto [latitude, longitude] = position();

    const hosttest::HostRun run =
        hosttest::RunHost({"call", "DorvaneDLLConfiguration", "--site", *site, "--mode", "1280", "--script",
                           hosttest::WindowsPath(DORVANE_DEMO_DIR "/map_editing.txt")});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "0") << run.output;
    EXPECT_EQ(OutputValue(run.output, "dialog"), "template 3099 \"Locations\" ended with 2") << run.output;
    const std::vector<std::string> calls = SiblingLines(run.output);
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_EQ(calls[0].rfind("KestrinDLLMapCalibration | parent=object window=0x", 0), 0u) << calls[0];
    // Confirmed as offered: the out values are the values the map passed in.
    const size_t in = calls[0].find(" | longitude=");
    const size_t out = calls[0].find(" | out longitude=");
    ASSERT_NE(in, std::string::npos) << calls[0];
    ASSERT_NE(out, std::string::npos) << calls[0];
    const std::string offered = calls[0].substr(in + 3, calls[0].find(" mode=", in) - in - 3);
    EXPECT_EQ(calls[0].substr(out + 7, offered.size()), offered) << calls[0];
    EXPECT_NE(calls[0].find(" mode=1 | "), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(" | result=1 | dialogs=disabled"), std::string::npos) << calls[0];

    // The marker went west and south; the record holds where it was dropped.
    const auto [newLatitude, newLongitude] = position();
    EXPECT_LT(newLatitude, latitude - 60);
    EXPECT_LT(newLongitude, longitude - 60);
    // Corner 1 moved to the clicked pixel at the coordinates that pixel had: the map keeps its
    // place on the ground (to a pixel's worth), and its links.
    const MapFileContents saved = ReadMapFile(mapPath.c_str());
    ASSERT_TRUE(saved.found);
    ASSERT_TRUE(saved.calibration.has_value());
    const MapCalibration& after = *saved.calibration;
    EXPECT_NE(after.corner1X, before->corner1X);
    EXPECT_EQ(after.corner2X, before->corner2X);
    const double pixel = 0.01;  // degrees: more than a pixel of the sample's district picture
    EXPECT_NEAR(after.edges.left, before->edges.left, pixel);
    EXPECT_NEAR(after.edges.right, before->edges.right, pixel);
    EXPECT_NEAR(after.edges.top, before->edges.top, pixel);
    EXPECT_NEAR(after.edges.bottom, before->edges.bottom, pixel);
    ASSERT_GE(saved.links.size(), 2 * kLinkEntrySize);
    EXPECT_EQ(saved.links[0], kPlusLink);
    EXPECT_EQ(saved.links[kLinkEntrySize], kTopBar);
}

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar.
int64_t DaysFrom1970(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The next due time of a location made now: 00:00:00 of tomorrow's local date, in seconds from
// 1 January 1970 counted as if the local time were UTC.
int32_t NextDueFromNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return static_cast<int32_t>((DaysFrom1970(now.wYear, now.wMonth, now.wDay) + 1) * 86400);
}

// Bytes as hexadecimal pairs, for readable differences.
std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (unsigned char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", byte);
        text += pair;
    }
    return text;
}

// Little-endian bytes, written out.
std::string Int32Bytes(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
            static_cast<char>(v >> 24)};
}
std::string UInt16Bytes(uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }
// A text in a field of `width` bytes, the rest zero.
std::string TextBytes(const std::string& text, size_t width) { return text + std::string(width - text.size(), '\0'); }
// IEEE single values as stored.
const std::string kFloat0(4, '\0');
const std::string kFloatTenth("\xCD\xCC\xCC\x3D", 4);
const std::string kFloatOne("\x00\x00\x80\x3F", 4);
const std::string kFloatHundred("\x00\x00\xC8\x42", 4);

struct StoredField {
    std::string what;
    size_t offset;
    std::string bytes;
};

// The record New Location leaves on the sample site: the stand-in's configuration gives the
// logger type 1, the number 0042 in the zone NTH and the name; the sample's settings give the
// free text, the export prefix letters D and V and the default channel 0; the English words
// 60 and 61 name the channel types. Every other field has its new-record default, every byte
// not named is 0.
std::vector<StoredField> NewLocationFields(int32_t nextDue) {
    std::vector<StoredField> fields = {
        {"logger type", 0, "\x01"},
        {"location ID", 1, TextBytes("NTH0042", 8)},
        {"name", 9, TextBytes("New Reservoir", 51)},
        {"current channel", 60, std::string(1, '\0')},
        {"channel kind", 61, "\x01"},
        {"setting", 62, Int32Bytes(1)},
        {"setting", 66, Int32Bytes(1)},
        {"setting", 70, kFloat0},
        {"setting", 74, kFloatOne},
        {"next due time", 112, Int32Bytes(nextDue)},
        {"interval", 116, Int32Bytes(86400)},
        {"per-channel setting", 300, std::string(16, '\x01')},
        {"free text", 5584, TextBytes("New location", 248)},
        {"interval setting", 5856, Int32Bytes(7200)},
        {"interval setting", 5860, Int32Bytes(10800)},
        {"setting", 11578, UInt16Bytes(1)},
        {"setting", 11580, UInt16Bytes(1)},
        {"export name prefix", 12322, "DV"},
        {"interval setting", 12332, Int32Bytes(86400)},
        {"setting", 12404, Int32Bytes(7)},
        {"export name part", 12457, "000"},
        {"factor", 12460, kFloatHundred},
        {"export name part", 12470, "01"},
    };
    for (size_t i = 0; i < 16; ++i) {
        const std::string channel = "channel " + std::to_string(i + 1) + " ";
        const size_t block = 348 + 90 * i;
        fields.push_back({channel + "in use", block, "\x01"});
        fields.push_back({channel + "setting", block + 2, kFloatOne});
        fields.push_back({channel + "type", block + 10, i == 0 ? "\x02" : std::string(1, '\0')});
        fields.push_back({channel + "factor", block + 12, i == 0 ? kFloatTenth : kFloatOne});
        fields.push_back({channel + "offset", block + 16, kFloat0});
        fields.push_back({channel + "option mode", block + 62, Int32Bytes(1)});
        const size_t type = 1788 + 32 * i;
        fields.push_back({channel + "type text", type, TextBytes(i == 0 ? "Flow" : "Pressure", 30)});
        fields.push_back({channel + "class", type + 30, UInt16Bytes(i == 0 ? 1 : 2)});
        fields.push_back({channel + "per-channel entry float", 2300 + 38 * i + 30, kFloatOne});
    }
    return fields;
}

// New Location on the North District's menu: the stand-in makes the location from the
// new-record defaults and stores it, and every stored byte is what the record's table gives.
TEST_F(HostSiblingCalls, ANewLocationIsStoredWithTheNewRecordDefaults) {
    const int32_t dueBefore = NextDueFromNow();
    const hosttest::HostRun run =
        Call("DorvaneDLLViewLocationSelect", "new-location",
             {"rclick-tree ${SITE}/Zones and Locations/NTH  :  North District", "menu 5049", "cancel"});
    const int32_t dueAfter = NextDueFromNow();
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    const std::vector<std::string> calls = SiblingLines(run.output);
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_EQ(calls[0].rfind("KestrinDLLCreateNewLocation | ", 0), 0u) << calls[0];

    std::string stored(12476, '\0');
    {
        CRecordDatabase locations(site->c_str(), "loggerdb", false, false);
        int storedVersion = 0;
        int currentVersion = 0;
        ASSERT_EQ(
            locations.Read("NTH0042", stored.data(), static_cast<int>(stored.size()), storedVersion, currentVersion),
            0);
    }
    // Made on one day or, across midnight, the next.
    const int32_t due = stored.substr(112, 4) == Int32Bytes(dueAfter) ? dueAfter : dueBefore;
    std::vector<bool> named(stored.size(), false);
    for (const StoredField& field : NewLocationFields(due)) {
        EXPECT_EQ(Hex(stored.substr(field.offset, field.bytes.size())), Hex(field.bytes))
            << field.what << " at byte " << field.offset;
        for (size_t i = 0; i < field.bytes.size(); ++i) named[field.offset + i] = true;
    }
    std::string unnamed;
    for (size_t i = 0; i < stored.size(); ++i) {
        if (!named[i] && stored[i] != '\0' && unnamed.size() < 200) unnamed += " " + std::to_string(i);
    }
    EXPECT_EQ(unnamed, "") << "bytes outside the named fields that are not 0";
}

}  // namespace
