// A test suite over one sample site, made once for all its tests by dorvane-host.exe of this
// build (DORVANE_HOST_EXE), and RunHost to run that program on it. One such suite per test
// program: the site's statics are the suite's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/temp_folder.h"
#include "tests/host/host_test_support.h"

namespace hosttest {

// dorvane-host.exe of this build, run with the arguments.
inline HostRun RunHost(const std::vector<std::string>& arguments) { return RunProgram(DORVANE_HOST_EXE, arguments); }

class SampleSiteSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        temp = new testkit::TempFolder();
        site = new std::string(temp->File("site"));
        sampleRun = new HostRun(RunHost({"sample", *site}));
    }
    static void TearDownTestSuite() {
        delete sampleRun;
        delete site;
        delete temp;
    }
    void SetUp() override { ASSERT_EQ(sampleRun->exitCode, 0u) << sampleRun->output; }

    // Calls an export on the site with a script of these lines (written to "<name>.txt") and
    // the further arguments.
    static HostRun CallWithScript(const std::string& exportName, const std::string& name,
                                  const std::vector<std::string>& lines, const std::vector<std::string>& more = {}) {
        const std::string script = temp->File(name + ".txt");
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        EXPECT_TRUE(testkit::WriteFileBytes(script, text));
        std::vector<std::string> arguments = {"call", exportName, "--site", *site, "--script", script};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunHost(arguments);
    }

    static inline testkit::TempFolder* temp = nullptr;
    static inline std::string* site = nullptr;
    static inline HostRun* sampleRun = nullptr;
};

}  // namespace hosttest
