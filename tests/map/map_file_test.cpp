// The map file: a fresh file compared with one built byte by byte from the format, hostile
// files read without harm, a damaged file saved afresh (whole, or not at all, and at the path
// limit as below it) under a staging name as long as its own, the names a map opens and the map
// made for a picture.
#include "map/map_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "storage/files/file_helpers.h"
#include "storage/recdb/record_file.h"
#include "testing/temp_folder_test.h"
#include "tests/map/map_file_builder.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace {

using testkit::PathExists;
using testkit::ReadFileBytes;
using testkit::WriteFileBytes;

using mapfile::CalibrationBytes;
using mapfile::Corners;
using mapfile::Double;
using mapfile::Int32;
using mapfile::LinkEntry;
using mapfile::Links;
using mapfile::MapFileBytes;
using mapfile::PathField;

class MapFileTest : public testkit::TempFolderTest {};

TEST_F(MapFileTest, AFreshMapFileIsTheFormatsOwnBytes) {
    uint8_t calibration[kCalibrationSize];
    std::memset(calibration, 0x5A, sizeof calibration);  // zeroed by the writer
    std::vector<uint8_t> links(kLinksSize, 0x5A);
    const std::string path = PathOf("coast.map");
    ASSERT_EQ(WriteNewMapFile(path.c_str(), calibration, links, "C:\\maps\\coast.jpg"), 1);
    const std::string expected = MapFileBytes(std::string(kCalibrationSize, '\0'), std::string(kLinksSize, '\0'),
                                              PathField("C:\\maps\\coast.jpg"));
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(calibration[0], 0);
    EXPECT_EQ(links[kLinksSize - 1], 0);
}

TEST_F(MapFileTest, AWrittenMapReadsBackWithItsLinksInOrder) {
    MapCalibration c;
    c.corner1X = 10;
    c.corner2X = 110;
    c.corner1Y = 20;
    c.corner2Y = 220;
    c.corner1Lon = 177.5;
    c.corner2Lon = 178.5;
    c.edges = {177.4, 142.6, 178.6, 141.4};
    const std::vector<MapLinkEntry> links = {{5, "a.map", 1, 2}, {6, "b.map", 3, 4}, {3, "north.map", 5000, 4}};
    const std::string path = PathOf("coast.map");
    ASSERT_EQ(WriteMapFile(path.c_str(), c, links, "coast.bmp"), 1);
    const MapFileContents read = ReadMapFile(path.c_str());
    ASSERT_TRUE(read.found);
    ASSERT_TRUE(read.calibration);
    EXPECT_EQ(read.calibration->corner2Y, 220);
    EXPECT_EQ(read.calibration->edges.bottom, 141.4);
    EXPECT_TRUE(IsCalibrated(*read.calibration));
    ASSERT_EQ(read.links.size(), kLinksSize);
    const std::vector<MapLinkEntry> back = DecodeLinks(read.links);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2].path, "north.map");
    EXPECT_EQ(back[2].x, 5000);
    EXPECT_EQ(read.picturePath, "coast.bmp");
}

