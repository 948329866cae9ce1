// A process saving a map over and over, ended with TerminateProcess where it was aimed: the first
// round surveys the file changes of its saves, every later round stops the writer just before one
// of the changes of a save, drawn from those, and kills it there. The map then loads as the view
// loads it, whole with its links: the map of the last save that returned or the one of the save
// under way; and the next save takes it. The test program runs itself as the writer.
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

// The two maps the writer saves in turn (0 and 1), and the one the test saves between rounds (2):
// their calibrations, their 100, 70 and 40 links and their pictures all differ.
Map MapOf(int which) {
    Map map;
    map.calibration = {10 + which, 110, 20, 220 + which, 177.5, 178.5, 142.5, 141.5, {177.4, 142.6, 178.6, 141.4}};
    const size_t count = which == 0 ? 100 : which == 1 ? 70 : 40;
    for (size_t i = 0; i < count; ++i) {
        map.links.push_back({static_cast<int32_t>(1 + (i + static_cast<size_t>(which)) % 6),
                             "C:\\maps\\" + std::to_string(which) + "\\link" + std::to_string(i) + ".map",
                             static_cast<int32_t>(i * 5) + which, static_cast<int32_t>(i)});
    }
    map.picture = which == 0   ? "C:\\maps\\coast.bmp"
                  : which == 1 ? "C:\\maps\\coast-summer.bmp"
                               : "C:\\maps\\coast-old.bmp";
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
    for (int which : {0, 1, 2}) {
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
    ASSERT_EQ(Save(path, MapOf(2)), 1);
    // Each aimed round stops the writer in its first, second or third save, before a change drawn
    // from those the surveyed save made.
    killtest::AimedKills kills(3, 20261215);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string logPath = LogOf(folder.path(), round);
        ASSERT_TRUE(
            kills.Run("MapSaveKill.SavingProcess", kFolderVariable, folder.path(), kRoundVariable, round, logPath));
        const std::vector<std::string> saves = LogLines(logPath);
        for (size_t i = 0; i < saves.size(); ++i) ASSERT_EQ(saves[i], std::to_string(i)) << "a save failed";

        // The last save that returned left its map (the test's own before the first), or the save
        // under way finished.
        const int saved = static_cast<int>(saves.size());
        const int before = saved == 0 ? 2 : (saved - 1) % 2;
        const std::optional<int> loaded = LoadedMap(path);
        ASSERT_TRUE(loaded.has_value()) << "the view loads no map";
        ASSERT_TRUE(*loaded == before || *loaded == saved % 2) << "the view loads map " << *loaded;

        // The next save (the view's, say) takes the file.
        ASSERT_EQ(Save(path, MapOf(2)), 1);
        ASSERT_EQ(LoadedMap(path), 2);
        EXPECT_EQ(testkit::FilesIn(folder.path()).count("coast.~nw"), 0u);
    }
    kills.Report("save");
}

}  // namespace
