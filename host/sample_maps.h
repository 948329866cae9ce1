// WriteSampleMaps: the sample site's maps, drawn here: "district" (a BMP of the whole site)
// and "north" (a JPEG of the North District), each with its calibrated map file, linked to
// each other on a bar and on the picture, so the pick dialogs' map view shows the sample's
// locations.
#pragma once

#include <string>

// The map the sample's settings open first.
inline constexpr char kSampleDefaultMap[] = "district";

// Writes the pictures and map files into the maps folder. False with the reason in `error`.
bool WriteSampleMaps(const std::string& mapsFolder, std::string& error);