// Every field of the calibration record at its own offset, and the link entries after it:
// the bytes are written here by hand, field by field, each value different.
TEST_F(MapFileTest, TheCalibrationAndLinkRecordsKeepEachFieldAtItsOffset) {
    const std::string calibrationBytes = Int32(10) + Int32(110) + Int32(20) + Int32(220) + Double(177.5) +
                                         Double(178.5) + Double(142.5) + Double(141.5) + Double(177.25) +
                                         Double(142.75) + Double(178.75) + Double(141.25);
    ASSERT_EQ(calibrationBytes.size(), kCalibrationSize);
    const std::string linkBytes = Links({LinkEntry(5, "a.map", 1, 2), LinkEntry(3, "north.map", 5000, 4)});
    const std::string fileBytes = MapFileBytes(calibrationBytes, linkBytes, PathField("coast.bmp"));

    // Read: each value lands in its own field.
    const MapCalibration read =
        DecodeCalibration(std::span(reinterpret_cast<const uint8_t*>(calibrationBytes.data()), kCalibrationSize));
    EXPECT_EQ(read.corner1X, 10);
    EXPECT_EQ(read.corner2X, 110);
    EXPECT_EQ(read.corner1Y, 20);
    EXPECT_EQ(read.corner2Y, 220);
    EXPECT_EQ(read.corner1Lon, 177.5);
    EXPECT_EQ(read.corner2Lon, 178.5);
    EXPECT_EQ(read.corner1Lat, 142.5);
    EXPECT_EQ(read.corner2Lat, 141.5);
    EXPECT_EQ(read.edges.left, 177.25);
    EXPECT_EQ(read.edges.top, 142.75);
    EXPECT_EQ(read.edges.right, 178.75);
    EXPECT_EQ(read.edges.bottom, 141.25);
    ASSERT_TRUE(WriteFileBytes(PathOf("byhand.map"), fileBytes));
    const std::optional<MapCalibration> fromFile = ReadMapCalibration(PathOf("byhand.map").c_str());
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(std::memcmp(&*fromFile, &read, sizeof read), 0);

    // Written: the same values give the same bytes, the whole file included.
    uint8_t encoded[kCalibrationSize] = {};
    EncodeCalibration(read, encoded);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(encoded), kCalibrationSize), calibrationBytes);
    const std::vector<MapLinkEntry> links = {{5, "a.map", 1, 2}, {3, "north.map", 5000, 4}};
    ASSERT_EQ(WriteMapFile(PathOf("written.map").c_str(), read, links, "coast.bmp"), 1);
    EXPECT_EQ(ReadFileBytes(PathOf("written.map")), fileBytes);
}

TEST_F(MapFileTest, HostileMapFilesReadWithoutHarm) {
    const double nan = std::nan("");
    const std::string good = CalibrationBytes(Corners(), 177.4, 142.6, 178.6, 141.4);
    const std::string longPath = "C:\\" + std::string(256, 'p');  // 259 characters: the most a field holds
    struct Case {
        const char* name;
        std::string bytes;
        bool calibrated;
        std::vector<std::string> linkPaths;  // the links that are read
        const char* picture;                 // null: counts as missing
    };
    const Case cases[] = {
        {"picture path without terminator",
         MapFileBytes(good, Links({}), std::string(kPathFieldSize, 'a')),
         true,
         {},
         nullptr},
        {"kinds 99, -1 and 0 skipped",
         MapFileBytes(good,
                      Links({LinkEntry(99, "x.map", 0, 0), LinkEntry(-1, "y.map", 0, 0), LinkEntry(0, "z.map", 0, 0),
                             LinkEntry(4, "south.map", 100, 0)}),
                      PathField("coast.bmp")),
         true,
         {"south.map"},
         "coast.bmp"},
        {"short link record: only whole entries",
         MapFileBytes(good,
                      LinkEntry(1, "west.map", 0, 10) + LinkEntry(5, "inner.map", 3, 3) + std::string(100, '\x05'),
                      PathField("coast.bmp")),
         true,
         {"west.map", "inner.map"},
         "coast.bmp"},
        {"link path without terminator",
         MapFileBytes(good, Links({Int32(5) + std::string(kPathFieldSize, 'q') + Int32(1) + Int32(1)}),
                      PathField("coast.bmp")),
         true,
         {},
         "coast.bmp"},
        {"NaN corner",
         MapFileBytes(CalibrationBytes(Corners(nan), nan, nan, nan, nan), Links({}), PathField("c.bmp")),
         false,
         {},
         "c.bmp"},
        {"device names",
         MapFileBytes(
             good,
             Links({LinkEntry(5, "CON", 0, 0), LinkEntry(6, "C:\\maps\\nul.map", 0, 0), LinkEntry(5, "ok.map", 0, 0)}),
             PathField("C:\\maps\\CON.jpg")),
         true,
         {"ok.map"},
         nullptr},
        {"control characters",
         MapFileBytes(good, Links({LinkEntry(5, "a\tb.map", 0, 0)}), PathField("c\x01.bmp")),
         true,
         {},
         nullptr},
        {"the longest path",
         MapFileBytes(good, Links({LinkEntry(6, longPath, 0, 0)}), PathField(longPath)),
         true,
         {longPath},
         longPath.c_str()},
        {"short calibration", MapFileBytes(good.substr(0, 40), Links({}), PathField("c.bmp")), false, {}, "c.bmp"},
    };
    for (const Case& c : cases) {
        const std::string path = PathOf("hostile.map");
        ASSERT_TRUE(WriteFileBytes(path, c.bytes)) << c.name;
        const MapFileContents read = ReadMapFile(path.c_str());
        ASSERT_TRUE(read.found) << c.name;
        EXPECT_EQ(read.calibration.has_value() && IsCalibrated(*read.calibration), c.calibrated) << c.name;
        std::vector<std::string> paths;
        for (const MapLinkEntry& link : DecodeLinks(read.links)) paths.push_back(link.path);
        EXPECT_EQ(paths, c.linkPaths) << c.name;
        if (c.picture) {
            EXPECT_EQ(read.picturePath, std::string(c.picture)) << c.name;
        } else {
            EXPECT_FALSE(read.picturePath.has_value()) << c.name;
        }
    }
}

