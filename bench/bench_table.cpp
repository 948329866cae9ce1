/*
 * Turns a site's figures into "key value" lines and back, and prints the table that compares site
 * sizes. The two row tables drive both directions: WriteFieldLines and ReadField walk kTimeRows
 * and kCountRows by their keys. The counts, the accepted ID and the problems are written and read
 * by hand after them. PrintTable lays out one fixed-width column per SizedFigures entry, in the
 * order given, with each time shown as a ratio to the raw read and each peak memory as a ratio to
 * the database size.
 */
#include "bench/bench_table.h"

#include <cstdlib>

#include "bench/figure_lines.h"

namespace {

// Each row pairs a table label, the key of its figure line and the member it reads and sets. The
// order here is the order of the table's time rows, and a label that starts with two spaces prints
// indented under the row above it.
constexpr TimeField<SiteFigures> kTimeRows[] = {
    {"raw read of the database files", "raw-read-ms", &SiteFigures::rawReadMs},
    {"bare tree view filled and sorted", "bare-tree-ms", &SiteFigures::bareTreeMs},
    {"walk of every location", "walk-ms", &SiteFigures::walkMs},
    {"keyed read of the last key", "keyed-read-ms", &SiteFigures::keyedReadMs},
    {"location pick until its tree is filled", "pick-open-ms", &SiteFigures::pickOpenMs},
    {"  the same, first call of the process", "pick-first-open-ms", &SiteFigures::pickFirstOpenMs},
    {"choosing and accepting the last location", "pick-accept-ms", &SiteFigures::pickAcceptMs},
    {"closing the pick (its tree destroyed)", "pick-close-ms", &SiteFigures::pickCloseMs},
    {"location save (checks, write, publish)", "save-ms", &SiteFigures::saveMs},
};

// Count rows have keys only, because the table prints the two peaks itself. A new count added here
// reaches the figure lines but not the printed table.
constexpr CountField<SiteFigures> kCountRows[] = {
    {"database-bytes", &SiteFigures::databaseBytes},
    {"peak-working-set", &SiteFigures::peakWorkingSet},
    {"peak-private", &SiteFigures::peakPrivate},
};

// Labels are left-aligned in 44 characters and cells right-aligned in 22. A longer text is not cut
// and pushes the rest of its line to the right.
constexpr int kLabelWidth = 44;
constexpr int kColumnWidth = 22;

void PrintLabel(std::FILE* out, const char* label) { std::fprintf(out, "%-*s", kLabelWidth, label); }

void PrintCell(std::FILE* out, const char* text) { std::fprintf(out, "%*s", kColumnWidth, text); }

// Binary megabytes: 3,145,728 bytes give 3.0.
double Mb(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

// A key written here must also be read in ReadFigureLines, or the figure comes back as its
// default.
void WriteFigureLines(std::FILE* out, const SiteFigures& figures) {
    WriteFieldLines<SiteFigures>(out, figures, kTimeRows, kCountRows);
    std::fprintf(out, "database-files %d\nlocations %d\ntree-items %d\naccepted %s\n", figures.databaseFiles,
                 figures.locations, figures.treeItems, figures.acceptedId.c_str());
    // Every problem gets a line of its own under the same key; reading appends each one, so their
    // order is kept.
    for (const std::string& problem : figures.problems) std::fprintf(out, "problem %s\n", problem.c_str());
}

SiteFigures ReadFigureLines(const std::string& text) {
    SiteFigures figures;
    ForEachFigureLine(text, [&](const std::string& key, const std::string& value) {
        // A key that the row tables know is handled there; every other key falls through to the
        // checks below. An unknown key leaves the figures unchanged, and atoi gives 0 for a value
        // that is not a number.
        if (ReadField<SiteFigures>(key, value, figures, kTimeRows, kCountRows)) return;
        if (key == "database-files") figures.databaseFiles = std::atoi(value.c_str());
        if (key == "locations") figures.locations = std::atoi(value.c_str());
        if (key == "tree-items") figures.treeItems = std::atoi(value.c_str());
        if (key == "accepted") figures.acceptedId = value;
        if (key == "problem") figures.problems.push_back(value);
    });
    return figures;
}

// Each cell is formatted into a 64-byte buffer, and snprintf cuts any longer text.
void PrintTable(std::FILE* out, const std::vector<SizedFigures>& columns) {
    char cell[64];
    PrintLabel(out, "generated locations");
    for (const SizedFigures& column : columns) {
        std::snprintf(cell, sizeof cell, "%d", column.size);
        PrintCell(out, cell);
    }
    std::fprintf(out, "\n");
    PrintLabel(out, "location database (MB in files)");
    for (const SizedFigures& column : columns) {
        std::snprintf(cell, sizeof cell, "%.1f MB in %d", Mb(column.figures.databaseBytes),
                      column.figures.databaseFiles);
        PrintCell(out, cell);
    }
    std::fprintf(out, "\n\n");
    PrintLabel(out, "time in ms (ratio to the raw read)");
    std::fprintf(out, "\n");
    for (const TimeField<SiteFigures>& row : kTimeRows) {
        PrintLabel(out, row.label);
        for (const SizedFigures& column : columns) {
            // The pointer to member picks this row's figure out of each column.
            const double value = column.figures.*row.field;
            const double raw = column.figures.rawReadMs;
            // For example, a 12.0 ms walk beside a 4.0 ms raw read prints "12.0 (3.00x)". A raw
            // read of 0 prints the ratio as 0.00x instead of dividing by zero.
            std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", value, raw > 0 ? value / raw : 0.0);
            PrintCell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    PrintLabel(out, "pick open / (raw read + bare tree)");
    for (const SizedFigures& column : columns) {
        // The floor is the sum of reading the files and filling a bare tree. With a 4.0 ms raw
        // read and a 6.0 ms bare tree, a 15.0 ms pick open prints 1.50x.
        const double floor = column.figures.rawReadMs + column.figures.bareTreeMs;
        std::snprintf(cell, sizeof cell, "%.2fx", floor > 0 ? column.figures.pickOpenMs / floor : 0.0);
        PrintCell(out, cell);
    }
    std::fprintf(out, "\n\n");
    PrintLabel(out, "peak memory in MB (ratio to the database)");
    std::fprintf(out, "\n");
    // The two peaks are listed here rather than taken from kCountRows, so that each gets its own
    // label and a ratio to the database bytes.
    for (const auto& [label, field] : {std::pair{"peak working set", &SiteFigures::peakWorkingSet},
                                       std::pair{"peak private bytes", &SiteFigures::peakPrivate}}) {
        PrintLabel(out, label);
        for (const SizedFigures& column : columns) {
            const double bytes = static_cast<double>(column.figures.*field);
            const double database = static_cast<double>(column.figures.databaseBytes);
            // For example, a 50 MB peak over a 10 MB database prints "50.0 (5.00x)"; a database of
            // 0 bytes gives a ratio of 0.
            std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", Mb(column.figures.*field),
                          database > 0 ? bytes / database : 0.0);
            PrintCell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    // The closing lines show the counts behind the times: the locations the walk delivered, the
    // items the tree showed and what the pick accepted.
    for (const SizedFigures& column : columns) {
        std::fprintf(out, "%d locations: walk delivered %d, tree showed %d, the pick accepted %s\n", column.size,
                     column.figures.locations, column.figures.treeItems, column.figures.acceptedId.c_str());
        for (const std::string& problem : column.figures.problems) {
            std::fprintf(out, "  problem: %s\n", problem.c_str());
        }
    }
}
