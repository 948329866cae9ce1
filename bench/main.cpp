// dorvane-bench: makes large sites and measures the library on them (see the README).
//   dorvane-bench site DIR [--locations N] [--per-zone N]
//   dorvane-bench run [--sizes N,N,...] [--per-zone N] [--repeat N] [--work DIR]
//   dorvane-bench measure SITE --locations N [--per-zone N] [--repeat N]   (one site, figure lines)
//   dorvane-bench pictures [--sizes MB,MB,...] [--repeat N] [--work DIR]
//   dorvane-bench picture FILE [--repeat N]                                 (one picture, figure lines)
//   dorvane-bench data-sets [--sets N,N,...] [--repeat N] [--work DIR]    (bench/data_set_bench.h)
//   dorvane-bench record-writes [--repeat N] [--work DIR]                 (bench/record_write_bench.h)
//   dorvane-bench database-writes [--repeat N] [--work DIR]               (bench/database_write_bench.h)
// "run" makes (or reuses) one site per size under the work folder, measures each in a process
// of its own, so that each peak memory figure belongs to one site, and prints the table.
// "pictures" does the same with map pictures of the sizes given (in millions of bytes).
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "bench/child_process.h"
#include "bench/data_set_bench.h"
#include "bench/database_write_bench.h"
#include "bench/large_site.h"
#include "bench/picture_measures.h"
#include "bench/picture_table.h"
#include "bench/record_write_bench.h"
#include "bench/site_marker.h"
#include "bench/site_measures.h"
#include "host/host_files.h"
#include "host/word_table_resource.h"

namespace {

struct Options {
    std::string command;
    std::string folder;
    std::vector<int> sizes{1000, 10000};
    std::vector<int> sets{std::begin(kDefaultDataSetCounts), std::end(kDefaultDataSetCounts)};
    LargeSiteShape shape;
    int repeat = 3;
    std::string work = "bench-sites";
    bool sizesGiven = false;
};

constexpr char kShapeFile[] = "bench-site.txt";

int Usage() {
    std::fprintf(stderr,
                 "usage: dorvane-bench site DIR [--locations N] [--per-zone N]\n"
                 "       dorvane-bench run [--sizes N,N,...] [--per-zone N] [--repeat N] [--work DIR]\n"
                 "       dorvane-bench measure SITE --locations N [--per-zone N] [--repeat N]\n"
                 "       dorvane-bench pictures [--sizes MB,MB,...] [--repeat N] [--work DIR]\n"
                 "       dorvane-bench picture FILE [--repeat N]\n"
                 "       dorvane-bench data-sets [--sets N,N,...] [--repeat N] [--work DIR]\n"
                 "       dorvane-bench data-set-site DIR --sets N\n"
                 "       dorvane-bench measure-data-sets SITE [--repeat N]\n"
                 "       dorvane-bench record-writes [--repeat N] [--work DIR]\n"
                 "       dorvane-bench database-writes [--repeat N] [--work DIR]\n");
    return 2;
}

std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> sizes;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) sizes.push_back(std::atoi(part.c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return sizes;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    if (argc < 2) return false;
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--locations" && hasValue) {
            options.shape.locations = std::atoi(argv[++i]);
        } else if (argument == "--per-zone" && hasValue) {
            options.shape.perZone = std::atoi(argv[++i]);
        } else if (argument == "--repeat" && hasValue) {
            options.repeat = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--sizes" && hasValue) {
            options.sizes = ParseSizes(argv[++i]);
            options.sizesGiven = true;
        } else if (argument == "--sets" && hasValue) {
            options.sets = ParseSizes(argv[++i]);
        } else if (argument == "--work" && hasValue) {
            options.work = argv[++i];
        } else if (argument.rfind("--", 0) != 0 && options.folder.empty()) {
            options.folder = argument;
        } else {
            return false;
        }
    }
    return true;
}

std::string ShapeText(const LargeSiteShape& shape) {
    return std::to_string(shape.locations) + " " + std::to_string(shape.perZone) + "\n";
}

bool MakeSite(const std::string& folder, const LargeSiteShape& shape, std::string& error) {
    std::string words;
    if (!LoadWordTableResource(words, error)) return false;
    if (!MakeLargeSite(folder, words, shape, error)) return false;
    return MarkSite(folder, kShapeFile, ShapeText(shape), error);
}

// The site of that shape under the work folder, made unless it is there already.
bool EnsureSite(const std::string& folder, const LargeSiteShape& shape, std::string& error) {
    const auto make = [&](std::string& failure) {
        std::printf("making %s (%d locations)...\n", folder.c_str(), shape.locations);
        std::fflush(stdout);
        return MakeSite(folder, shape, failure);
    };
    return EnsureMarkedSite(folder, kShapeFile, ShapeText(shape), make, error);
}

