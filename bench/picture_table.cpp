#include "bench/picture_table.h"

#include <cstdlib>
#include <sstream>

namespace {

struct TimeRow {
    const char* label;
    const char* key;
    double PictureFigures::*field;
};

constexpr TimeRow kTimeRows[] = {
    {"floor: file read whole and drawn fitted", "floor-ms", &PictureFigures::floorMs},
    {"map opens the picture (LoadMap)", "open-ms", &PictureFigures::openMs},
    {"first paint, fitted to the window", "first-paint-ms", &PictureFigures::firstPaintMs},
    {"paint at 100 %", "full-size-paint-ms", &PictureFigures::fullSizePaintMs},
};

struct CountRow {
    const char* key;
    int64_t PictureFigures::*field;
};

constexpr CountRow kCountRows[] = {
    {"file-bytes", &PictureFigures::fileBytes},
    {"peak-working-set", &PictureFigures::peakWorkingSet},
    {"peak-private", &PictureFigures::peakPrivate},
};

constexpr int kLabelWidth = 44;
constexpr int kColumnWidth = 20;

double Mb(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

void Label(std::FILE* out, const char* label) { std::fprintf(out, "%-*s", kLabelWidth, label); }
void Cell(std::FILE* out, const char* text) { std::fprintf(out, "%*s", kColumnWidth, text); }

}  // namespace

void WritePictureLines(std::FILE* out, const PictureFigures& figures) {
    for (const TimeRow& row : kTimeRows) std::fprintf(out, "%s %.3f\n", row.key, figures.*row.field);
    for (const CountRow& row : kCountRows)
        std::fprintf(out, "%s %lld\n", row.key, static_cast<long long>(figures.*row.field));
    std::fprintf(out, "width %d\nheight %d\n", figures.width, figures.height);
    for (const std::string& problem : figures.problems) std::fprintf(out, "problem %s\n", problem.c_str());
}

PictureFigures ReadPictureLines(const std::string& text) {
    PictureFigures figures;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        for (const TimeRow& row : kTimeRows) {
            if (key == row.key) figures.*row.field = std::strtod(value.c_str(), nullptr);
        }
        for (const CountRow& row : kCountRows) {
            if (key == row.key) figures.*row.field = std::strtoll(value.c_str(), nullptr, 10);
        }
        if (key == "width") figures.width = std::atoi(value.c_str());
        if (key == "height") figures.height = std::atoi(value.c_str());
        if (key == "problem") figures.problems.push_back(value);
    }
    return figures;
}

void PrintPictureTable(std::FILE* out, const std::vector<SizedPicture>& columns) {
    char cell[64];
    Label(out, "24-bit BMP picture");
    for (const SizedPicture& column : columns) {
        std::snprintf(cell, sizeof cell, "%.1f MB", Mb(column.figures.fileBytes));
        Cell(out, cell);
    }
    std::fprintf(out, "\n");
    Label(out, "pixels");
    for (const SizedPicture& column : columns) {
        std::snprintf(cell, sizeof cell, "%d x %d", column.figures.width, column.figures.height);
        Cell(out, cell);
    }
    std::fprintf(out, "\n\n");
    Label(out, "time in ms (ratio to the floor)");
    std::fprintf(out, "\n");
    for (const TimeRow& row : kTimeRows) {
        Label(out, row.label);
        for (const SizedPicture& column : columns) {
            const double value = column.figures.*row.field;
            const double floor = column.figures.floorMs;
            std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", value, floor > 0 ? value / floor : 0.0);
            Cell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n");
    Label(out, "peak memory in MB (ratio to the file)");
    std::fprintf(out, "\n");
    for (const auto& [label, field] : {std::pair{"peak working set", &PictureFigures::peakWorkingSet},
                                       std::pair{"peak private bytes", &PictureFigures::peakPrivate}}) {
        Label(out, label);
        for (const SizedPicture& column : columns) {
            const double file = static_cast<double>(column.figures.fileBytes);
            std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", Mb(column.figures.*field),
                          file > 0 ? static_cast<double>(column.figures.*field) / file : 0.0);
            Cell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    for (const SizedPicture& column : columns) {
        for (const std::string& problem : column.figures.problems) {
            std::fprintf(out, "%d MB: problem: %s\n", column.megabytes, problem.c_str());
        }
    }
}
