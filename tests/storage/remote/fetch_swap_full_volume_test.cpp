// The swap of a database's fetched files on a real full volume (the memory volume a fixture
// mounts, full_volume_test.h): its record cannot be written, so the swap does not begin, renames
// nothing and leaves nothing of its own; once there is room the same swap puts the new files in
// place.
#include "storage/remote/fetch_swap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/storage/remote/folder_files.h"
#include "tests/support/full_volume_test.h"

namespace {

class FetchSwapFullVolumeTest : public testkit::FullVolumeTest {
protected:
    std::string Folder() const { return root_.substr(0, root_.size() - 1); }
    // The folder but for the volume's filler.
    swaptest::FolderFiles Files() const {
        swaptest::FolderFiles files = swaptest::FilesIn(root_);
        files.erase("filler");
        return files;
    }
};

TEST_F(FetchSwapFullVolumeTest, ASwapWhoseRecordFindsNoRoomChangesNothing) {
    const swaptest::FolderFiles before = {{"testdb.idx", "old index"},
                                          {"testdb.000", "old data"},
                                          {"testdb-journal", "the journal"},
                                          {"FTPPART-testdb.idx", "new index"},
                                          {"FTPPART-testdb.000", "new data"}};
    ASSERT_TRUE(swaptest::PutFiles(Folder(), before));
    ASSERT_TRUE(Fill());
    const std::vector<CString> files = {"testdb.idx", "testdb.000"};

    FetchedFilesSwap swap(Folder().c_str(), "testdb", files);
    EXPECT_FALSE(swap.Begin({{"testdb-journal", "testdb-journal-not-applied"}}));
    EXPECT_EQ(swap.Finish(), FetchSwap::RolledBack);
    EXPECT_EQ(Files(), before) << "no record left, nothing renamed";
    EXPECT_EQ(SettleFetchSwap(Folder().c_str(), "testdb"), FetchSwapSettled::None);

    MakeRoom();
    EXPECT_EQ(SwapFetchedFiles(Folder().c_str(), "testdb", files), FetchSwap::Replaced);
    EXPECT_EQ(Files(),
              (swaptest::FolderFiles{
                  {"testdb.idx", "new index"}, {"testdb.000", "new data"}, {"testdb-journal", "the journal"}}));
}

}  // namespace
