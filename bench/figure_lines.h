// The "key value" lines through which a measuring child process hands its figures to the
// program that prints a benchmark's table: one table of named fields per kind of figures
// (times in ms with their row labels, counts) writes them and reads them back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>

template <class Figures>
struct TimeField {
    const char* label;  // the table's row
    const char* key;
    double Figures::*field;
};

template <class Figures>
struct CountField {
    const char* key;
    int64_t Figures::*field;
};

template <class Figures>
void WriteFieldLines(std::FILE* out, const Figures& figures, std::span<const TimeField<Figures>> times,
                     std::span<const CountField<Figures>> counts) {
    for (const TimeField<Figures>& row : times) std::fprintf(out, "%s %.3f\n", row.key, figures.*row.field);
    for (const CountField<Figures>& row : counts) {
        std::fprintf(out, "%s %lld\n", row.key, static_cast<long long>(figures.*row.field));
    }
}

// Calls `take` with the key and the value (the text after the first blank) of every line.
void ForEachFigureLine(const std::string& text,
                       const std::function<void(const std::string& key, const std::string& value)>& take);

// Sets the field the key names; false when it names none of them.
template <class Figures>
bool ReadField(const std::string& key, const std::string& value, Figures& figures,
               std::span<const TimeField<Figures>> times, std::span<const CountField<Figures>> counts) {
    for (const TimeField<Figures>& row : times) {
        if (key != row.key) continue;
        figures.*row.field = std::strtod(value.c_str(), nullptr);
        return true;
    }
    for (const CountField<Figures>& row : counts) {
        if (key != row.key) continue;
        figures.*row.field = std::strtoll(value.c_str(), nullptr, 10);
        return true;
    }
    return false;
}