TEST_F(MapFileTest, ADamagedFileReadsAsNotFound) {
    std::string bytes = MapFileBytes(std::string(kCalibrationSize, '\0'), Links({}), PathField("c.bmp"));
    bytes[100] ^= 1;  // the sum no longer matches
    ASSERT_TRUE(WriteFileBytes(PathOf("bad.map"), bytes));
    EXPECT_FALSE(ReadMapFile(PathOf("bad.map").c_str()).found);
    EXPECT_FALSE(ReadMapCalibration(PathOf("bad.map").c_str()).has_value());
    EXPECT_FALSE(ReadMapFile(PathOf("missing.map").c_str()).found);
}

// A map file reads whole when its records run from the header to its end, or to zeros that fill
// it to its end; one whose chain of records breaks (a record that claims more bytes than it has,
// a head of length 0 with records behind it) reads, but not whole.
TEST_F(MapFileTest, AMapReadsWholeOnlyWhenItsRecordsRunToItsEnd) {
    const std::string good = MapFileBytes(CalibrationBytes(Corners(), 1, 2, 3, 4),
                                          Links({LinkEntry(kPlusLink, "inland.map", 5, 6)}), PathField("c.bmp"));
    std::string zeros = good + std::string(40, '\0');
    recordfile::FixTrailer(zeros);
    std::string stopped = recordfile::File({recordfile::Record(113, 0, CalibrationBytes(Corners(), 1, 2, 3, 4)),
                                            recordfile::Head(113, 9, 0), recordfile::Record(113, 1, Links({}))});
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
        bool calibrated;
    } cases[] = {
        {"whole", good, true, true},
        {"zeros behind the records", zeros, true, true},
        {"the calibration claims 8 bytes more", recordfile::WithRecordLength(good, 0, 4 + kCalibrationSize + 8), false,
         false},
        {"the links claim 8 bytes more", recordfile::WithRecordLength(good, 1, 4 + kLinksSize + 8), false, true},
        {"a head of length 0 before the links", stopped, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MapFileContents read =
            DecodeMapFile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()));
        EXPECT_TRUE(read.found);
        EXPECT_EQ(read.whole, c.whole);
        EXPECT_EQ(read.calibration.has_value(), c.calibrated);
    }
}

// A map whose sum holds but whose records stop at a head of length 0 reads up to there; the
// record writer refuses such a file, so the save writes it afresh with what the map shows.
TEST_F(MapFileTest, ASaveOntoAMapDamagedBehindWhatReadsWritesItAfresh) {
    std::string bytes = recordfile::File({recordfile::Record(113, 0, CalibrationBytes(Corners(), 1, 2, 3, 4)),
                                          recordfile::Head(113, 9, 0), recordfile::Record(113, 1, Links({})),
                                          recordfile::Record(113, 2, PathField("old.bmp"))});
    recordfile::FixTrailer(bytes);
    ASSERT_TRUE(WriteFileBytes(PathOf("coast.map"), bytes));
    const MapFileContents before = ReadMapFile(PathOf("coast.map").c_str());
    ASSERT_TRUE(before.found);
    ASSERT_TRUE(before.calibration.has_value());
    EXPECT_FALSE(before.picturePath.has_value());  // behind the damage

    const MapLinkEntry link{2, "C:\\maps\\north.map", 30, 40};
    ASSERT_EQ(1, SaveMapFile(PathOf("coast.map").c_str(), *before.calibration, {&link, 1}, "C:\\maps\\coast.bmp"));
    const MapFileContents after = ReadMapFile(PathOf("coast.map").c_str());
    ASSERT_TRUE(after.found);
    ASSERT_TRUE(after.picturePath.has_value());
    EXPECT_EQ("C:\\maps\\coast.bmp", *after.picturePath);
    const std::vector<MapLinkEntry> links = DecodeLinks(after.links);
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ("C:\\maps\\north.map", links[0].path);
    EXPECT_TRUE(CRecordFile::TakesWrites(PathOf("coast.map").c_str()));
}

