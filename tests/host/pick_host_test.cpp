// dorvane-host runs the location, zone, function and data picks on a sample site, each driven
// by a script as a person would drive it, and prints exactly what the host received.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "tests/host/sample_site_suite.h"

namespace {

using hosttest::OutputValue;
using hosttest::RunHost;

// Each test runs on the suite's one sample site, and the inherited SetUp fails the test at once
// when the run that made that site exited with anything but 0, so a failure here points at the
// pick and not at the site.
class HostPicks : public hosttest::SampleSiteSuite {
protected:
    // Runs an export on the sample site with a script of these lines.
    static hosttest::HostRun Pick(const std::string& exportName, const std::string& name,
                                  const std::vector<std::string>& lines) {
        // Every pick passes the same caption, so the printed "dialog" line can be matched against
        // "Host pick"; the script is written to a file named after `name`, which is why the tests
        // use different names.
        return CallWithScript(exportName, name, lines, {"--caption", "Host pick"});
    }
};

// The tree path's last two levels come back as four texts split at the "  :  " separators: zone
// code STH, zone name South District, number 0007 and location name Hospital Supply.
TEST_F(HostPicks, TheLocationPickGivesTheZoneAndTheLocation) {
    const hosttest::HostRun run =
        Pick("DorvaneDLLViewLocationSelect", "location",
             {"choose-tree ${SITE}/Zones and Locations/STH  :  South District/0007  :  Hospital Supply", "click 1"});
    // Only the first two checks print the whole host output, since a script error makes those two
    // fail first and the output is where the host reports it.
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    // The mode is checked only as the decimal number the host printed; it differs per pick, 1280
    // here against 1024 for zones and 768 for functions.
    EXPECT_EQ(OutputValue(run.output, "mode"), "1280");
    EXPECT_EQ(OutputValue(run.output, "text 0"), "STH");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "South District");
    EXPECT_EQ(OutputValue(run.output, "text 2"), "0007");
    EXPECT_EQ(OutputValue(run.output, "text 3"), "Hospital Supply");
    // "ended with 1" follows the script's closing "click 1"; the cancel test below sees 2 instead.
    EXPECT_EQ(OutputValue(run.output, "dialog"), "template 3099 \"Host pick\" ended with 1");
}

