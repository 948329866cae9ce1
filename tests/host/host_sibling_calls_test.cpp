// dorvane-host on the sample site with the stand-in sibling libraries: an item action chosen
// from a menu calls kestrin.dll, whose sample configuration carries the change out on the
// site, and the host prints the line the stand-in logged for the call. The demo of map editing
// moves a marker, sets a corner through the stand-in and saves the map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "storage/locations/location_database.h"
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

}  // namespace
