// TempFolderTest: a GoogleTest fixture that gives each test a fresh temporary folder as the
// process's current folder, and puts the previous current folder back afterwards.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/temp_folder.h"

namespace testkit {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, cwd);
        previous_ = cwd;
        ASSERT_TRUE(SetCurrentDirectoryA(folder_.path().c_str()));
    }
    void TearDown() override { SetCurrentDirectoryA(previous_.c_str()); }

    // The temporary folder (the current folder while the test runs) and a file in it.
    const std::string& Dir() const { return folder_.path(); }
    std::string PathOf(const std::string& name) const { return folder_.File(name); }

private:
    TempFolder folder_;
    std::string previous_;
};

}  // namespace testkit
