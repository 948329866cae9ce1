// Test-side builder of map files, written byte by byte from the format (record_file_builder.h's
// record file with the calibration, link and picture path records), not through the writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "map/map_file_codec.h"
#include "tests/storage/recdb/record_file_builder.h"

namespace mapfile {

inline std::string PathField(const std::string& path) {
    std::string field = path;
    field.resize(kPathFieldSize, '\0');
    return field;
}

inline std::string Int32(int32_t v) { return recordfile::Le32(static_cast<uint32_t>(v)); }

inline std::string Double(double v) {
    std::string out(8, '\0');
    std::memcpy(out.data(), &v, 8);
    return out;
}

inline std::string LinkEntry(int32_t kind, const std::string& path, int32_t x, int32_t y) {
    return Int32(kind) + PathField(path) + Int32(x) + Int32(y);
}

inline std::string CalibrationBytes(const std::string& corners, double left, double top, double right, double bottom) {
    return corners + Double(left) + Double(top) + Double(right) + Double(bottom);
}

// Corners (10, 20) and (110, 220) with longitudes 177.5 / 178.5 and latitudes 142.5 / 141.5.
inline std::string Corners(double lon1 = 177.5) {
    return Int32(10) + Int32(110) + Int32(20) + Int32(220) + Double(lon1) + Double(178.5) + Double(142.5) +
           Double(141.5);
}

inline std::string MapFileBytes(const std::string& calibration, const std::string& links, const std::string& picture) {
    return recordfile::File({recordfile::Record(113, 0, calibration), recordfile::Record(113, 1, links),
                             recordfile::Record(113, 2, picture)});
}

inline std::string Links(std::initializer_list<std::string> entries) {
    std::string links;
    for (const std::string& e : entries) links += e;
    links.resize(kLinksSize, '\0');
    return links;
}

}  // namespace mapfile
