// The built dorvane.dll exports exactly the eleven functions, by their plain names, read from
// the export directory of the PE file itself. The build passes the DLL's path in
// DORVANE_DLL_PATH.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/pe_exports.h"
#include "testing/temp_folder.h"

namespace {

#ifndef DORVANE_DLL_PATH
#error "the build names the DLL under test in DORVANE_DLL_PATH"
#endif

TEST(ExportTable, TheDllExportsExactlyTheElevenFunctionsByTheirPlainNames) {
    const std::string path = testkit::BuildPathInWine(DORVANE_DLL_PATH);
    const std::string file = testkit::ReadFileBytes(path);
    ASSERT_FALSE(file.empty()) << path;
    std::string error;
    std::vector<std::string> names = testkit::ExportNames(file, error);
    ASSERT_TRUE(error.empty()) << error;
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = {
        "DorvaneDLLConfiguration",
        "DorvaneDLLFunctionSetFunctionSelect",
        "DorvaneDLLFunctionSetLocationSelect",
        "DorvaneDLLFunctionSetLookupSelect",
        "DorvaneDLLGetVersion",
        "DorvaneDLLInitialiseDatabase",
        "DorvaneDLLViewDataGenFunctionLocationSelect",
        "DorvaneDLLViewDataSelect",
        "DorvaneDLLViewFunctionSelect",
        "DorvaneDLLViewLocationSelect",
        "DorvaneDLLViewZoneSelect",
    };
    EXPECT_EQ(names, expected);
}

}  // namespace
