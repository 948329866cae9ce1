/*
 * Drives the data-set table. For each requested number of sets it makes or reuses a site folder
 * under the work folder, runs this program again with measure-data-sets on it and reads the
 * child's figure lines; after all sizes it prints the table. Each site is marked with a shape file
 * holding its set count, which EnsureMarkedSite compares to tell whether a folder already holds a
 * site of that shape. Making a site and measuring one are also offered as commands of their own.
 */
#include "bench/data_set_bench.h"

#include <cstdio>

#include "bench/child_process.h"
#include "bench/data_set_site.h"
#include "bench/data_set_table.h"
#include "bench/site_marker.h"
#include "host/host_files.h"
#include "host/word_table_resource.h"

namespace {

constexpr char kShapeFile[] = "bench-data-sets.txt";

// The shape text for 200 sets is "sets 200\n".
std::string ShapeText(int sets) { return "sets " + std::to_string(sets) + "\n"; }

bool MakeSite(const std::string& folder, int sets, std::string& error) {
    std::string words;
    if (!LoadWordTableResource(words, error)) return false;
    if (!MakeDataSetSite(folder, words, sets, error)) return false;
    // The mark is written last, only after the site has been made.
    return MarkSite(folder, kShapeFile, ShapeText(sets), error);
}

// The site with that many sets under the work folder, made unless it is there already.
bool EnsureSite(const std::string& folder, int sets, std::string& error) {
    const auto make = [&](std::string& failure) {
        std::printf("making %s (%d data sets)...\n", folder.c_str(), sets);
        std::fflush(stdout);
        return MakeSite(folder, sets, failure);
    };
    return EnsureMarkedSite(folder, kShapeFile, ShapeText(sets), make, error);
}

}  // namespace

int RunDataSetBench(const std::vector<int>& setCounts, int repeat, const std::string& work) {
    std::string error;
    if (!MakeFolder(FullPath(work), error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<DataSetColumn> columns;
    for (int sets : setCounts) {
        // Each size gets its own folder, such as "data-sets-2000".
        const std::string site = JoinPath(FullPath(work), "data-sets-" + std::to_string(sets));
        std::string text;
        if (!EnsureSite(site, sets, error) ||
            !RunSelfForOutput("measure-data-sets \"" + site + "\" --repeat " + std::to_string(repeat), text, error)) {
            std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("measured %d data sets\n", sets);
        std::fflush(stdout);
        columns.push_back(DataSetColumn{sets, ReadDataSetFigureLines(text)});
    }
    std::printf("\n");
    PrintDataSetTable(stdout, columns);
    for (const DataSetColumn& column : columns) {
        // The table is printed even when a column has problems, and the exit code is then 1.
        if (!column.figures.problems.empty()) return 1;
    }
    return 0;
}

int MakeDataSetSiteCommand(const std::string& folder, int sets) {
    std::string error;
    if (!MakeSite(folder, sets, error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("site with %d data sets in one location made in %s\n", sets, FullPath(folder).c_str());
    return 0;
}

int MeasureDataSetSiteCommand(const std::string& site, int repeat) {
    const DataSetFigures figures = MeasureDataSets(FullPath(site), repeat);
    WriteDataSetFigureLines(stdout, figures);
    // The figures are written even when there are problems, and the problems go along as lines of
    // their own.
    return figures.problems.empty() ? 0 : 1;
}
