// The data-set copy's stop tests' fixture: a source folder with a set and a target folder with an
// older copy of it beside other files; what a stopped copy must leave.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "storage/datasets/data_set_listing.h"
#include "storage/datasets/data_set_replace.h"
#include "testing/temp_folder_test.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace copytest {

using Files = std::map<std::string, std::string>;

class DataSetCopyStopTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA(Source().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryA(Target().c_str(), nullptr));
    }
    std::string Source() const { return PathOf("source"); }
    std::string Target() const { return PathOf("target"); }
    static void Put(const std::string& folder, const Files& files) {
        testkit::PutSnapshot(folder, {});
        for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, bytes));
    }
    Files Held() const { return testkit::FilesIn(Target()); }

    // The source's set: two channels, one of two parts; the target's: the first channel with other
    // bytes, a channel the source lacks (kept), and another set (never touched); the target after
    // the copy.
    static Files SourceSet() {
        datasettest::Header header;
        header.comment = "copied";
        return {{"A0001001.01H", datasettest::HeaderFile(header)},
                {"A0001001.01D", datasettest::SampleFile(2, 288, 2)},
                {"A0001002.01D", datasettest::SampleFile(2, 10, 2)},
                {"A0001001.02H", datasettest::HeaderFile(header) + "2"},
                {"A0001001.02D", std::string(600, 's')}};
    }
    static Files TargetBefore() {
        datasettest::Header header;
        header.comment = "old";
        return {{"A0001001.01H", datasettest::HeaderFile(header)},
                {"A0001001.01D", std::string(500, 'o')},
                {"A0001001.03H", datasettest::HeaderFile(header) + "3"},
                {"A0001001.03D", std::string(40, '3')},
                {"A0002001.01H", datasettest::HeaderFile(header) + "other"}};
    }
    static Files TargetAfter() {
        Files after = TargetBefore();
        for (const auto& [name, bytes] : SourceSet()) after[name] = bytes;
        return after;
    }

    // What is wrong after a copy was stopped: the next listing must leave the target's set of
    // before or the copy, whole, with no set listed as damaged, and the next copy must work.
    std::string SettledWhole() const {
        const Files before = TargetBefore();
        const Files after = TargetAfter();
        const DataSetList listed = ListDataSets(Target().c_str(), DataSetReadOptions{});
        const Files held = Held();
        if (held != before && held != after) {
            std::string names;
            for (const auto& [name, bytes] : held) names += name + " ";
            return "the target holds neither the set of before nor the copy: " + names;
        }
        for (const auto& entry : listed) {
            if (DamagedIcon(entry->icon) == entry->icon) return "a set is listed as damaged";
        }
        const DataSetReplaceOutcome next = ReplaceDataSetFiles(Source().c_str(), Target().c_str(), "A0001");
        if (next.result != 0) return "the next copy fails: " + std::string(next.message);
        if (Held() != after) return "the next copy did not leave the copied set";
        return {};
    }
};

}  // namespace copytest
