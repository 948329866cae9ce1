// The items a map shows: MapMarker (one per location that may appear on maps, with a copy of
// the location record's 40-byte map block), MapPlacement (a marker that lies on the current
// picture, at its picture pixel) and MapLink (a link to another map, on the picture or on a
// bar).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "classlib/cstring.h"
#include "storage/recdb/byte_image.h"

struct MapMarker {
    CString name;
    CString id;
    uint8_t loggerType = 0;
    int changed = 0;
    std::array<uint8_t, 40> position{};  // the record's bytes 6120 to 6159
    // The map block as the location record holds it (as read, or as last saved): what a move
    // that is not saved goes back to. None for a marker placed by hand whose record does not
    // show it on maps.
    std::optional<std::array<uint8_t, 40>> stored;
    int selected = 0;

    double LatitudeSeconds() const { return image::Get<double>(position.data(), 0); }
    double LongitudeSeconds() const { return image::Get<double>(position.data(), 8); }
    uint8_t Shown() const { return position[16]; }
    // 0 callout above the point, 1 below, 2 left, 3 right (other values count as 0).
    uint8_t LabelPosition() const { return position[17]; }
};

struct MapPlacement {
    int x = 0;  // picture pixel
    int y = 0;
    int drawX = 0;  // set by each paint
    int drawY = 0;
    MapMarker* marker = nullptr;
};

struct MapLink {
    int x = 0;  // picture pixels (map links) or 0 to 10000 of the map's client size (bar links)
    int y = 0;
    int drawX = 0;
    int drawY = 0;
    int kind = 0;
    CString path;
};
