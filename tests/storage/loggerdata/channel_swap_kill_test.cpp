// A process swapping a location's channels 1 and 2 again and again, ended with TerminateProcess
// where it was aimed: the first round surveys the file changes of its swaps, every later round
// stops the writer just before one of the changes of a swap, drawn from those, and kills it there.
// The data view's next listing of the location settles what the kill left: every
// data file then has the name it had before that swap, or every one the name the swap gives it;
// no set is listed as damaged, the record is gone, and the next swap exchanges the channels. The
// test program runs itself as the writer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "storage/datasets/data_set_listing.h"
#include "storage/hostside/host_settings.h"
#include "storage/loggerdata/channel_swap.h"
#include "testing/killed_writer.h"
#include "tests/storage/datasets/data_set_test_support.h"
#include "tests/storage/locations/location_test_support.h"
#include "tests/storage/locations/save_test_support.h"

namespace {

using killtest::LogLines;
using killtest::WriterLog;
using Files = std::map<std::string, std::string>;

constexpr char kFolderVariable[] = "DORVANE_KILL_SWAP_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_KILL_SWAP_ROUND";
constexpr char kId[] = "AB01012";
constexpr char kRecord[] = "12swaprecord";
constexpr int kRounds = 20;
constexpr int kMostSwaps = 60;  // each swap makes a backup folder

// Three sets with channels 1 and 2 (headers and samples of their own, the samples large enough
// that the backups take a while), a third channel and a file beginning with 'V'.
Files SetFiles() {
    Files files;
    for (const char* set : {"M0001001", "M0002001", "M0003001"}) {
        datasettest::Header one;
        one.comment = std::string(set) + " channel one";
        one.count = 10;
        datasettest::Header two = one;
        two.comment = std::string(set) + " channel two";
        two.count = 20;
        files[std::string(set) + ".01H"] = datasettest::HeaderFile(one);
        files[std::string(set) + ".02H"] = datasettest::HeaderFile(two);
        files[std::string(set) + ".01D"] = datasettest::SampleFile(2, 20000, 2);
        files[std::string(set) + ".02D"] = datasettest::SampleFile(2, 30000, 2) + set;
        files[std::string(set) + ".03D"] = "third channel " + std::string(set);
    }
    files["V0001001.01D"] = "variant";
    return files;
}

// The files after a swap: channels 1 and 2 exchanged, everything else as it was.
Files Swapped(const Files& before) {
    Files after;
    for (const auto& [name, bytes] : before) {
        std::string renamed = name;
        if (name[0] != 'V' && name.substr(9, 2) == "01") renamed.replace(9, 2, "02");
        if (name[0] != 'V' && name.substr(9, 2) == "02") renamed.replace(9, 2, "01");
        after[renamed] = bytes;
    }
    return after;
}

std::string LogOf(const std::string& folder, int round) {
    return folder + "\\swapped-" + std::to_string(round) + ".txt";
}

class ChannelSwapKill : public loctest::LocationTest {
protected:
    std::string Folder() const { return PathOf("RAB01___\\RAB01012"); }
    // The files of the location folder, its backup folders aside.
    Files Held() const {
        Files files;
        for (const auto& [name, entry] : testkit::TakeSnapshot(Folder())) {
            if (!entry.folder && name.find('\\') == std::string::npos) files[name] = entry.bytes;
        }
        return files;
    }
};

// The writer: swaps the channels of the location under the data folder it is given, each swap
// at a time of its own (so each backup folder has a name of its own), logging each swap that
// ended swapped by its number.
TEST_F(ChannelSwapKill, SwappingProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by AKilledSwapLeavesTheChannelsOldOrNew";
    SetText(HostSettings::kDataFolder, folder);
    WriterLog log(LogOf(folder, std::atoi(round)));
    ASSERT_TRUE(log.Opened());
    for (int swap = 0; swap < kMostSwaps; ++swap) {
        clock_.Set(1710504000 + 100000LL * (std::atoi(round) + 1) + 10LL * swap);
        log.Written(SwapDataChannels(kId).status == ChannelSwapStatus::kSwapped, std::to_string(swap));
    }
}

TEST_F(ChannelSwapKill, AKilledSwapLeavesTheChannelsOldOrNew) {
    ASSERT_TRUE(savetest::MakeFolder(PathOf("RAB01___")));
    ASSERT_TRUE(savetest::MakeFolder(Folder()));
    const Files before = SetFiles();
    const Files after = Swapped(before);
    for (const auto& [name, bytes] : before) ASSERT_TRUE(testkit::WriteFileBytes(Folder() + "\\" + name, bytes));
    const std::string record = Folder() + "\\" + kRecord;
    int killedWhileSwapping = 0;
    // Each aimed round stops the writer in its first, second or third swap, before a change drawn
    // from those the surveyed swap made.
    killtest::AimedKills kills(3, 20261220);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = LogOf(Dir(), round);
        ASSERT_TRUE(
            kills.Run("ChannelSwapKill.SwappingProcess", kFolderVariable, Dir(), kRoundVariable, round, logPath));
        const std::vector<std::string> swaps = LogLines(logPath);
        for (size_t i = 0; i < swaps.size(); ++i) ASSERT_EQ(swaps[i], std::to_string(i)) << "a swap failed";
        if (testkit::PathExists(record)) ++killedWhileSwapping;

        // The listing settles the swap the kill stopped.
        const DataSetList listed = ListDataSets(Folder().c_str(), DataSetReadOptions{});
        ASSERT_EQ(listed.size(), 3u);
        for (const auto& entry : listed) EXPECT_NE(DamagedIcon(entry->icon), entry->icon) << "a set listed damaged";
        const Files held = Held();
        ASSERT_TRUE(held == before || held == after) << "channels 1 and 2 are mixed, or a file is left beside them";

        // The next swap exchanges them.
        ASSERT_EQ(SwapDataChannels(kId).status, ChannelSwapStatus::kSwapped);
        ASSERT_EQ(Held(), held == before ? after : before);
    }
    kills.Report("swap");
    std::printf("kills while a swap's record stood: %d\n", killedWhileSwapping);
    EXPECT_GT(killedWhileSwapping, 0);
}

}  // namespace
