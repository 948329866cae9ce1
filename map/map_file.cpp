#include "map/map_file.h"

#include <algorithm>
#include <cctype>

#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"
#include "storage/recdb/record_image.h"
#include "storage/recdb/record_write_plan.h"

MapFileContents ReadMapFile(const char* mapPath) {
    std::vector<uint8_t> file;
    if (record_journal::ReadRecordFileBytes(mapPath, file) != FileBytes::Read) {
        return {};
    }
    return DecodeMapFile(file);
}

namespace {

// The calibration of a map file's image, as ReadMapCalibration reads it from a file.
std::optional<MapCalibration> CalibrationIn(std::span<const uint8_t> image) {
    uint8_t calibration[kCalibrationSize] = {};
    RecordDescriptor item{kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize), 1};
    if (record_image::ReadList(image, &item) != 0 || item.bytesRead != static_cast<int32_t>(kCalibrationSize)) {
        return std::nullopt;
    }
    return DecodeCalibration(calibration);
}

}  // namespace

std::optional<MapCalibration> ReadMapCalibration(const char* mapPath) {
    uint8_t calibration[kCalibrationSize] = {};
    const int32_t read =
        ReadRecord(mapPath, kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize), 1, true);
    if (read != static_cast<int32_t>(kCalibrationSize)) return std::nullopt;
    return DecodeCalibration(calibration);
}

namespace {

// Calls `use` with the map's three records as one write list over the buffers, the picture path
// bounded to its field.
template <typename Use>
int WithRecordList(uint8_t* calibration, uint8_t* links, const char* picturePath, Use use) {
    uint8_t picture[kPathFieldSize] = {};
    image::PutText(picture, 0, kPathFieldSize, picturePath ? picturePath : "");
    RecordDescriptor pictureItem{kMapFileTag, kPicturePathId, picture, 1, static_cast<int32_t>(kPathFieldSize)};
    RecordDescriptor linksItem{kMapFileTag, kLinksId, links, static_cast<int32_t>(kLinksSize), 1};
    RecordDescriptor calibrationItem{kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize),
                                     1};
    calibrationItem.next = &linksItem;
    linksItem.next = &pictureItem;
    return use(&calibrationItem);
}

int WriteRecords(const char* mapPath, uint8_t* calibration, uint8_t* links, const char* picturePath) {
    return WithRecordList(calibration, links, picturePath, [mapPath](RecordDescriptor* list) {
        return CRecordFile::WriteRecordList(mapPath, list, true) == 1 ? 1 : 0;
    });
}

// The map's records encoded as they are stored.
struct EncodedMap {
    EncodedMap(const MapCalibration& calibration, std::span<const MapLinkEntry> links) : linkBytes(kLinksSize, 0) {
        EncodeCalibration(calibration, calibrationBytes);
        EncodeLinks(links, linkBytes);
    }
    uint8_t calibrationBytes[kCalibrationSize] = {};
    std::vector<uint8_t> linkBytes;
};

}  // namespace

int WriteNewMapFile(const char* mapPath, std::span<uint8_t> calibration, std::span<uint8_t> links,
                    const char* picturePath) {
    if (calibration.size() < kCalibrationSize || links.size() < kLinksSize) return 0;
    std::fill(calibration.begin(), calibration.end(), uint8_t{0});
    std::fill(links.begin(), links.end(), uint8_t{0});
    return WriteRecords(mapPath, calibration.data(), links.data(), picturePath);
}

int WriteMapFile(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                 const char* picturePath) {
    EncodedMap map(calibration, links);
    return WriteRecords(mapPath, map.calibrationBytes, map.linkBytes.data(), picturePath);
}

std::optional<std::vector<uint8_t>> MapFileImage(const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                                                 const char* picturePath) {
    EncodedMap map(calibration, links);
    std::optional<std::vector<uint8_t>> image;
    WithRecordList(map.calibrationBytes, map.linkBytes.data(), picturePath, [&image](RecordDescriptor* list) {
        image = record_image::ImageAfterWrite({}, list, true);
        return 1;
    });
    return image;
}

std::optional<std::string> StagedMapPath(std::string_view mapPath) {
    constexpr std::string_view kMapExtension = ".map";
    static_assert(sizeof kStagedMapExtension - 1 == kMapExtension.size());
    if (mapPath.size() < kMapExtension.size()) return std::nullopt;
    const std::string_view ending = mapPath.substr(mapPath.size() - kMapExtension.size());
    for (size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(ending[i])) != kMapExtension[i]) return std::nullopt;
    }
    std::string staged(mapPath);
    staged.replace(staged.size() - kMapExtension.size(), kMapExtension.size(), kStagedMapExtension);
    return staged;
}

namespace {

// Writes the map whole under the staging name beside it, flushed to the disk, and renames it over
// the damaged file, so that a stop at any moment leaves the old file or the new one, never a part
// of either. A staging file left by a save that was stopped is replaced; one that fails leaves
// none.
int WriteMapFileAfresh(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                       const char* picturePath) {
    const std::optional<std::string> stagedPath = StagedMapPath(mapPath);
    const std::optional<std::vector<uint8_t>> image = MapFileImage(calibration, links, picturePath);
    // The image reads as a map before it replaces the damaged file.
    if (!stagedPath || !IsUsablePath(*stagedPath) || !image || !CalibrationIn(*image)) return 0;
    return ReplaceFileWhole(mapPath, stagedPath->c_str(), *image) ? 1 : 0;
}

}  // namespace

int SaveMapFile(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                const char* picturePath) {
    if (!mapPath || !IsUsablePath(mapPath)) return 0;
    // A damaged map reads as not found, or (damaged behind what reads) refuses the record writer:
    // the user has saved what the map shows, so it is written afresh either way.
    if (FileExists(mapPath) && (!ReadMapFile(mapPath).found || !CRecordFile::TakesWrites(mapPath))) {
        return WriteMapFileAfresh(mapPath, calibration, links, picturePath);
    }
    if (!WriteMapFile(mapPath, calibration, links, picturePath)) return 0;
    return ReadMapCalibration(mapPath) ? 1 : 0;
}

int EnsureMapForPicture(const char* mapsFolder, const char* picturePath) {
    if (!mapsFolder || !*mapsFolder || !picturePath || !IsUsablePath(picturePath)) return 0;
    std::optional<std::string> mapPath = JoinMapsPath(mapsFolder, BaseNameOf(picturePath) + ".map");
    if (!mapPath || !IsUsablePath(*mapPath)) return 0;
    if (FileExists(mapPath->c_str())) return 1;
    uint8_t calibration[kCalibrationSize];
    std::vector<uint8_t> links(kLinksSize);
    return WriteNewMapFile(mapPath->c_str(), calibration, links, picturePath);
}
