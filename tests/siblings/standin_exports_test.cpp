// The stand-in DLLs export exactly the functions of their interface headers, by their plain
// names, read from the export directory of the files the build made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/pe_exports.h"
#include "testing/temp_folder.h"

namespace {

// Reads a built DLL from DORVANE_SIBLINGS_DIR, with the path passed through
// testkit::BuildPathInWine, and returns its export names in sorted order.
std::vector<std::string> ExportsOf(const char* file) {
    const std::string path = testkit::BuildPathInWine(std::string(DORVANE_SIBLINGS_DIR) + "/" + file);
    const std::string bytes = testkit::ReadFileBytes(path);
    // EXPECT rather than ASSERT: a missing or empty file is reported here, and the test still goes
    // on to the comparison below.
    EXPECT_FALSE(bytes.empty()) << path;
    std::string error;
    std::vector<std::string> names = testkit::ExportNames(bytes, error);
    EXPECT_TRUE(error.empty()) << error;
    // Sorting drops whatever order the export directory keeps, so the check depends only on which
    // names are exported.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StandInExports, KestrinExportsItsTwentyFunctions) {
    // Kept in sorted order to match ExportsOf; a missing, extra or differently spelled name makes
    // the vectors unequal.
    const std::vector<std::string> expected = {
        "KestrinDLLCreateNewFunction",
        "KestrinDLLCreateNewFunctionGroup",
        "KestrinDLLCreateNewLocation",
        "KestrinDLLCreateNewLookupTable",
        "KestrinDLLCreateNewZone",
        "KestrinDLLDeleteFunction",
        "KestrinDLLDeleteFunctionGroup",
        "KestrinDLLDeleteLocation",
        "KestrinDLLDeleteLookupTable",
        "KestrinDLLDeleteZone",
        "KestrinDLLEditFunction",
        "KestrinDLLEditFunctionGroup",
        "KestrinDLLEditLocation",
        "KestrinDLLEditLookupTable",
        "KestrinDLLEditZone",
        "KestrinDLLGlobalFunctionUpdate",
        "KestrinDLLGlobalLocationUpdate",
        "KestrinDLLLocationPowerWindows",
        "KestrinDLLMapCalibration",
        "KestrinDLLSearchFunctionsForLocation",
    };
    EXPECT_EQ(ExportsOf("kestrin.dll"), expected);
}

TEST(StandInExports, WelvorExportsItsFiveFunctions) {
    const std::vector<std::string> expected = {
        "WelvorAdvancedDownload", "WelvorDisplayLastKnownParams", "WelvorDisplayParamsFromDataHeaderFile",
        "WelvorWizardDownload",   "WelvorWizardUpload",
    };
    // Comparing whole vectors checks both the count of five and each name.
    EXPECT_EQ(ExportsOf("welvor.dll"), expected);
}

}  // namespace