// A damaged map (its sum broken) and what a save of it must write: calibration Corners() with
// edges 1, 2, 3, 4, one bar link and a picture path.
class DamagedMapTest : public MapFileTest {
protected:
    void SetUp() override {
        MapFileTest::SetUp();
        damaged_ = MapFileBytes(CalibrationBytes(Corners(), 9, 9, 9, 9), Links({LinkEntry(5, "old.map", 1, 2)}),
                                PathField("old.bmp"));
        damaged_[100] ^= 1;
        ASSERT_TRUE(WriteFileBytes(path_, damaged_));
        ASSERT_FALSE(ReadMapFile(path_.c_str()).found);
        calibration_ = {10, 110, 20, 220, 177.5, 178.5, 142.5, 141.5, {1, 2, 3, 4}};
    }
    int Save() const { return SaveMapFile(path_.c_str(), calibration_, {&link_, 1}, "C:\\maps\\coast.bmp"); }
    // The file Save writes, byte by byte.
    static std::string Saved() {
        return MapFileBytes(CalibrationBytes(Corners(), 1, 2, 3, 4),
                            Links({LinkEntry(2, "C:\\maps\\north.map", 30, 40)}), PathField("C:\\maps\\coast.bmp"));
    }

    const std::string path_ = PathOf("coast.map");
    const std::string staged_ = PathOf("coast.~nw");
    std::string damaged_;
    MapCalibration calibration_;
    const MapLinkEntry link_{2, "C:\\maps\\north.map", 30, 40};
};

// The damaged map is replaced whole by what was saved. A staging file that a save killed before
// its rename left (a whole map of other content) is no map the maps folder lists, and is not
// taken for the new file.
TEST_F(DamagedMapTest, ASaveReplacesTheDamagedMapWholeAndLeavesNoStagingFile) {
    ASSERT_TRUE(DeleteFileA(path_.c_str()));
    ASSERT_TRUE(
        WriteFileBytes(staged_, MapFileBytes(CalibrationBytes(Corners(170.0), 5, 6, 7, 8),
                                             Links({LinkEntry(6, "stale.map", 9, 9)}), PathField("stale.bmp"))));
    EXPECT_FALSE(FindsAny(PathOf("*.map").c_str()));
    ASSERT_TRUE(WriteFileBytes(path_, damaged_));

    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(ReadFileBytes(path_), Saved());
    EXPECT_FALSE(PathExists(staged_));
}

// A save whose rename fails (the map held open without delete sharing, as by a reader at that
// moment) leaves the damaged file byte for byte and no staging file; the next save writes it.
TEST_F(DamagedMapTest, ASaveThatCannotRenameLeavesTheDamagedMapAsItWasAndTheNextSaveWorks) {
    const HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Save(), 0);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path_), damaged_);
    EXPECT_FALSE(PathExists(staged_));

    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(ReadFileBytes(path_), Saved());
    EXPECT_FALSE(PathExists(staged_));
}

// A map path of exactly `length` characters (a long folder below the test's, then a long name);
// the folder is made.
std::string MapPathOfLength(const std::string& dir, size_t length) {
    constexpr size_t kFolderLength = 200;  // within what a folder's path may be (MAX_PATH - 12)
    if (dir.size() + 2 > kFolderLength) return "";
    const std::string folder = dir + "\\" + std::string(kFolderLength - dir.size() - 1, 'f');
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return "";
    return folder + "\\" + std::string(length - kFolderLength - 1 - 4, 'm') + ".map";
}

