// The map file's records as values, and the names a map opens: pure functions over byte spans
// and texts (no file is touched, so they can be fuzzed natively). The records' texts come from
// outside: a path counts only when it is terminated inside its field, at most 259 characters,
// free of control characters and names no device. The file work is in map_file.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_geometry.h"

inline constexpr uint8_t kMapFileTag = 113;
inline constexpr uint8_t kCalibrationId = 0;
inline constexpr uint8_t kLinksId = 1;
inline constexpr uint8_t kPicturePathId = 2;
inline constexpr size_t kCalibrationSize = 80;
inline constexpr size_t kLinkEntrySize = 272;
inline constexpr size_t kLinkEntryCount = 100;
inline constexpr size_t kLinksSize = kLinkEntrySize * kLinkEntryCount;  // 27200
inline constexpr size_t kPathFieldSize = 260;

// MapLinkEntry kinds: 1 to 4 the left, right, top and bottom bars, 5 and 6 map links shown
// with the plus and the minus icon.
enum MapLinkKind : int32_t { kLeftBar = 1, kRightBar = 2, kTopBar = 3, kBottomBar = 4, kPlusLink = 5, kMinusLink = 6 };

// The 80-byte calibration record. Longitudes are degrees + 180, latitudes degrees + 90.
struct MapCalibration {
    int32_t corner1X = 0, corner2X = 0, corner1Y = 0, corner2Y = 0;
    double corner1Lon = 0, corner2Lon = 0, corner1Lat = 0, corner2Lat = 0;
    mapmath::Edges edges;  // stored as left, top, right, bottom at bytes 48 to 79
};

MapCalibration DecodeCalibration(std::span<const uint8_t> bytes);  // at least 80 bytes
void EncodeCalibration(const MapCalibration& calibration, std::span<uint8_t> out);
// Both corners set (their pixels differ in each axis) and all four corner values finite.
bool IsCalibrated(const MapCalibration& calibration);

struct MapLinkEntry {
    int32_t kind = 0;
    std::string path;
    int32_t x = 0;
    int32_t y = 0;
};

// The usable links among the entries that lie wholly inside the bytes: kinds 1 to 6 only,
// with a usable path; in entry order.
std::vector<MapLinkEntry> DecodeLinks(std::span<const uint8_t> bytes);
// Writes at most 100 entries into a zeroed 27200-byte buffer (the rest stay zero).
void EncodeLinks(std::span<const MapLinkEntry> links, std::span<uint8_t> out);

// The text of a 260-byte path field when it is usable, else nothing.
std::optional<std::string> DecodePathField(std::span<const uint8_t> field);
// A path that may be used: not empty, at most 259 characters, no control character, and no
// component that Windows opens as a device (CON, NUL, COM1, ...).
bool IsUsablePath(std::string_view path);

// The longest path Windows opens (MAX_PATH), terminator included.
inline constexpr size_t kMaxMapPath = 260;

// Joins folder, a backslash and a name ("%s\\%s"); nothing when the folder is empty or the
// result would not fit kMaxMapPath.
std::optional<std::string> JoinMapsPath(std::string_view folder, std::string_view name);

// What a map name opens: the map file, the picture tried when the file names none, and the
// name the process remembers as its last map.
struct MapNames {
    std::string name;  // the maps folder, a backslash, the base name and the extension
    std::string mapPath;
    std::string pictureCandidate;
    std::string lastMap;  // base name and extension
};
// From a map name or path in the maps folder: a name with the extension ".map" (or none)
// opens that map file with the picture candidate of the same base name and ".bmp"; a name
// with a picture extension (any other extension of three letters, as ".bmp", ".jpg", ".gif",
// ".ico", ".png", ".wmf" or ".emf", and ".jpeg" or ".jfif") opens the map file of its base
// name with itself as the picture; any other dotted name ("north.area") is a base name as a
// whole. Nothing for an empty maps folder or a path beyond MAX_PATH.
std::optional<MapNames> NamesForMap(std::string_view mapsFolder, std::string_view name);
// A stored picture path moved into the maps folder: its file name (".bmp" when it has no
// extension) joined to the folder.
std::optional<std::string> PictureInMapsFolder(std::string_view mapsFolder, std::string_view storedPath);
// The base name of a path: the file name without folder and extension.
std::string BaseNameOf(std::string_view path);

// One map file as read: `found` when the record file could be read at all, `whole` when besides
// its records run from its header to its end (or to zeros that fill it to its end), so that no
// record was lost to a broken one.
struct MapFileContents {
    bool found = false;
    bool whole = false;
    std::optional<MapCalibration> calibration;
    std::vector<uint8_t> links;  // the link record as stored (0 to 27200 bytes)
    std::optional<std::string> picturePath;
};
// The records of a map file's bytes: nothing found for a damaged record file; a record shorter
// than its field reads as missing (the links are kept as stored, up to 27200 bytes).
MapFileContents DecodeMapFile(std::span<const uint8_t> file);
