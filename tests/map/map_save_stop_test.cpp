// A map save stopped at any moment, as a kill stops it: before any of its changes or inside any of
// its writes at any byte. The map then loads as the view loads it with the calibration, the links
// and the picture of before or those of after, whole; the next save takes the file and no staged
// file stays behind. A damaged map saved afresh, stopped anywhere, stays the damaged file or
// becomes the new map.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "map/map_file.h"
#include "testing/stop_everywhere.h"
#include "testing/temp_folder_test.h"

namespace {

// A map as the view holds it.
struct Map {
    MapCalibration calibration;
    std::vector<MapLinkEntry> links;
    std::string picture;
};

// `count` links and a calibration that differ with `seed`.
Map MapOf(int seed, size_t count) {
    Map map;
    map.calibration = {10 + seed, 110 + seed, 20, 220, 177.5, 178.5, 142.5, 141.5, {177.4, 142.6, 178.6, 141.4}};
    for (size_t i = 0; i < count; ++i) {
        const int32_t kind = static_cast<int32_t>(1 + (i + static_cast<size_t>(seed)) % 6);
        map.links.push_back({kind, "C:\\maps\\m" + std::to_string(seed) + "-" + std::to_string(i) + ".map",
                             static_cast<int32_t>(i) * 7 + seed, static_cast<int32_t>(i) * 3});
    }
    map.picture = "C:\\maps\\picture" + std::to_string(seed) + ".bmp";
    return map;
}

// What the view's load reads of a map file: none when it reads as not found or uncalibrated.
std::optional<Map> Loaded(const std::string& path) {
    const MapFileContents contents = ReadMapFile(path.c_str());
    if (!contents.found || !contents.calibration || !contents.picturePath) return std::nullopt;
    return Map{*contents.calibration, DecodeLinks(contents.links), *contents.picturePath};
}

bool Same(const Map& a, const Map& b) {
    auto calibrationBytes = [](const MapCalibration& c) {
        std::vector<uint8_t> bytes(kCalibrationSize);
        EncodeCalibration(c, bytes);
        return bytes;
    };
    if (calibrationBytes(a.calibration) != calibrationBytes(b.calibration) || a.picture != b.picture) return false;
    if (a.links.size() != b.links.size()) return false;
    for (size_t i = 0; i < a.links.size(); ++i) {
        const MapLinkEntry& x = a.links[i];
        const MapLinkEntry& y = b.links[i];
        if (x.kind != y.kind || x.path != y.path || x.x != y.x || x.y != y.y) return false;
    }
    return true;
}

std::string Describe(const std::optional<Map>& map) {
    if (!map) return "a map that reads as not found";
    return "a map of " + std::to_string(map->links.size()) + " links and picture " + map->picture;
}

class MapSaveStopTest : public testkit::TempFolderTest {
protected:
    int Save(const Map& map) { return SaveMapFile(path_.c_str(), map.calibration, map.links, map.picture.c_str()); }

    // After a stop: what is wrong, when the map does not load as `before` (or, when `before` is
    // none, as the damaged file `damaged`) or as `after`, or the next save does not take it.
    std::string Check(const std::optional<Map>& before, const std::string& damaged, const Map& after) {
        const std::optional<Map> loaded = Loaded(path_);
        const bool old = before ? loaded && Same(*loaded, *before) : testkit::ReadFileBytes(path_) == damaged;
        if (!old && !(loaded && Same(*loaded, after))) return "the view loads " + Describe(loaded);
        const Map next = MapOf(7, 3);
        if (Save(next) != 1) return "the next save failed";
        const std::optional<Map> saved = Loaded(path_);
        if (!saved || !Same(*saved, next)) return "after the next save the view loads " + Describe(saved);
        const testkit::FolderFiles files = testkit::FilesIn(Dir());
        if (files.size() != 1) return "the folder holds " + std::to_string(files.size()) + " files after the next save";
        return {};
    }

    const std::string path_ = PathOf("coast.map");
};

// Saves of a map readers take: the links grow from 40 to the full 100, shrink to none, or change
// in place; the calibration and the picture change with them.
TEST_F(MapSaveStopTest, ASaveStoppedAnywhereLeavesTheOldMapOrTheNewOne) {
    const struct {
        const char* what;
        Map before;
        Map after;
    } cases[] = {
        {"40 links to 100", MapOf(1, 40), MapOf(2, 100)},
        {"100 links to none", MapOf(3, 100), MapOf(4, 0)},
        {"the same number of links changed", MapOf(5, 60), MapOf(6, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(path_.c_str());
        ASSERT_EQ(Save(c.before), 1);
        const std::string start = testkit::ReadFileBytes(path_);
        const testkit::StopReport report = testkit::StopEverywhere({
            [&] {
                testkit::PutSnapshot(Dir(), {});
                ASSERT_TRUE(testkit::WriteFileBytes(path_, start));
            },
            [&] { Save(c.after); },
            [&] { return Check(c.before, start, c.after); },
            64,
            997,
        });
        EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
        EXPECT_GT(report.stops, 100u);
    }
}

// A map damaged on the disk is saved afresh under its staging name: stopped anywhere, the damaged
// file stays as it was or the new map is in its place.
TEST_F(MapSaveStopTest, ASaveAfreshStoppedAnywhereLeavesTheDamagedFileOrTheNewMap) {
    ASSERT_EQ(Save(MapOf(1, 30)), 1);
    std::string damaged = testkit::ReadFileBytes(path_);
    damaged[200] ^= 1;
    const Map after = MapOf(2, 50);
    const testkit::StopReport report = testkit::StopEverywhere({
        [&] {
            testkit::PutSnapshot(Dir(), {});
            ASSERT_TRUE(testkit::WriteFileBytes(path_, damaged));
        },
        [&] { Save(after); },
        [&] { return Check(std::nullopt, damaged, after); },
        64,
        997,
    });
    EXPECT_EQ(report.failed, 0u) << testkit::Describe(report);
    bool renamed = false;
    for (const testkit::FileChange& change : report.changes) {
        renamed |= change.kind == testkit::FileChange::Kind::kMove && change.target == path_;
    }
    EXPECT_TRUE(renamed) << "the damaged map is not replaced by a rename";
}

}  // namespace