// A damaged map whose path is as long as a path may be (MAX_PATH less its terminator), or one
// character shorter, is saved afresh under its staging name, which is as long as the map's path;
// a staging file a killed save left there is overwritten and gone after the save.
TEST_F(DamagedMapTest, ADamagedMapAtThePathLimitOrJustUnderIsSavedAfresh) {
    const struct {
        size_t length;
        bool staleStagingFile;
    } cases[] = {{259, false}, {259, true}, {258, false}, {258, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + (c.staleStagingFile ? " with a stale staging file" : ""));
        const std::string path = MapPathOfLength(Dir(), c.length);
        ASSERT_EQ(c.length, path.size());
        const std::optional<std::string> staged = StagedMapPath(path);
        ASSERT_TRUE(staged.has_value());
        EXPECT_EQ(path.size(), staged->size());
        ASSERT_TRUE(WriteFileBytes(path, damaged_));
        if (c.staleStagingFile) {
            ASSERT_TRUE(WriteFileBytes(*staged,
                                       MapFileBytes(CalibrationBytes(Corners(170.0), 5, 6, 7, 8),
                                                    Links({LinkEntry(6, "stale.map", 9, 9)}), PathField("stale.bmp"))));
        }
        ASSERT_FALSE(ReadMapFile(path.c_str()).found);

        EXPECT_EQ(1, SaveMapFile(path.c_str(), calibration_, {&link_, 1}, "C:\\maps\\coast.bmp"));
        EXPECT_EQ(Saved(), ReadFileBytes(path));
        EXPECT_FALSE(PathExists(*staged));
        ASSERT_TRUE(DeleteFileA(path.c_str()));
    }
    // One character more is no path a map may have: nothing is written.
    const std::string beyond = MapPathOfLength(Dir(), kMaxMapPath);
    ASSERT_EQ(kMaxMapPath, beyond.size());
    EXPECT_EQ(0, SaveMapFile(beyond.c_str(), calibration_, {&link_, 1}, "C:\\maps\\coast.bmp"));
    EXPECT_FALSE(PathExists(beyond));
}