// Runs "measure" in a child process and reads its figure lines.
bool MeasureInChild(const std::string& site, const Options& options, const LargeSiteShape& shape, SiteFigures& figures,
                    std::string& error) {
    std::string text;
    if (!RunSelfForOutput("measure \"" + site + "\" --locations " + std::to_string(shape.locations) + " --per-zone " +
                              std::to_string(shape.perZone) + " --repeat " + std::to_string(options.repeat),
                          text, error)) {
        return false;
    }
    figures = ReadFigureLines(text);
    return true;
}

// Makes (or reuses) a picture of each size under the work folder, measures each in a process
// of its own and prints the table.
int RunPictures(const Options& options) {
    std::string error;
    const std::string folder = JoinPath(FullPath(options.work), "pictures");
    if (!MakeFolder(FullPath(options.work), error) || !MakeFolder(folder, error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    const std::vector<int> sizes = options.sizesGiven ? options.sizes : std::vector<int>{1, 72, 300};
    std::vector<SizedPicture> columns;
    for (int megabytes : sizes) {
        const std::string path = JoinPath(folder, "picture-" + std::to_string(megabytes) + "mb.bmp");
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::printf("making %s...\n", path.c_str());
            std::fflush(stdout);
            if (!MakeBenchPicture(path, megabytes, error)) {
                std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
                return 1;
            }
        }
        SizedPicture column{megabytes, {}};
        std::string text;
        if (!RunSelfForOutput("picture \"" + path + "\" --repeat " + std::to_string(options.repeat), text, error)) {
            std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
            return 1;
        }
        column.figures = ReadPictureLines(text);
        column.figures.floorMs = MeasurePictureFloor(path, options.repeat);
        std::printf("measured %d MB\n", megabytes);
        std::fflush(stdout);
        columns.push_back(column);
    }
    std::printf("\n");
    PrintPictureTable(stdout, columns);
    for (const SizedPicture& column : columns) {
        if (!column.figures.problems.empty()) return 1;
    }
    return 0;
}

int Run(const Options& options) {
    std::string error;
    if (!MakeFolder(FullPath(options.work), error)) {
        std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
        return 1;
    }
    std::vector<SizedFigures> columns;
    for (int size : options.sizes) {
        LargeSiteShape shape = options.shape;
        shape.locations = size;
        const std::string site = JoinPath(FullPath(options.work), "site-" + std::to_string(size));
        SizedFigures column{size, {}};
        if (!EnsureSite(site, shape, error) || !MeasureInChild(site, options, shape, column.figures, error)) {
            std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("measured %d locations\n", size);
        std::fflush(stdout);
        columns.push_back(column);
    }
    std::printf("\n");
    PrintTable(stdout, columns);
    for (const SizedFigures& column : columns) {
        if (!column.figures.problems.empty()) return 1;
    }
    return 0;
}

int Execute(const Options& options) {
    std::string error;
    if (options.command == "site" && !options.folder.empty()) {
        if (!MakeSite(options.folder, options.shape, error)) {
            std::fprintf(stderr, "dorvane-bench: %s\n", error.c_str());
            return 1;
        }
        std::printf("site with %d generated locations made in %s\n", options.shape.locations,
                    FullPath(options.folder).c_str());
        return 0;
    }
    if (options.command == "measure" && !options.folder.empty()) {
        const SiteFigures figures = MeasureSite(FullPath(options.folder), LastGeneratedId(options.shape),
                                                options.shape.perZone, options.repeat);
        WriteFigureLines(stdout, figures);
        return figures.problems.empty() ? 0 : 1;
    }
    if (options.command == "run") return Run(options);
    if (options.command == "pictures") return RunPictures(options);
    if (options.command == "record-writes") return RunRecordWriteBench(options.repeat, options.work);
    if (options.command == "database-writes") return RunDatabaseWriteBench(options.repeat, options.work);
    if (options.command == "data-sets") return RunDataSetBench(options.sets, options.repeat, options.work);
    if (options.command == "data-set-site" && !options.folder.empty() && options.sets.size() == 1) {
        return MakeDataSetSiteCommand(options.folder, options.sets.front());
    }
    if (options.command == "measure-data-sets" && !options.folder.empty()) {
        return MeasureDataSetSiteCommand(options.folder, options.repeat);
    }
    if (options.command == "picture" && !options.folder.empty()) {
        const PictureFigures figures = MeasurePicture(FullPath(options.folder), options.repeat);
        WritePictureLines(stdout, figures);
        return figures.problems.empty() ? 0 : 1;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) return Usage();
    // The site's map pictures and the library's pictures are COM objects, as in the host.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = Execute(options);
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