// The zone tree has one level below its root, so only the zone's code and name come back and the
// location texts stay empty.
TEST_F(HostPicks, TheZonePickListsAZoneWithoutLocations) {
    const hosttest::HostRun run =
        Pick("DorvaneDLLViewZoneSelect", "zone", {"choose-tree ${SITE}/Zones/WST  :  West District", "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "mode"), "1024");
    EXPECT_EQ(OutputValue(run.output, "text 0"), "WST");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "West District");
    // OutputValue gives "" for a line "text 2: " with nothing after it, but "(none)" when no such
    // line was printed, so these checks also prove the host printed the empty texts.
    EXPECT_EQ(OutputValue(run.output, "text 2"), "");
    EXPECT_EQ(OutputValue(run.output, "text 3"), "");
}

TEST_F(HostPicks, TheFunctionPickGivesTheFunctionOfAGroup) {
    // The sample opens in the tree view, whose list stands at the root; the user turns to the
    // details view, opens the mode node and the first group, and chooses its function.
    const hosttest::HostRun run = Pick("DorvaneDLLViewFunctionSelect", "function",
                                       {"click 3010", "menu 3008", "dblclick-row @1020 0", "dblclick-row @1020 0",
                                        "choose-row-text @1020 2001", "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "mode"), "768");
    // Only the last two texts are filled, with the function ID and name that
    // FunctionsAndLookupTablesList also finds first in the PUMPING group's cache.
    EXPECT_EQ(OutputValue(run.output, "text 0"), "");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "");
    EXPECT_EQ(OutputValue(run.output, "text 2"), "2001");
    EXPECT_EQ(OutputValue(run.output, "text 3"), "Pump running hours");
}

// A cancelled pick still exits with 0: the exit code reports the host run, and the "result" line
// reports the pick.
TEST_F(HostPicks, CancelGivesZeroAndNoTexts) {
    const hosttest::HostRun run = Pick("DorvaneDLLViewLocationSelect", "cancel", {"cancel"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "0") << run.output;
    EXPECT_EQ(OutputValue(run.output, "text 0"), "");
    EXPECT_EQ(OutputValue(run.output, "dialog"), "template 3099 \"Host pick\" ended with 2");
}

// The data view: a data set picked through its tree and confirmed, with the options the host
// gave carried into the confirmation's record; a location's period with the options printed.
TEST_F(HostPicks, TheDataViewGivesADataSetsBasePathAndTheOptions) {
    // The script is written here rather than through Pick, because this run passes --mode and
    // --full-load and no caption; its lines end in CRLF as CallWithScript writes them.
    const std::string script = temp->File("data_set.txt");
    ASSERT_TRUE(testkit::WriteFileBytes(
        script,
        "choose-tree ${SITE}/Zones, Locations and Data Sets/NTH  :  North District/0002  :  Hill Top Pump Station\r\n"
        "key right\r\nkey down\r\nclick 1\r\ncombo 4039 Channel 2 - Pump current\r\nclick 1\r\n"));
    // --mode 2048 goes in and the host reports mode 1792; the combo's choice "Channel 2 - Pump
    // current" comes back as option channel 1.
    const hosttest::HostRun run = RunHost({"call", "DorvaneDLLViewDataSelect", "--site", *site, "--mode", "2048",
                                           "--full-load", "1", "--script", script});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "mode"), "1792");
    const std::string path = OutputValue(run.output, "data path");
    // Only the end of the path is compared because it starts with the temporary site folder; the
    // ASSERT before it matters, since with a shorter path the offset passed to substr would wrap
    // round and substr would throw.
    const std::string tail = "\\RNTH____\\RNTH0002\\M0003001";  // one "001" after the set ID
    ASSERT_GT(path.size(), tail.size()) << run.output;
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
    // Icon 19 is the icon the listing test also expects for M0003 at NTH0002.
    EXPECT_EQ(OutputValue(run.output, "data icon"), "19");
    EXPECT_EQ(OutputValue(run.output, "option channel"), "1");
    EXPECT_EQ(OutputValue(run.output, "option rate"), "0:15:00");
    // The first and second IDs are NTH0002 split after 3 characters, the key lengths the sample
    // site uses.
    EXPECT_EQ(OutputValue(run.output, "option first id"), "NTH");
    EXPECT_EQ(OutputValue(run.output, "option second id"), "0002");
}

// Choosing a location rather than a data set leads to a period dialog, so "data path" comes back
// empty while the options given in --view-options return in the record.
TEST_F(HostPicks, TheDataViewAsksALocationsPeriodFromTheHostsRecord) {
    const std::string script = temp->File("period.txt");
    ASSERT_TRUE(testkit::WriteFileBytes(
        script,
        "choose-tree ${SITE}/Zones and Locations/NTH  :  North District/0001  :  Reservoir Inlet\r\n"
        "click 1\r\nclick 1\r\n"));
    const hosttest::HostRun run = RunHost(
        {"call", "DorvaneDLLViewDataSelect", "--site", *site, "--mode", "1536", "--data-tabs", "010", "--view-options",
         "type=9,days=10,date=2024-03-11,channel=-1,rate=0:15:0,boundary=5", "--script", script});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "data path"), "");
    EXPECT_EQ(OutputValue(run.output, "option type"), "9");
    EXPECT_EQ(OutputValue(run.output, "option days"), "10");
    EXPECT_EQ(OutputValue(run.output, "option date"), "2024-03-11");
    EXPECT_EQ(OutputValue(run.output, "option day boundary"), "5");
    EXPECT_EQ(OutputValue(run.output, "option second id"), "0001");
    // The whole output is searched rather than read with OutputValue, which returns only the first
    // "dialog" line, and this run can show more than one dialog.
    EXPECT_NE(run.output.find("dialog: template 280 \"Data Period - Location NTH0001\" ended with 1"),
              std::string::npos)
        << run.output;
}

// Each string breaks the option syntax in its own way: a type that is not a number, month 13, an
// unknown name, a rate with two parts instead of three, and a name with no "=".
TEST_F(HostPicks, ViewOptionsThatCannotBeReadAreRefused) {
    // Each case runs the host afresh, and the failure must show in both the exit code and the
    // message.
    for (const char* options : {"type=x", "date=2024-13-01", "colour=red", "rate=1:2", "days"}) {
        const hosttest::HostRun run =
            RunHost({"call", "DorvaneDLLViewDataSelect", "--site", *site, "--view-options", options});
        EXPECT_NE(run.exitCode, 0u) << options;
        EXPECT_NE(run.output.find("--view-options cannot read"), std::string::npos) << options << run.output;
    }
}

}  // namespace
