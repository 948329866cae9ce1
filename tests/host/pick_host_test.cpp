// dorvane-host runs the location, zone and function picks on a sample site, each driven by a
// script as a person would drive it, and prints exactly what the host received.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "tests/host/sample_site_suite.h"

namespace {

using hosttest::OutputValue;
using hosttest::RunHost;

class HostPicks : public hosttest::SampleSiteSuite {
protected:
    // Runs an export on the sample site with a script of these lines.
    static hosttest::HostRun Pick(const std::string& exportName, const std::string& name,
                                  const std::vector<std::string>& lines) {
        const std::string script = temp->File(name + ".txt");
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        EXPECT_TRUE(testkit::WriteFileBytes(script, text));
        return RunHost({"call", exportName, "--site", *site, "--caption", "Host pick", "--script", script});
    }
};

TEST_F(HostPicks, TheLocationPickGivesTheZoneAndTheLocation) {
    const hosttest::HostRun run =
        Pick("DorvaneDLLViewLocationSelect", "location",
             {"choose-tree ${SITE}/Zones and Locations/STH  :  South District/0007  :  Hospital Supply", "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "mode"), "1280");
    EXPECT_EQ(OutputValue(run.output, "text 0"), "STH");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "South District");
    EXPECT_EQ(OutputValue(run.output, "text 2"), "0007");
    EXPECT_EQ(OutputValue(run.output, "text 3"), "Hospital Supply");
    EXPECT_EQ(OutputValue(run.output, "dialog"), "template 3099 \"Host pick\" ended with 1");
}

TEST_F(HostPicks, TheZonePickListsAZoneWithoutLocations) {
    const hosttest::HostRun run =
        Pick("DorvaneDLLViewZoneSelect", "zone", {"choose-tree ${SITE}/Zones/WST  :  West District", "click 1"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    EXPECT_EQ(OutputValue(run.output, "mode"), "1024");
    EXPECT_EQ(OutputValue(run.output, "text 0"), "WST");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "West District");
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
    EXPECT_EQ(OutputValue(run.output, "text 0"), "");
    EXPECT_EQ(OutputValue(run.output, "text 1"), "");
    EXPECT_EQ(OutputValue(run.output, "text 2"), "2001");
    EXPECT_EQ(OutputValue(run.output, "text 3"), "Pump running hours");
}

TEST_F(HostPicks, CancelGivesZeroAndNoTexts) {
    const hosttest::HostRun run = Pick("DorvaneDLLViewLocationSelect", "cancel", {"cancel"});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "0") << run.output;
    EXPECT_EQ(OutputValue(run.output, "text 0"), "");
    EXPECT_EQ(OutputValue(run.output, "dialog"), "template 3099 \"Host pick\" ended with 2");
}

}  // namespace
