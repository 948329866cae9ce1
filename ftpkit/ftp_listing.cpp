/*
 * Turns the pure text readers' FtpTimeFields into Windows SYSTEMTIME values and MLSD lines into
 * FtpListEntry records; the two time wrappers leave their output untouched when the reader refuses
 * the text.
 */
#include "ftpkit/ftp_listing.h"

#include "ftpkit/ftp_listing_text.h"

namespace {

SYSTEMTIME ToSystemTime(const FtpTimeFields& t) {
    SYSTEMTIME time{};
    // The narrowing to WORD loses nothing, since the reader accepts only four-digit years from
    // 1601 and in-range fields.
    time.wYear = static_cast<WORD>(t.year);
    time.wMonth = static_cast<WORD>(t.month);
    time.wDayOfWeek = static_cast<WORD>(t.dayOfWeek);
    time.wDay = static_cast<WORD>(t.day);
    time.wHour = static_cast<WORD>(t.hour);
    time.wMinute = static_cast<WORD>(t.minute);
    time.wSecond = static_cast<WORD>(t.second);
    time.wMilliseconds = static_cast<WORD>(t.milliseconds);
    return time;
}

}  // namespace

bool ParseFtpTimeValue(std::string_view text, SYSTEMTIME& time) {
    FtpTimeFields fields;
    if (!ParseFtpTimeText(text, fields)) return false;
    time = ToSystemTime(fields);
    return true;
}

bool ParseMdtmReply(std::string_view reply, SYSTEMTIME& time) {
    FtpTimeFields fields;
    if (!ParseMdtmText(reply, fields)) return false;
    time = ToSystemTime(fields);
    return true;
}

std::vector<FtpListEntry> ParseMlsdListing(std::string_view text) {
    std::vector<FtpListEntry> entries;
    for (MlsdLine& line : ParseMlsdText(text)) {
        FtpListEntry entry;
        entry.name = std::move(line.name);
        entry.isDirectory = line.isDirectory;
        entry.size = line.size;
        entry.exactTime = line.exactTime;
        // Without an exact time, modified keeps its zero value.
        if (line.exactTime) entry.modified = ToSystemTime(line.modified);
        entries.push_back(std::move(entry));
    }
    return entries;
}
