// The benchmark's measures of one map picture, taken in the running process: opening it in a
// map window as a pick dialog's map view does (CKelMap::LoadMap: the map file beside it, the
// picture's check and mapping, the fit to the window), its first paint, a paint at full size,
// and the process's peak memory; and the floor a plain viewer costs: the file read whole and
// drawn once into a window of the same size. Also the pictures themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PictureFigures {
    int64_t fileBytes = 0;
    int width = 0;
    int height = 0;
    double floorMs = 0;          // the file read whole and drawn into the window's size
    double openMs = 0;           // CKelMap::LoadMap until it returned
    double firstPaintMs = 0;     // the first paint after the open, at the fit zoom
    double fullSizePaintMs = 0;  // a paint at 100 % (the window shows a part of the picture)
    int64_t peakWorkingSet = 0;
    int64_t peakPrivate = 0;
    std::vector<std::string> problems;
};

// The map window's client size the measures use.
inline constexpr int kBenchMapWidth = 1000;
inline constexpr int kBenchMapHeight = 700;

// Writes a 24-bit BMP of about `megabytes` million bytes, three pixels wide for every two high,
// its colours running across and down. False with the reason in `error`.
bool MakeBenchPicture(const std::string& path, int megabytes, std::string& error);

// Opens, paints and repaints the picture `repeat` times in a fresh map window each time and
// keeps the medians; the process's peak memory at the end. The floor is not measured here.
PictureFigures MeasurePicture(const std::string& path, int repeat);

// The floor, median of `repeat` runs (its memory is not counted anywhere).
double MeasurePictureFloor(const std::string& path, int repeat);
