/*
 * Defines the data-set table's rows as tables of field pointers, and uses them in two ways. The
 * same time and count tables write one site's figures as "key value" lines and read them back. The
 * ratios go through a second table whose labels are empty, because they are only passed along and
 * never become rows of their own. The printed table lays each measure out as a row with one column
 * per site, and the ratio of a row is found by index in a parallel array.
 */
#include "bench/data_set_table.h"

#include <iterator>

#include "bench/figure_lines.h"

namespace {

using F = DataSetFigures;

// The table's time rows: each measure after the median of the floor runs taken beside it.
constexpr TimeField<F> kTimeRows[] = {
    {"check off: floor (headers found, read whole)", "list-off-floor-ms", &F::listOffFloorMs},
    {"  listing (storage code)", "list-off-ms", &F::listOffMs},
    {"  floor, in the data view before the expand", "expand-off-floor-ms", &F::expandOffFloorMs},
    {"  data view expanding the location", "expand-off-ms", &F::expandOffMs},
    {"check on: floor (and their D files read whole)", "list-on-floor-ms", &F::listOnFloorMs},
    {"  listing (storage code)", "list-on-ms", &F::listOnMs},
    {"  floor, in the data view before the expand", "expand-on-floor-ms", &F::expandOnFloorMs},
    {"  data view expanding the location", "expand-on-ms", &F::expandOnMs},
    {"properties: floor (the set's files found, read)", "properties-floor-ms", &F::propertiesFloorMs},
    {"  what the properties action reads", "properties-ms", &F::propertiesMs},
};
// The ratio of each time row (none for a floor).
constexpr double F::*kRowRatios[] = {
    nullptr, &F::listOffRatio,  nullptr, &F::expandOffRatio,  nullptr, &F::listOnRatio,
    nullptr, &F::expandOnRatio, nullptr, &F::propertiesRatio,
};
// Without this check, a row added to only one of the two arrays would make the print loop read
// past the end of kRowRatios.
static_assert(std::size(kRowRatios) == std::size(kTimeRows));

// The labels are empty because these fields are only written and read as lines; the table prints
// them inside the time cells.
constexpr TimeField<F> kRatios[] = {
    {"", "list-off-ratio", &F::listOffRatio},      {"", "expand-off-ratio", &F::expandOffRatio},
    {"", "list-on-ratio", &F::listOnRatio},        {"", "expand-on-ratio", &F::expandOnRatio},
    {"", "properties-ratio", &F::propertiesRatio},
};

constexpr CountField<F> kCounts[] = {
    {"sets", &F::sets},
    {"damaged-sets", &F::damagedSets},
    {"tree-sets-off", &F::treeSetsOff},
    {"tree-sets-on", &F::treeSetsOn},
    {"floor-files", &F::floorFiles},
    {"floor-bytes", &F::floorBytes},
    {"peak-working-set", &F::peakWorkingSet},
    {"peak-private", &F::peakPrivate},
};

constexpr int kLabelWidth = 50;
constexpr int kColumnWidth = 18;

// Labels are padded on the right to 50 characters and cells on the left to 18. Longer text is not
// cut, so it pushes the rest of that line to the right.
void Label(std::FILE* out, const char* label) { std::fprintf(out, "%-*s", kLabelWidth, label); }
void Cell(std::FILE* out, const char* text) { std::fprintf(out, "%*s", kColumnWidth, text); }

// For example, 5,242,880 bytes gives 5.0 MB.
double Mb(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

void WriteDataSetFigureLines(std::FILE* out, const DataSetFigures& figures) {
    WriteFieldLines<F>(out, figures, kTimeRows, kCounts);
    // Ratios are written after the times and counts, and problems come last, one "problem" line
    // each.
    WriteFieldLines<F>(out, figures, kRatios, {});
    for (const std::string& problem : figures.problems) std::fprintf(out, "problem %s\n", problem.c_str());
}

DataSetFigures ReadDataSetFigureLines(const std::string& text) {
    DataSetFigures figures;
    ForEachFigureLine(text, [&figures](const std::string& key, const std::string& value) {
        // The first table that knows the key takes it. A "problem" key may repeat and adds one
        // entry each time; any other unknown key is dropped.
        if (ReadField<F>(key, value, figures, kTimeRows, kCounts)) return;
        if (ReadField<F>(key, value, figures, kRatios, {})) return;
        if (key == "problem") figures.problems.push_back(value);
    });
    return figures;
}

void PrintDataSetTable(std::FILE* out, const std::vector<DataSetColumn>& columns) {
    char cell[64];
    Label(out, "data sets in the location");
    for (const DataSetColumn& column : columns) {
        std::snprintf(cell, sizeof cell, "%d", column.sets);
        Cell(out, cell);
    }
    std::fprintf(out, "\n");
    Label(out, "headers and D files (MB in files)");
    for (const DataSetColumn& column : columns) {
        // A cell reads like "5.0 MB in 120". The 64-byte buffer bounds snprintf, and only the
        // 18-character width can be overrun.
        std::snprintf(cell, sizeof cell, "%.1f MB in %lld", Mb(column.figures.floorBytes),
                      static_cast<long long>(column.figures.floorFiles));
        Cell(out, cell);
    }
    std::fprintf(out, "\n\n");
    Label(out, "median ms (median ratio to the floor run beside it)");
    std::fprintf(out, "\n");
    for (size_t row = 0; row < std::size(kTimeRows); ++row) {
        Label(out, kTimeRows[row].label);
        for (const DataSetColumn& column : columns) {
            const double ms = column.figures.*kTimeRows[row].field;
            // A measured row reads like "12.3 (1.45x)"; a floor row has only its milliseconds.
            if (kRowRatios[row]) {
                std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", ms, column.figures.*kRowRatios[row]);
            } else {
                std::snprintf(cell, sizeof cell, "%.1f", ms);
            }
            Cell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    Label(out, "peak memory of the process in MB");
    std::fprintf(out, "\n");
    for (const auto& [label, field] :
         {std::pair{"peak working set", &F::peakWorkingSet}, std::pair{"peak private bytes", &F::peakPrivate}}) {
        Label(out, label);
        for (const DataSetColumn& column : columns) {
            std::snprintf(cell, sizeof cell, "%.1f", Mb(column.figures.*field));
            Cell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    // Below the table, each column gets a line that compares what the listing found with what the
    // data view showed, followed by the problems from its child run.
    for (const DataSetColumn& column : columns) {
        const DataSetFigures& f = column.figures;
        std::fprintf(out,
                     "%d sets: listed %lld (%lld damaged), the data view showed %lld (check off) and %lld (check on)\n",
                     column.sets, static_cast<long long>(f.sets), static_cast<long long>(f.damagedSets),
                     static_cast<long long>(f.treeSetsOff), static_cast<long long>(f.treeSetsOn));
        for (const std::string& problem : f.problems) std::fprintf(out, "  problem: %s\n", problem.c_str());
    }
}
