#include "host/sample_maps.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/image_writer.h"
#include "map/map_file.h"

namespace {

struct Area {
    double west, north, east, south;  // degrees
};

// The sample's locations lie between 51.4 and 52.25 N and 2.4 and 1.9 W.
constexpr Area kDistrict = {-2.55, 52.40, -1.75, 51.30};
constexpr Area kNorth = {-2.30, 52.35, -1.90, 51.95};

// A picture of the area: fields, a river running north to south, roads on a grid of tenths of
// a degree; 32-bit BGR rows, top row first.
std::vector<uint8_t> DrawArea(const Area& area, int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const double lat = area.north + (area.south - area.north) * y / height;
        for (int x = 0; x < width; ++x) {
            const double lon = area.west + (area.east - area.west) * x / width;
            uint8_t r = 196, g = 222, b = 170;  // fields
            if (static_cast<int>(std::floor(lon * 20) + std::floor(lat * 20)) % 2 == 0) g = 214;
            const double river = -2.05 + 0.06 * std::sin(lat * 25);
            if (std::fabs(lon - river) < 0.012) r = 90, g = 150, b = 220;
            const double gridLon = std::fabs(lon * 10 - std::round(lon * 10));
            const double gridLat = std::fabs(lat * 10 - std::round(lat * 10));
            if (gridLon < 0.012 || gridLat < 0.012) r = 150, g = 150, b = 150;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = b;
            p[1] = g;
            p[2] = r;
            p[3] = 255;
        }
    }
    return pixels;
}

// The corners (0, 0) and (width, height) at the area's corners.
MapCalibration Calibrate(const Area& a, int width, int height) {
    MapCalibration c;
    c.corner2X = width;
    c.corner2Y = height;
    c.corner1Lon = a.west + 180;
    c.corner2Lon = a.east + 180;
    c.corner1Lat = a.north + 90;
    c.corner2Lat = a.south + 90;
    c.edges = {a.west + 180, a.north + 90, a.east + 180, a.south + 90};
    return c;
}

bool WriteMap(const std::string& folder, const char* name, const MapCalibration& calibration,
              const std::vector<MapLinkEntry>& links, const char* picture, std::string& error) {
    const std::string path = folder + "\\" + name + ".map";
    if (WriteMapFile(path.c_str(), calibration, links, picture) == 1) return true;
    error = "cannot write " + path;
    return false;
}

}  // namespace

bool WriteSampleMaps(const std::string& mapsFolder, std::string& error) {
    constexpr int kDistrictWidth = 640, kDistrictHeight = 880;
    constexpr int kNorthWidth = 800, kNorthHeight = 800;
    std::vector<uint8_t> district = DrawArea(kDistrict, kDistrictWidth, kDistrictHeight);
    std::vector<uint8_t> north = DrawArea(kNorth, kNorthWidth, kNorthHeight);
    if (!WriteImageFile(kDistrictWidth, kDistrictHeight, district, mapsFolder + "\\district.bmp", ImageKind::Bmp,
                        error) ||
        !WriteImageFile(kNorthWidth, kNorthHeight, north, mapsFolder + "\\north.jpg", ImageKind::Jpeg, error)) {
        return false;
    }
    // District: North on the top bar and as a plus link on the picture; North: back to
    // District on the bottom bar.
    // The plus link lies in the north-west corner, clear of the markers.
    const int linkX = kDistrictWidth / 10;
    const int linkY = kDistrictHeight / 14;
    const std::vector<MapLinkEntry> districtLinks = {{kPlusLink, "north.jpg", linkX, linkY},
                                                     {kTopBar, "north.jpg", 5000, 0}};
    const std::vector<MapLinkEntry> northLinks = {{kBottomBar, "district.map", 5000, 0}};
    return WriteMap(mapsFolder, "district", Calibrate(kDistrict, kDistrictWidth, kDistrictHeight), districtLinks,
                    "district.bmp", error) &&
           WriteMap(mapsFolder, "north", Calibrate(kNorth, kNorthWidth, kNorthHeight), northLinks, "north.jpg", error);
}
