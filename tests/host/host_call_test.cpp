// "dorvane-host call", run as a child process on a sample site: it builds the host's objects
// from the site's settings file, loads dorvane.dll, calls the export and prints what came back;
// scripts are checked before the call and steps the call never reached are reported.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/host/sample_site_suite.h"

namespace {

using hosttest::OutputValue;
using hosttest::RunHost;

using HostCall = hosttest::SampleSiteSuite;

// Runs the export against the sample site's settings; a result of 1 and exit code 0 mean the
// location database was found and checked.
TEST_F(HostCall, InitialiseDatabaseChecksTheSitesLocationDatabase) {
    const hosttest::HostRun run = RunHost({"call", "DorvaneDLLInitialiseDatabase", "--site", *site});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "export"), "DorvaneDLLInitialiseDatabase");
    EXPECT_EQ(OutputValue(run.output, "result"), "1") << run.output;
    // The check wrote the database's key lengths and versions into the host's object.
    EXPECT_EQ(OutputValue(run.output, "zone-code length"), "3");
    EXPECT_EQ(OutputValue(run.output, "location-number length"), "4");
    EXPECT_EQ(OutputValue(run.output, "database version"), "310");
    EXPECT_EQ(OutputValue(run.output, "current version"), "310");
}

// Builds a site folder holding only a settings file, so the export finds no location database: it
// still returns normally with result 0 and exit code 0, and the version field reads -100.
TEST_F(HostCall, InitialiseDatabaseWithoutALocationDatabaseGivesZero) {
    const std::string empty = temp->File("empty");
    ASSERT_TRUE(CreateDirectoryA(empty.c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(empty + "\\host-settings.ini", "zones-in-use = 1\r\n"));
    const hosttest::HostRun run = RunHost({"call", "DorvaneDLLInitialiseDatabase", "--site", empty});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "0") << run.output;
    EXPECT_EQ(OutputValue(run.output, "database version"), "-100");
}

// The export is named in lower case here and still resolves; the separate version command must
// report the same library version the export returned.
TEST_F(HostCall, VersionComesFromTheLibrary) {
    const hosttest::HostRun run = RunHost({"call", "dorvanedllgetversion", "--site", *site});
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "version"), "V4.84");
    EXPECT_NE(RunHost({"version"}).output.find("dorvane.dll version V4.84"), std::string::npos);
}

// The line starting with # is not a step, so only the click is left unreached. The call itself
// succeeded (result 1), but the unused step turns the exit code into 1.
TEST_F(HostCall, StepsTheCallNeverReachedAreAProblem) {
    const std::string script = temp->File("unused.txt");
    ASSERT_TRUE(testkit::WriteFileBytes(script, "# the export shows no dialog\r\nclick 1\r\n"));
    const hosttest::HostRun run =
        RunHost({"call", "DorvaneDLLInitialiseDatabase", "--site", *site, "--script", script});
    EXPECT_EQ(run.exitCode, 1u) << run.output;
    EXPECT_EQ(OutputValue(run.output, "result"), "1");
    EXPECT_EQ(OutputValue(run.output, "problem"), "the step \"click control 1\" never ran") << run.output;
}

// Every case must be rejected with exit code 2 before the export runs, so no result line is
// printed.
TEST_F(HostCall, WhatCannotStartIsRefusedBeforeTheCall) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string badScript = temp->File("bad.txt");
    ASSERT_TRUE(testkit::WriteFileBytes(badScript, "click 1\r\nfly away\r\n"));
    const std::string badSettings = temp->File("bad-settings");
    ASSERT_TRUE(CreateDirectoryA(badSettings.c_str(), nullptr));
    // The value 2 is refused, while the value 1 written in the earlier test is accepted.
    ASSERT_TRUE(testkit::WriteFileBytes(badSettings + "\\host-settings.ini", "zones-in-use = 2\r\n"));
    const Case cases[] = {
        {{"call", "DorvaneDLLNoSuchExport", "--site", *site}, "has no export DorvaneDLLNoSuchExport"},
        {{"call", "DorvaneDLLInitialiseDatabase"}, "call needs --site DIR"},
        {{"call", "DorvaneDLLInitialiseDatabase", "--site", *site, "--script", badScript}, "bad.txt:2:"},
        {{"call", "DorvaneDLLInitialiseDatabase", "--site", *site, "--screenshot", temp->File("x.png")},
         "--screenshot needs --script"},
        {{"call", "DorvaneDLLInitialiseDatabase", "--site", badSettings}, "host-settings.ini:1: zones-in-use"},
        {{"call", "DorvaneDLLInitialiseDatabase", "--site", *site, "--mode", "12x"}, "--mode needs a whole number"},
        {{"fly"}, "unknown command fly"},
    };
    // EXPECT rather than ASSERT keeps the loop going, so every failing case gets reported, and
    // each message names its case.
    for (const Case& c : cases) {
        const hosttest::HostRun run = RunHost(c.arguments);
        EXPECT_EQ(run.exitCode, 2u) << c.message << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.message << "\n" << run.output;
        // "(none)" is what the output shows when no export was called.
        EXPECT_EQ(OutputValue(run.output, "result"), "(none)") << c.message;
    }
}

}  // namespace
