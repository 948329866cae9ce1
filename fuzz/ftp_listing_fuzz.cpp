// What an FTP server sends that the kit reads itself: MLSD listings, MDTM replies, and the
// names it lists, checked for being plain local names and matched against the fetch's
// patterns. (Plain LIST listings are read by the system's WinInet, not by the kit.)
#include <string_view>

#include "ftpkit/ftp_listing_text.h"
#include "ftpkit/ftp_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const MlsdLine& line : ParseMlsdText(text)) {
        if (line.exactTime && (line.modified.month < 1 || line.modified.month > 12 || line.modified.dayOfWeek < 0 ||
                               line.modified.dayOfWeek > 6)) {
            __builtin_trap();
        }
        if (IsPlainRemoteName(line.name) && (line.name.find('\\') != std::string::npos ||
                                             line.name.find('/') != std::string::npos || line.name == "..")) {
            __builtin_trap();
        }
        (void)MatchesFtpPattern("loggerdb.*", line.name);
        (void)MatchesFtpPattern("R???????.rdo", line.name);
        (void)MatchesFtpPattern(line.name, "loggerdb.idx");
    }
    FtpTimeFields time;
    (void)ParseMdtmText(text, time);
    return 0;
}
