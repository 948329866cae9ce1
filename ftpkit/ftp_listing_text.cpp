/*
 * Reads RFC 3659 machine texts without any Windows calls. ParseFtpTimeText checks digits and
 * calendar ranges and fills in the weekday. ParseMdtmText trims a reply and hands its value on.
 * ParseMlsdText splits lines and facts, reuses the time and size readers, and returns entries in
 * listing order.
 */
#include "ftpkit/ftp_listing_text.h"

#include <cctype>
#include <limits>

namespace {

bool ReadDigits(std::string_view text, size_t at, size_t count, int& value) {
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // A byte past the text's end fails like a non-digit; value then holds only the digits read
        // so far.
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

// 0 Sunday to 6 Saturday, for a date of the Gregorian calendar.
int DayOfWeek(int year, int month, int day) {
    static constexpr int kMonthShift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year, so that year's leap day is added
    // only from March on. Example: 15 March 2024 gives 2024+506-20+5+2+15 = 2532, and 2532 % 7 =
    // 5, a Friday.
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + kMonthShift[month - 1] + day) % 7;
}

// A decimal size; false when the text is empty, not all digits or too large for 64 bits.
bool ParseSize(std::string_view text, uint64_t& size) {
    if (text.empty()) return false;
    uint64_t value = 0;
    for (const char ch : text) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
        const auto digit = static_cast<uint64_t>(ch - '0');
        // This refuses any digit that would pass the 64-bit maximum: after 1844674407370955161,
        // digit 5 is allowed because the limit is 1844674407370955161, but digit 6 is refused
        // because the limit is 1844674407370955160.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    size = value;
    return true;
}

}  // namespace

bool ParseFtpTimeText(std::string_view text, FtpTimeFields& time) {
    FtpTimeFields t;
    if (text.size() < 14 || !ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 4, 2, t.month) ||
        !ReadDigits(text, 6, 2, t.day) || !ReadDigits(text, 8, 2, t.hour) || !ReadDigits(text, 10, 2, t.minute) ||
        !ReadDigits(text, 12, 2, t.second)) {
        return false;
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // kDays lets February run to 29; the leap test then refuses the 29th in years like 1900,
    // though not in 2000.
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    if (t.year < 1601 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
        (t.month == 2 && t.day == 29 && !leap) || t.hour > 23 || t.minute > 59 || t.second > 59) {
        return false;
    }
    if (text.size() > 14) {
        if (text[14] != '.') return false;
        const std::string_view fraction = text.substr(15);
        if (fraction.empty()) return false;
        int scale = 100;
        for (const char ch : fraction) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
            // The first fraction digit weighs 100 ms: ".5" gives 500 and ".1239" gives 123. Once
            // scale reaches 0, later digits add nothing but must still be digits.
            t.milliseconds += (ch - '0') * scale;
            scale /= 10;
        }
    }
    t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
    // Written only on success, so a refused text leaves the caller's value as it was.
    time = t;
    return true;
}

bool ParseMdtmText(std::string_view reply, FtpTimeFields& time) {
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n' || reply.back() == ' ')) {
        reply.remove_suffix(1);
    }
    // For "213 20240315120000\r\n" the line end is dropped first, then the prefix, leaving the
    // time text.
    if (!reply.starts_with("213 ")) return false;
    std::string_view value = reply.substr(4);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    return ParseFtpTimeText(value, time);
}

std::vector<MlsdLine> ParseMlsdText(std::string_view text) {
    std::vector<MlsdLine> entries;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The facts end at the first blank; the name is everything after it.
        const size_t blank = line.find(' ');
        // Lines without a blank, or ending at their first blank, name nothing and are skipped; a
        // name keeps any later blanks.
        if (blank == std::string_view::npos || blank + 1 >= line.size()) continue;
        std::string_view facts = line.substr(0, blank);
        // Every fact ends with ';': a line whose facts do not is no MLSD line.
        if (!facts.empty() && facts.back() != ';') continue;
        // A line that begins with a blank has empty facts and becomes an entry with only its name.
        MlsdLine entry;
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
                // Only "dir" marks a folder. Once cdir or pdir is seen, the line is dropped even
                // if a later type fact differs.
                if (type == "cdir" || type == "pdir") skip = true;
                entry.isDirectory = type == "dir";
            } else if (key == "size") {
                uint64_t size = 0;
                // A size that does not parse keeps the earlier size, or zero.
                if (ParseSize(value, size)) entry.size = size;
            } else if (key == "modify") {
                entry.exactTime = ParseFtpTimeText(value, entry.modified);
                // Cleared because a failed read leaves modified as it was, which may hold the time
                // of an earlier modify fact on the same line.
                if (!entry.exactTime) entry.modified = FtpTimeFields{};
            }
        }
        if (!skip) entries.push_back(std::move(entry));
    }
    return entries;
}