// The staging name replaces the map's ".map" in place: the same folder, the same length, never a
// name that ends in ".map" or that another map's staging name could be.
TEST(StagedMapPath, TheMapsExtensionIsReplacedInPlace) {
    const struct {
        const char* map;
        const char* staged;  // null: none
    } cases[] = {
        {"C:\\maps\\coast.map", "C:\\maps\\coast.~nw"},
        {"C:\\maps\\Coast.MAP", "C:\\maps\\Coast.~nw"},
        {"C:\\maps\\x.map.map", "C:\\maps\\x.map.~nw"},
        {"C:\\maps\\site.2.map", "C:\\maps\\site.2.~nw"},
        {"\\\\server\\maps\\coast.map", "\\\\server\\maps\\coast.~nw"},
        {"coast.map", "coast.~nw"},
        {".map", ".~nw"},
        {"C:\\maps\\coast.bmp", nullptr},
        {"C:\\maps\\coast", nullptr},
        {"C:\\maps\\coast.map.~nw", nullptr},
        {"C:\\maps.map\\coast", nullptr},
        {"map", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const std::optional<std::string> staged = StagedMapPath(c.map);
        if (!c.staged) {
            EXPECT_FALSE(staged.has_value());
            continue;
        }
        ASSERT_TRUE(staged.has_value());
        EXPECT_EQ(c.staged, *staged);
        EXPECT_EQ(std::strlen(c.map), staged->size());
    }
}

TEST(MapNames, WhatANameOpens) {
    struct Case {
        const char* folder;
        const char* name;
        const char* mapPath;  // null: nothing opens
        const char* picture;
        const char* lastMap;
    };
    const std::string longName(250, 'n');
    const Case cases[] = {
        {"C:\\maps", "Coast", "C:\\maps\\Coast.map", "c:\\maps\\coast.bmp", "Coast.map"},
        {"C:\\maps", "C:\\maps\\Coast.MAP", "C:\\maps\\Coast.map", "c:\\maps\\coast.bmp", "Coast.MAP"},
        {"C:\\maps", "COAST.JPG", "C:\\maps\\COAST.map", "c:\\maps\\coast.jpg", "COAST.JPG"},
        {"C:\\maps", "x.jpeg", "C:\\maps\\x.map", "c:\\maps\\x.jpeg", "x.jpeg"},
        {"C:\\maps", "C:\\other\\site.gif", "C:\\maps\\site.map", "c:\\maps\\site.gif", "site.gif"},
        {"C:\\maps", "north.area", "C:\\maps\\north.area.map", "c:\\maps\\north.area.bmp", "north.area"},
        {"C:\\maps", "north.area.jpg", "C:\\maps\\north.area.map", "c:\\maps\\north.area.jpg", "north.area.jpg"},
        // Every picture the loader reads: its own map by the name rule.
        {"C:\\maps", "site.ico", "C:\\maps\\site.map", "c:\\maps\\site.ico", "site.ico"},
        {"C:\\maps", "C:\\maps\\Site.PNG", "C:\\maps\\Site.map", "c:\\maps\\site.png", "Site.PNG"},
        {"C:\\maps", "plan.wmf", "C:\\maps\\plan.map", "c:\\maps\\plan.wmf", "plan.wmf"},
        {"C:\\maps", "plan.emf", "C:\\maps\\plan.map", "c:\\maps\\plan.emf", "plan.emf"},
        {"C:\\maps", "scan.JFIF", "C:\\maps\\scan.map", "c:\\maps\\scan.jfif", "scan.JFIF"},
        // Any extension of three letters is the picture's; a shorter or longer one is part of
        // the base name.
        {"C:\\maps", "notes.txt", "C:\\maps\\notes.map", "c:\\maps\\notes.txt", "notes.txt"},
        {"C:\\maps", "plan.ps", "C:\\maps\\plan.ps.map", "c:\\maps\\plan.ps.bmp", "plan.ps"},
        {"", "Coast", nullptr, nullptr, nullptr},
        {"C:\\maps", "", nullptr, nullptr, nullptr},
        {"C:\\maps", "CON", nullptr, nullptr, nullptr},
        {"C:\\maps", longName.c_str(), nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<MapNames> names = NamesForMap(c.folder, c.name);
        ASSERT_EQ(names.has_value(), c.mapPath != nullptr) << c.name;
        if (!names) continue;
        EXPECT_EQ(names->mapPath, c.mapPath) << c.name;
        EXPECT_EQ(names->pictureCandidate, c.picture) << c.name;
        EXPECT_EQ(names->lastMap, c.lastMap) << c.name;
    }
    EXPECT_EQ(PictureInMapsFolder("C:\\maps", "D:\\elsewhere\\site"), "C:\\maps\\site.bmp");
    EXPECT_EQ(PictureInMapsFolder("C:\\maps", "coast.jpg"), "C:\\maps\\coast.jpg");
    EXPECT_FALSE(PictureInMapsFolder("", "coast.jpg").has_value());
    EXPECT_EQ(BaseNameOf("C:\\maps\\north.area.map"), "north.area");
}

TEST_F(MapFileTest, APictureWithoutAMapFileGetsOne) {
    ASSERT_TRUE(CreateDirectoryA("maps", nullptr));
    const std::string maps = PathOf("maps");
    const std::string picture = maps + "\\coast.jpg";
    ASSERT_EQ(EnsureMapForPicture(maps.c_str(), picture.c_str()), 1);
    const MapFileContents made = ReadMapFile((maps + "\\coast.map").c_str());
    ASSERT_TRUE(made.found);
    ASSERT_TRUE(made.calibration);
    EXPECT_FALSE(IsCalibrated(*made.calibration));
    EXPECT_TRUE(DecodeLinks(made.links).empty());
    EXPECT_EQ(made.picturePath, picture);
    // An existing map file is kept as it is.
    ASSERT_TRUE(WriteFileBytes(maps + "\\kept.map", "not a record file"));
    EXPECT_EQ(EnsureMapForPicture(maps.c_str(), "kept.bmp"), 1);
    EXPECT_EQ(ReadFileBytes(maps + "\\kept.map"), "not a record file");
    // Without a maps folder nothing is written (not at the drive's root either).
    EXPECT_EQ(EnsureMapForPicture("", "rootless.bmp"), 0);
    EXPECT_FALSE(PathExists("\\rootless.map"));
    EXPECT_EQ(EnsureMapForPicture(maps.c_str(), "CON.bmp"), 0);
}

}  // namespace
