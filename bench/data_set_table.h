// The data-set table of the benchmark: one column per number of sets in the location, one row
// per measure, each time with its ratio to the floor of its group; and the figures of one site
// as the "key value" lines that a measuring child process hands to the program that prints the
// table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bench/data_set_measures.h"

struct DataSetColumn {
    int sets = 0;  // the sets the site's location was made with
    DataSetFigures figures;
};

void WriteDataSetFigureLines(std::FILE* out, const DataSetFigures& figures);
DataSetFigures ReadDataSetFigureLines(const std::string& text);

void PrintDataSetTable(std::FILE* out, const std::vector<DataSetColumn>& columns);
