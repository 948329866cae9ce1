// One folder listing of the FTP kit: its entries, and the readers for the server's machine
// texts that carry exact times (an MLSD listing, an MDTM reply: RFC 3659, times in UTC), over
// the pure readers of ftp_listing_text.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FtpListEntry {
    std::string name;
    bool isDirectory = false;
    uint64_t size = 0;
    SYSTEMTIME modified{};
    // True when `modified` is exact to the second (from MLSD or MDTM), false when it is the
    // coarser time of a plain listing.
    bool exactTime = false;
};

// "YYYYMMDDHHMMSS" from 1601 on, with an optional fraction ".s..." (kept to the millisecond), the
// day of the week filled in. False when the text is not such a time or names no real date.
bool ParseFtpTimeValue(std::string_view text, SYSTEMTIME& time);

// A "213 YYYYMMDDHHMMSS" reply to MDTM; false for any other reply.
bool ParseMdtmReply(std::string_view reply, SYSTEMTIME& time);

// The entries of an MLSD listing ("fact=value;...; name" lines, CR LF or LF ended). The
// entries for the folder itself and its parent (type cdir, pdir) and lines that are not MLSD
// lines are left out; an entry without a usable modify fact keeps a zero time and exactTime
// false.
std::vector<FtpListEntry> ParseMlsdListing(std::string_view text);
