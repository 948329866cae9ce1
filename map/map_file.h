// The map file: a record file beside a picture in the maps folder holding the two-corner
// calibration (tag 113, id 0), 100 link entries (113, 1) and the picture's path (113, 2).
// ReadMapFile, WriteNewMapFile, WriteMapFile and EnsureMapForPicture do the file work over the
// record file; the records' codecs are in map_file_codec.h.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_file_codec.h"

// What a map file written afresh is called until it takes the map's name: the map's path with
// its ".map" replaced by this extension. It is as long as the map's path, so it fits wherever the
// map's name does; it lies in the same folder; neither the map chooser nor a "*.map" search lists
// it; and it is the staging name of that one map (no map file ends in it, and no two maps share
// one). A save empties one that a killed save left.
inline constexpr char kStagedMapExtension[] = ".~nw";

// The staging name of a map file (StagedMapPath("C:\maps\coast.map") is "C:\maps\coast.~nw");
// nothing for a path whose file name does not end in ".map" (in any case).
std::optional<std::string> StagedMapPath(std::string_view mapPath);

// The map file's records (DecodeMapFile) read from the file; a file larger than any record file is
// refused like a damaged one.
MapFileContents ReadMapFile(const char* mapPath);
// Reads only the calibration record.
std::optional<MapCalibration> ReadMapCalibration(const char* mapPath);

// Zeroes both buffers and writes the three records (the picture path bounded to its field).
// 1 written, 0 not.
int WriteNewMapFile(const char* mapPath, std::span<uint8_t> calibration, std::span<uint8_t> links,
                    const char* picturePath);
// Writes a map file with calibration, links and picture path given (replacing the records).
int WriteMapFile(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                 const char* picturePath);
// The bytes of a map file holding these records, as a write into a new file leaves it; none when
// they cannot be encoded.
std::optional<std::vector<uint8_t>> MapFileImage(const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                                                 const char* picturePath);
// Saves a map: as WriteMapFile, but a file that is there and fails the record file's check, or
// that the record file's writer refuses as damaged, is written afresh instead of patched: whole
// under its staging name (StagedMapPath), then renamed over it in one step, so that the damaged
// file stays as it was until the new one replaces it. The result is 1 only when the
// written file reads back with its calibration; 0 leaves a damaged file as it was.
int SaveMapFile(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                const char* picturePath);
// 1 when the maps folder holds the map file of the picture's base name or one was written for
// it (uncalibrated, without links, naming the picture's full path); 0 otherwise, and always 0
// without a maps folder.
int EnsureMapForPicture(const char* mapsFolder, const char* picturePath);
