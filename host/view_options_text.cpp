/*
 * Parses comma-separated key=value text into a ViewOptions, and prints a ViewOptions back as one
 * "option ..." line per setting. Each item is checked before its setter runs, by small readers for
 * whole numbers, a:b:c triples and year-month-day dates. The first unreadable item ends parsing
 * with an error, and the items before it stay applied.
 */
#include "host/view_options_text.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "storage/loggerdata/local_seconds.h"

namespace {

// The number must take up the whole text, so "", "12x" and " 12" fail; out-of-range values fail
// through the error status.
bool ReadInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    return !text.empty() && status == std::errc() && stop == end;
}

// "a:b:c" as three numbers.
bool ReadTriple(const std::string& text, int32_t parts[3]) {
    // Exactly three parts are needed: "1:30:0" gives 1, 30, 0, while "1:30" or "1:30:0:5" fail.
    std::istringstream in(text);
    std::string piece;
    int n = 0;
    while (std::getline(in, piece, ':')) {
        if (n == 3 || !ReadInt(piece, parts[n])) return false;
        ++n;
    }
    return n == 3;
}

bool ReadDate(const std::string& text, int32_t& value) {
    std::istringstream in(text);
    std::string piece;
    int32_t parts[3] = {};
    int n = 0;
    while (std::getline(in, piece, '-')) {
        if (n == 3 || !ReadInt(piece, parts[n])) return false;
        ++n;
    }
    // Only coarse ranges are checked, so a day of 31 passes in any month before the parts go to
    // MakeDayTime.
    if (n != 3 || parts[0] < 1970 || parts[0] > 2037 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
        parts[2] > 31) {
        return false;
    }
    value = static_cast<int32_t>(MakeDayTime(parts[0], parts[1], parts[2]));
    return true;
}

}  // namespace

bool ParseViewOptions(const std::string& text, ViewOptions& options, std::string& error) {
    std::istringstream in(text);
    std::string item;
    // Items are split at commas only, so blanks around keys or values make them unreadable; an
    // item without '=' or with an unknown key fails.
    while (std::getline(in, item, ',')) {
        const size_t equals = item.find('=');
        const std::string key = item.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        int32_t number = 0;
        int32_t parts[3] = {};
        bool read = true;
        if (equals == std::string::npos) {
            read = false;
        } else if (key == "type") {
            // The comma expression runs the setter only after a successful read, and makes the
            // whole test true then.
            read = ReadInt(value, number) && (options.SetPeriodType(number), true);
        } else if (key == "days") {
            read = ReadInt(value, number) && (options.SetDays(number), true);
        } else if (key == "date") {
            read = ReadDate(value, number) && (options.SetDate(number), true);
        } else if (key == "channel") {
            read = ReadInt(value, number) && (options.SetChannel(number), true);
        } else if (key == "average" || key == "window") {
            read = (value == "0" || value == "1");
            if (read && key == "average") options.SetAverage(value == "1" ? 1 : 0);
            if (read && key == "window") options.SetWindow(value == "1" ? 1 : 0);
        } else if (key == "rate") {
            read = ReadTriple(value, parts) && (options.SetRate(parts[0], parts[1], parts[2]), true);
        } else if (key == "window-start" || key == "window-end") {
            read = ReadTriple(value, parts);
            // For 01:30:00 this is 5400 seconds; the other end of the window keeps its current
            // value.
            const int32_t seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
            if (read && key == "window-start") options.SetWindowTimes(seconds, options.WindowEnd());
            if (read && key == "window-end") options.SetWindowTimes(options.WindowStart(), seconds);
        } else if (key == "boundary") {
            read = ReadInt(value, number) && (options.SetDayBoundary(number), true);
        } else if (key == "generate") {
            read = ReadInt(value, number) && number >= 0 && number <= 0xFFFF &&
                   (options.SetGenerateFrom(static_cast<uint16_t>(number)), true);
        } else if (key == "first-id") {
            // The ids take the value text as given, so these items always succeed, even with an
            // empty value.
            options.SetIds(value.c_str(), options.SecondId());
        } else if (key == "second-id") {
            options.SetIds(options.FirstId(), value.c_str());
        } else {
            read = false;
        }
        if (!read) {
            error = "--view-options cannot read \"" + item + "\"";
            return false;
        }
    }
    return true;
}

void PrintViewOptions(std::FILE* out, const ViewOptions& options) {
    // Splits seconds into hours, minutes and seconds, so 5400 prints as "01:30:00".
    auto time = [](int32_t seconds, char* text, size_t size) {
        std::snprintf(text, size, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    };
    char start[32], end[32];
    time(options.WindowStart(), start, sizeof start);
    time(options.WindowEnd(), end, sizeof end);
    CivilTime date;
    // A date that BreakDown cannot convert prints as zeros.
    if (!BreakDown(options.Date(), date)) date = CivilTime{};
    std::fprintf(out, "option type: %d\n", static_cast<int>(options.PeriodType()));
    std::fprintf(out, "option days: %d\n", static_cast<int>(options.Days()));
    std::fprintf(out, "option date: %04d-%02d-%02d\n", date.year, date.month, date.day);
    std::fprintf(out, "option channel: %d\n", static_cast<int>(options.Channel()));
    std::fprintf(out, "option average: %d\n", options.Average());
    std::fprintf(out, "option window: %d\n", options.Window());
    std::fprintf(out, "option rate: %d:%02d:%02d\n", static_cast<int>(options.RateHours()),
                 static_cast<int>(options.RateMinutes()), static_cast<int>(options.RateSeconds()));
    std::fprintf(out, "option window start: %s\n", start);
    std::fprintf(out, "option window end: %s\n", end);
    std::fprintf(out, "option day boundary: %d\n", static_cast<int>(options.DayBoundary()));
    std::fprintf(out, "option generate from: %u\n", static_cast<unsigned>(options.GenerateFrom()));
    std::fprintf(out, "option first id: %s\n", options.FirstId().GetString());
    std::fprintf(out, "option second id: %s\n", options.SecondId().GetString());
}
