// The built dorvane.dll exports exactly the eleven functions, by their plain names, read from
// the export directory of the PE file itself, and each takes exactly its arguments off the
// stack. The build passes the DLL's path in DORVANE_DLL_PATH.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/pe_exports.h"
#include "testing/stdcall_probe.h"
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

// Called as a host calls them, with every argument null: each export returns at once (no
// database object), and takes 4 bytes per argument of its list off the stack.
TEST(ExportTable, EachExportTakesItsArgumentsOffTheStack) {
    const HMODULE library = LoadLibraryA(testkit::BuildPathInWine(DORVANE_DLL_PATH).c_str());
    ASSERT_NE(library, nullptr);
    struct Case {
        const char* name;
        int arguments;
    };
    const Case cases[] = {
        {"DorvaneDLLGetVersion", 0},
        {"DorvaneDLLConfiguration", 9},
        {"DorvaneDLLViewDataSelect", 13},
        {"DorvaneDLLInitialiseDatabase", 3},
        {"DorvaneDLLViewLocationSelect", 10},
        {"DorvaneDLLViewZoneSelect", 10},
        {"DorvaneDLLViewFunctionSelect", 10},
        {"DorvaneDLLViewDataGenFunctionLocationSelect", 10},
        {"DorvaneDLLFunctionSetLocationSelect", 10},
        {"DorvaneDLLFunctionSetFunctionSelect", 10},
        {"DorvaneDLLFunctionSetLookupSelect", 10},
    };
    for (const Case& c : cases) {
        const FARPROC function = GetProcAddress(library, c.name);
        ASSERT_NE(function, nullptr) << c.name;
        const std::vector<uint32_t> nulls(static_cast<size_t>(c.arguments), 0);
        const testkit::StdcallProbe probe = testkit::CallMeasuringPop(reinterpret_cast<const void*>(function), nulls);
        EXPECT_EQ(probe.popped, 4 * c.arguments) << c.name;
        if (c.arguments == 0) {
            EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(probe.result)), "V4.84");
        } else {
            EXPECT_EQ(probe.result, 0u) << c.name;
        }
    }
    FreeLibrary(library);
}

}  // namespace
