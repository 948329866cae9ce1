// The benchmark's table: one column per site size, one row per measure, each time with its
// ratio to the raw read of the location database's files; and the figures of one site as the
// "key value" lines that a measuring child process hands to the program that prints the table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/site_measures.h"

struct SizedFigures {
    int size = 0;  // generated locations
    SiteFigures figures;
};

// Writes the figures as "key value" lines; ReadFigureLines takes them back (problems too).
void WriteFigureLines(std::FILE* out, const SiteFigures& figures);
SiteFigures ReadFigureLines(const std::string& text);

void PrintTable(std::FILE* out, const std::vector<SizedFigures>& columns);
