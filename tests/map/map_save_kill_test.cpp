// A process saving a map over and over, ended with TerminateProcess at moments that differ from
// round to round (every other round once a save is changing the file, half of those with the writer
// stopped first and caught while its journal is in the file): the map then loads as the
// view loads it, with one of the two maps the writer saves in turn, whole with its links, and the
// next save takes it. The test program runs itself as the writer.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "map/map_file.h"
#include "testing/killed_writer.h"
#include "testing/temp_folder.h"

namespace {

using killtest::KilledWriter;
using killtest::LogLines;
using killtest::Spin;
using killtest::WriterLog;

constexpr char kFolderVariable[] = "DORVANE_KILL_MAP_FOLDER";
constexpr char kRoundVariable[] = "DORVANE_KILL_MAP_ROUND";
constexpr char kMapName[] = "coast.map";
constexpr int kRounds = 24;
constexpr int kMostSaves = 99999;

struct Map {
    MapCalibration calibration;
    std::vector<MapLinkEntry> links;
    std::string picture;
};

// The two maps the writer saves in turn: their calibrations, their 100 and 70 links and their
// pictures all differ.
Map MapOf(int which) {
    Map map;
    map.calibration = {10 + which, 110, 20, 220 + which, 177.5, 178.5, 142.5, 141.5, {177.4, 142.6, 178.6, 141.4}};
    const size_t count = which == 0 ? 100 : 70;
    for (size_t i = 0; i < count; ++i) {
        map.links.push_back({static_cast<int32_t>(1 + (i + static_cast<size_t>(which)) % 6),
                             "C:\\maps\\" + std::to_string(which) + "\\link" + std::to_string(i) + ".map",
                             static_cast<int32_t>(i * 5) + which, static_cast<int32_t>(i)});
    }
    map.picture = which == 0 ? "C:\\maps\\coast.bmp" : "C:\\maps\\coast-summer.bmp";
    return map;
}

int Save(const std::string& path, const Map& map) {
    return SaveMapFile(path.c_str(), map.calibration, map.links, map.picture.c_str());
}

// Which of the two maps the view loads from the file; none when it loads neither.
std::optional<int> LoadedMap(const std::string& path) {
    const MapFileContents contents = ReadMapFile(path.c_str());
    if (!contents.found || !contents.calibration || !contents.picturePath) return std::nullopt;
    const std::vector<MapLinkEntry> links = DecodeLinks(contents.links);
    for (int which : {0, 1}) {
        const Map map = MapOf(which);
        if (contents.calibration->corner1X != map.calibration.corner1X ||
            contents.calibration->corner2Y != map.calibration.corner2Y || *contents.picturePath != map.picture ||
            links.size() != map.links.size()) {
            continue;
        }
        bool same = true;
        for (size_t i = 0; i < links.size() && same; ++i) {
            same = links[i].kind == map.links[i].kind && links[i].path == map.links[i].path &&
                   links[i].x == map.links[i].x && links[i].y == map.links[i].y;
        }
        if (same) return which;
    }
    return std::nullopt;
}

std::string LogOf(const std::string& folder, int round) { return folder + "\\saved-" + std::to_string(round) + ".txt"; }

// The writer: saves the two maps in turn, logging each save that returned 1 by its number.
TEST(MapSaveKill, SavingProcess) {
    const char* folder = std::getenv(kFolderVariable);
    const char* round = std::getenv(kRoundVariable);
    if (!folder || !round) GTEST_SKIP() << "run by AKilledSaveLeavesOneOfTheMapsWhole";
    const std::string path = std::string(folder) + "\\" + kMapName;
    WriterLog log(LogOf(folder, std::atoi(round)));
    ASSERT_TRUE(log.Opened());
    for (int save = 0; save < kMostSaves; ++save) log.Written(Save(path, MapOf(save % 2)) == 1, std::to_string(save));
}

TEST(MapSaveKill, AKilledSaveLeavesOneOfTheMapsWhole) {
    testkit::TempFolder folder;
    const std::string path = folder.File(kMapName);
    ASSERT_EQ(Save(path, MapOf(1)), 1);
    int killedWhileChanging = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = LogOf(folder.path(), round);
        {
            KilledWriter writer("MapSaveKill.SavingProcess", kFolderVariable, folder.path(), kRoundVariable, round);
            ASSERT_TRUE(writer.Started());
            ASSERT_TRUE(writer.WaitForLines(logPath, 1 + static_cast<size_t>(round % 3)))
                << "the writer ended by itself";
            if (round % 4 == 1) {
                writer.KillWithAJournalIn(path);
            } else {
                if (round % 4 == 3) {
                    killtest::WaitForAJournal(path);
                    Spin((round * 37) % 400);
                } else {
                    Spin((round * 379) % 3000);
                }
                writer.Kill();
            }
        }
        const std::vector<std::string> saves = LogLines(logPath);
        for (size_t i = 0; i < saves.size(); ++i) ASSERT_EQ(saves[i], std::to_string(i)) << "a save failed";
        if (killtest::EndsWithAJournal(testkit::ReadFileBytes(path))) ++killedWhileChanging;

        // The last save that returned left its map; the one under way may have finished.
        const int last = static_cast<int>(saves.size()) - 1;
        const std::optional<int> loaded = LoadedMap(path);
        ASSERT_TRUE(loaded.has_value()) << "the view loads neither map";
        ASSERT_TRUE(*loaded == last % 2 || *loaded == (last + 1) % 2);

        // The next save (the view's, say) takes the file: save the map it loads, and it loads again.
        ASSERT_EQ(Save(path, MapOf(*loaded)), 1);
        ASSERT_EQ(LoadedMap(path), loaded);
        EXPECT_EQ(testkit::FilesIn(folder.path()).count("coast.~nw"), 0u);
    }
    // The aimed kills did land inside saves, where a save has changed the file in part.
    EXPECT_GT(killedWhileChanging, 0);
}

}  // namespace
