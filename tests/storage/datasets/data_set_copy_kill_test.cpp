// A process copying a data set over a folder's set again and again, from two source folders in
// turn, ended with TerminateProcess where it was aimed: the first round surveys the file changes of
// its copies, every later round stops the writer just before one of the changes of a copy, drawn
// from those, and kills it there. The next listing of the target's sets settles what the
// kill left: the target then holds the set of one source or of the other, whole, with the target's
// other files untouched and nothing beside them; and the next copy works. The test program runs
// itself as the writer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "storage/datasets/data_set_listing.h"
#include "storage/datasets/data_set_replace.h"
#include "testing/killed_writer.h"
#include "testing/temp_folder.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace {

using killtest::LogLines;
using killtest::WriterLog;
using Files = std::map<std::string, std::string>;

constexpr char kFolderVariable[] = "DORVANE_KILL_COPY_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_KILL_COPY_ROUND";
constexpr char kSetId[] = "A0001";
constexpr char kRecord[] = "~copy~A0001";
constexpr int kRounds = 20;
constexpr int kMostCopies = 99999;

std::string SourceOf(const std::string& folder, int which) { return folder + (which == 0 ? "\\one" : "\\two"); }
std::string TargetOf(const std::string& folder) { return folder + "\\target"; }
std::string LogOf(const std::string& folder, int round) {
    return folder + "\\copied-" + std::to_string(round) + ".txt";
}

// The set of each source: the same names, every file's bytes and length differing between the two,
// the sample files large enough that a copy takes a while.
Files SetOf(int which) {
    datasettest::Header header;
    header.comment = which == 0 ? "first source" : "second source";
    const int samples = which == 0 ? 40000 : 30000;
    return {{"A0001001.01H", datasettest::HeaderFile(header)},
            {"A0001001.01D", datasettest::SampleFile(2, samples, 2)},
            {"A0001002.01D", datasettest::SampleFile(2, samples / 2, 2)},
            {"A0001001.02H", datasettest::HeaderFile(header) + "2"},
            {"A0001001.02D", std::string(static_cast<size_t>(samples) * 3, which == 0 ? 's' : 't')}};
}

// The target's files that no copy of the set touches: a channel the sources lack and another set.
Files Others() {
    datasettest::Header header;
    header.comment = "kept";
    return {{"A0001001.03H", datasettest::HeaderFile(header) + "3"},
            {"A0001001.03D", std::string(4000, '3')},
            {"A0002001.01H", datasettest::HeaderFile(header) + "other"}};
}

Files TargetWith(int which) {
    Files files = Others();
    for (const auto& [name, bytes] : SetOf(which)) files[name] = bytes;
    return files;
}

void Put(const std::string& folder, const Files& files) {
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    for (const auto& [name, bytes] : files) ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, bytes));
}

int Copy(const std::string& folder, int which) {
    return ReplaceDataSetFiles(SourceOf(folder, which).c_str(), TargetOf(folder).c_str(), kSetId).result;
}

// The writer: copies the sets of the two sources in turn, logging each copy that gave 0 by its
// number.
TEST(DataSetCopyKill, CopyingProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by AKilledCopyLeavesOneSetWhole";
    WriterLog log(LogOf(folder, std::atoi(round)));
    ASSERT_TRUE(log.Opened());
    for (int copy = 0; copy < kMostCopies; ++copy) log.Written(Copy(folder, copy % 2) == 0, std::to_string(copy));
}

TEST(DataSetCopyKill, AKilledCopyLeavesOneSetWhole) {
    testkit::TempFolder folder;
    const std::string target = TargetOf(folder.path());
    Put(SourceOf(folder.path(), 0), SetOf(0));
    Put(SourceOf(folder.path(), 1), SetOf(1));
    Put(target, TargetWith(1));
    int killedWhileCopying = 0;
    // Each aimed round stops the writer in its first, second or third copy, before a change drawn
    // from those the surveyed copy made.
    killtest::AimedKills kills(3, 20261219);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = LogOf(folder.path(), round);
        ASSERT_TRUE(kills.Run("DataSetCopyKill.CopyingProcess", kFolderVariable, folder.path(), kRoundVariable, round,
                              logPath));
        const std::vector<std::string> copies = LogLines(logPath);
        for (size_t i = 0; i < copies.size(); ++i) ASSERT_EQ(copies[i], std::to_string(i)) << "a copy failed";
        if (testkit::PathExists(target + "\\" + kRecord)) ++killedWhileCopying;

        // The listing settles the copy the kill stopped: one source's set, whole, and nothing else.
        const DataSetList listed = ListDataSets(target.c_str(), DataSetReadOptions{});
        ASSERT_FALSE(listed.empty());
        for (const auto& entry : listed) EXPECT_NE(DamagedIcon(entry->icon), entry->icon) << "a set listed damaged";
        const Files held = testkit::FilesIn(target);
        ASSERT_TRUE(held == TargetWith(0) || held == TargetWith(1)) << "the target holds a mix or leftovers";

        // The next copy takes the target.
        ASSERT_EQ(Copy(folder.path(), round % 2), 0);
        ASSERT_EQ(testkit::FilesIn(target), TargetWith(round % 2));
    }
    kills.Report("copy");
    std::printf("kills while a copy's record stood: %d\n", killedWhileCopying);
    EXPECT_GT(killedWhileCopying, 0);
}

}  // namespace
