#include "map/map_file.h"

#include <algorithm>
#include <cctype>

#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"

MapFileContents ReadMapFile(const char* mapPath) {
    std::vector<uint8_t> file;
    if (ReadFileBytes(mapPath, record_image::kLargestImage, record_image::kLargestImage, file) != FileBytes::Read) {
        return {};
    }
    return DecodeMapFile(file);
}

std::optional<MapCalibration> ReadMapCalibration(const char* mapPath) {
    uint8_t calibration[kCalibrationSize] = {};
    const int32_t read =
        ReadRecord(mapPath, kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize), 1, true);
    if (read != static_cast<int32_t>(kCalibrationSize)) return std::nullopt;
    return DecodeCalibration(calibration);
}

namespace {

int WriteRecords(const char* mapPath, uint8_t* calibration, uint8_t* links, const char* picturePath) {
    uint8_t picture[kPathFieldSize] = {};
    image::PutText(picture, 0, kPathFieldSize, picturePath ? picturePath : "");
    RecordDescriptor pictureItem{kMapFileTag, kPicturePathId, picture, 1, static_cast<int32_t>(kPathFieldSize)};
    RecordDescriptor linksItem{kMapFileTag, kLinksId, links, static_cast<int32_t>(kLinksSize), 1};
    RecordDescriptor calibrationItem{kMapFileTag, kCalibrationId, calibration, static_cast<int32_t>(kCalibrationSize),
                                     1};
    calibrationItem.next = &linksItem;
    linksItem.next = &pictureItem;
    return CRecordFile::WriteRecordList(mapPath, &calibrationItem, true) == 1 ? 1 : 0;
}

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
    uint8_t calibrationBytes[kCalibrationSize] = {};
    EncodeCalibration(calibration, calibrationBytes);
    std::vector<uint8_t> linkBytes(kLinksSize, 0);
    EncodeLinks(links, linkBytes);
    return WriteRecords(mapPath, calibrationBytes, linkBytes.data(), picturePath);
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

// Writes the map whole under the staging name beside it and renames it over the damaged file,
// so that a kill at any moment leaves the old file or the new one, never a part of either. A
// staging file left by a save that was killed is emptied first; one that fails leaves none.
int WriteMapFileAfresh(const char* mapPath, const MapCalibration& calibration, std::span<const MapLinkEntry> links,
                       const char* picturePath) {
    const std::optional<std::string> stagedPath = StagedMapPath(mapPath);
    if (!stagedPath || !IsUsablePath(*stagedPath)) return 0;
    const std::string& staged = *stagedPath;
    {
        CRetryFile file;
        if (!CRecordFile::CreateFile(file, staged.c_str())) return 0;
        file.Close();
    }
    const bool placed = WriteMapFile(staged.c_str(), calibration, links, picturePath) &&
                        ReadMapCalibration(staged.c_str()) && ReplaceFileWith(staged.c_str(), mapPath);
    if (!placed) DeleteFileChecked(staged.c_str(), true);
    return placed ? 1 : 0;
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
