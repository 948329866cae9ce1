/*
 * Moves PictureFigures between processes and prints them. WritePictureLines emits the tabled times
 * and counts through the shared figure-line helpers, then width, height and problem lines.
 * ReadPictureLines parses that text back. PrintPictureTable lays out one column per picture. The
 * kTimeRows and kCountRows tables drive both the lines and the time rows of the table, so a
 * measure added there is written and read with no further code.
 */
#include "bench/picture_table.h"

#include <cstdlib>

#include "bench/figure_lines.h"

namespace {

// Each entry pairs a printed label, a line key and the member it reads or fills; the order here is
// the order of the printed time rows.
constexpr TimeField<PictureFigures> kTimeRows[] = {
    {"floor: file read whole and drawn fitted", "floor-ms", &PictureFigures::floorMs},
    {"map opens the picture (LoadMap)", "open-ms", &PictureFigures::openMs},
    {"first paint, fitted to the window", "first-paint-ms", &PictureFigures::firstPaintMs},
    {"paint at 100 %", "full-size-paint-ms", &PictureFigures::fullSizePaintMs},
};

constexpr CountField<PictureFigures> kCountRows[] = {
    {"file-bytes", &PictureFigures::fileBytes},
    {"peak-working-set", &PictureFigures::peakWorkingSet},
    {"peak-private", &PictureFigures::peakPrivate},
};

constexpr int kLabelWidth = 44;
constexpr int kColumnWidth = 20;

// Decimal millions, the same unit MakeBenchPicture's size is given in.
double Mb(int64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// Labels are left-aligned in 44 characters and cells right-aligned in 20.
void Label(std::FILE* out, const char* label) { std::fprintf(out, "%-*s", kLabelWidth, label); }
void Cell(std::FILE* out, const char* text) { std::fprintf(out, "%*s", kColumnWidth, text); }

}  // namespace

void WritePictureLines(std::FILE* out, const PictureFigures& figures) {
    WriteFieldLines<PictureFigures>(out, figures, kTimeRows, kCountRows);
    std::fprintf(out, "width %d\nheight %d\n", figures.width, figures.height);
    for (const std::string& problem : figures.problems) std::fprintf(out, "problem %s\n", problem.c_str());
}

PictureFigures ReadPictureLines(const std::string& text) {
    PictureFigures figures;
    ForEachFigureLine(text, [&](const std::string& key, const std::string& value) {
        // Keys the tables handle stop here; width, height and problem are read by hand, and any
        // other key is ignored.
        if (ReadField<PictureFigures>(key, value, figures, kTimeRows, kCountRows)) return;
        if (key == "width") figures.width = std::atoi(value.c_str());
        if (key == "height") figures.height = std::atoi(value.c_str());
        if (key == "problem") figures.problems.push_back(value);
    });
    return figures;
}

void PrintPictureTable(std::FILE* out, const std::vector<SizedPicture>& columns) {
    char cell[64];
    Label(out, "24-bit BMP picture");
    for (const SizedPicture& column : columns) {
        // The heading shows the measured file size, not the size asked for: 1000458 bytes prints
        // as 1.0 MB.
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
    for (const TimeField<PictureFigures>& row : kTimeRows) {
        Label(out, row.label);
        for (const SizedPicture& column : columns) {
            const double value = column.figures.*row.field;
            const double floor = column.figures.floorMs;
            // A value of 30 ms over a floor of 12 ms prints "30.0 (2.50x)". A zero floor, as when
            // the floor failed, prints 0.00x, and the floor row itself shows 1.00x.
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
            // Memory is set against the file's size: 150e6 bytes for a 72e6-byte file prints
            // "150.0 (2.08x)".
            std::snprintf(cell, sizeof cell, "%.1f (%.2fx)", Mb(column.figures.*field),
                          file > 0 ? static_cast<double>(column.figures.*field) / file : 0.0);
            Cell(out, cell);
        }
        std::fprintf(out, "\n");
    }
    // Problems follow the table, each tagged with the size that was asked for.
    for (const SizedPicture& column : columns) {
        for (const std::string& problem : column.figures.problems) {
            std::fprintf(out, "%d MB: problem: %s\n", column.megabytes, problem.c_str());
        }
    }
}
