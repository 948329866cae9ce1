// The picture benchmark's table: one column per picture size, one row per measure, each time
// with its ratio to the floor (the file read whole and drawn once); and the figures of one
// picture as the "key value" lines a measuring child process hands to the program that prints
// the table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/picture_measures.h"

struct SizedPicture {
    int megabytes = 0;
    PictureFigures figures;
};

void WritePictureLines(std::FILE* out, const PictureFigures& figures);
PictureFigures ReadPictureLines(const std::string& text);

void PrintPictureTable(std::FILE* out, const std::vector<SizedPicture>& columns);
