#include "ftpkit/ftp_listing.h"

#include <cctype>

namespace {

bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

}  // namespace

bool ParseFtpTimeValue(std::string_view text, SYSTEMTIME& time) {
    int year, month, day, hour, minute, second;
    if (text.size() < 14 || !ReadDigits(text, 0, 4, year) || !ReadDigits(text, 4, 2, month) ||
        !ReadDigits(text, 6, 2, day) || !ReadDigits(text, 8, 2, hour) || !ReadDigits(text, 10, 2, minute) ||
        !ReadDigits(text, 12, 2, second)) {
        return false;
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1601 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return false;
    }
    int milliseconds = 0;
    if (text.size() > 14) {
        if (text[14] != '.') return false;
        const std::string_view fraction = text.substr(15);
        if (fraction.empty()) return false;
        int scale = 100;
        for (char ch : fraction) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
            milliseconds += (ch - '0') * scale;
            scale /= 10;
        }
    }
    SYSTEMTIME parsed{};
    parsed.wYear = static_cast<WORD>(year);
    parsed.wMonth = static_cast<WORD>(month);
    parsed.wDay = static_cast<WORD>(day);
    parsed.wHour = static_cast<WORD>(hour);
    parsed.wMinute = static_cast<WORD>(minute);
    parsed.wSecond = static_cast<WORD>(second);
    parsed.wMilliseconds = static_cast<WORD>(milliseconds);
    // The round trip through FILETIME fills in the day of the week.
    FILETIME ft;
    if (!SystemTimeToFileTime(&parsed, &ft) || !FileTimeToSystemTime(&ft, &time)) return false;
    return true;
}

bool ParseMdtmReply(std::string_view reply, SYSTEMTIME& time) {
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n' || reply.back() == ' ')) {
        reply.remove_suffix(1);
    }
    if (!reply.starts_with("213 ")) return false;
    std::string_view value = reply.substr(4);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return ParseFtpTimeValue(value, time);
}

std::vector<FtpListEntry> ParseMlsdListing(std::string_view text) {
    std::vector<FtpListEntry> entries;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The facts end at the first blank; the name is everything after it.
        const size_t blank = line.find(' ');
        if (blank == std::string_view::npos || blank + 1 >= line.size()) continue;
        std::string_view facts = line.substr(0, blank);
        // Every fact ends with ';': a line whose facts do not is no MLSD line.
        if (!facts.empty() && facts.back() != ';') continue;
        FtpListEntry entry;
        entry.name = std::string(line.substr(blank + 1));
        bool skip = false;
        while (!facts.empty()) {
            const size_t semicolon = facts.find(';');
            const std::string_view fact = facts.substr(0, semicolon);
            facts = semicolon == std::string_view::npos ? std::string_view() : facts.substr(semicolon + 1);
            const size_t equals = fact.find('=');
            if (equals == std::string_view::npos) continue;
            const std::string key = Lower(fact.substr(0, equals));
            const std::string_view value = fact.substr(equals + 1);
            if (key == "type") {
                const std::string type = Lower(value);
                if (type == "cdir" || type == "pdir") skip = true;
                entry.isDirectory = type == "dir";
            } else if (key == "size") {
                uint64_t size = 0;
                bool digits = !value.empty();
                for (char ch : value) {
                    if (!std::isdigit(static_cast<unsigned char>(ch))) digits = false;
                    else size = size * 10 + static_cast<uint64_t>(ch - '0');
                }
                if (digits) entry.size = size;
            } else if (key == "modify") {
                entry.exactTime = ParseFtpTimeValue(value, entry.modified);
                if (!entry.exactTime) entry.modified = SYSTEMTIME{};
            }
        }
        if (!skip) entries.push_back(std::move(entry));
    }
    return entries;
}
