// The check of the location database that the host asks for: reads the header of the data
// folder's "loggerdb", writes its key lengths and versions into the host's database object,
// and tells whether this library can use it (with a message box only when given a window).
#pragma once

#include <windows.h>

class HostDatabase;

// Word numbers of the two messages.
inline constexpr int kNoDatabaseWord = 545;
inline constexpr int kUnsupportedVersionWord = 542;  // a format with the stored version (x 100)

// 1 when the data folder's location database is of version 3.10 or older, 0 when it is missing
// or newer. Stores the zone-code length, the location-number length, the stored version (-100
// without a database) and the current version 310 into the host's object. A failing check
// shows word 545 (no database) or word 542 on `owner`, with a stop icon, when owner is given.
int CheckLocationDatabase(HostDatabase& host, HWND owner);
