// The server's machine texts that carry exact times, read as pure functions over the text: a
// time value "YYYYMMDDHHMMSS[.s...]", the "213" reply to MDTM and the lines of an MLSD listing
// (RFC 3659, times in UTC). ftp_listing.h turns their results into the kit's entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FtpTimeFields {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    int dayOfWeek = 0;  // 0 Sunday to 6 Saturday
};

// "YYYYMMDDHHMMSS" from 1601 on, with an optional fraction ".s..." (kept to the millisecond).
// False when the text is not such a time or names no real date.
bool ParseFtpTimeText(std::string_view text, FtpTimeFields& time);

// A "213 YYYYMMDDHHMMSS" reply (trailing CR, LF and blanks ignored); false for any other reply.
bool ParseMdtmText(std::string_view reply, FtpTimeFields& time);

struct MlsdLine {
    std::string name;
    bool isDirectory = false;
    uint64_t size = 0;       // 0 when the size fact is missing or no number that fits
    bool exactTime = false;  // a usable modify fact was given
    FtpTimeFields modified;  // zero unless exactTime
};

// The lines of an MLSD listing ("fact=value;...; name", CR LF or LF ended). The entries for the
// folder itself and its parent (type cdir, pdir) and lines that are not MLSD lines are left out.
std::vector<MlsdLine> ParseMlsdText(std::string_view text);
