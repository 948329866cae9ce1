// Remote names as the FTP kit and its users see them: the listing pattern's wildcard match
// ('*' any run of characters, '?' exactly one, case-sensitive as the servers match), and the
// test that a listed name is a plain file name that may become a local file name.
#pragma once

#include <string_view>

// True when the whole name matches the pattern. Both are compared byte by byte.
bool MatchesFtpPattern(std::string_view pattern, std::string_view name);

// True for a name that can only ever mean a file inside the local folder: not empty, no path
// separator or drive colon, no "..", no control character, none of the characters Windows
// refuses or treats as wildcards (< > " | ? *), no trailing dot or blank (Windows would drop
// it), and not a device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9 and their
// superscript 1-3, with any extension and with blanks before it).
bool IsPlainRemoteName(std::string_view name);

// True for a file name that Windows opens as a device whatever folder it is in: CON, PRN, AUX,
// NUL, CONIN$, CONOUT$, COM1-9 and LPT1-9 (also with the superscript digits 1-3), with any
// extension and with blanks before it, in any case.
bool IsDeviceName(std::string_view name);
