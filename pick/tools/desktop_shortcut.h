// The desktop shortcut of the data period dialog: ShortcutArguments, the command line that
// starts the host on the same data view (a location's channel or a function, the period type,
// the days and the date), and CreateDesktopShortcut, which saves a shell link to the host
// program with those arguments in the user's Desktop folder.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"

class CWnd;

inline constexpr char kShortcutDescription[] = "Zantor View Data Shortcut";

// What a shortcut reopens. With location data the IDs are zone code and location number; for
// a function in a group, group code and function ID; for a function outside groups only the
// first ID (the function ID) is used.
struct ShortcutArguments {
    enum class Form { Location, FunctionInGroup, Function };
    Form form = Form::Location;
    CString firstId;
    CString secondId;
    int32_t channel = -1;  // location data only: channel number - 1, -1 for all
    int32_t periodType = 0;
    int32_t days = 0;
    CString dateText;

    // "7 zone number channel type days date", "9 group function type days date" or
    // "8 function type days date". False when a field is empty or holds a blank, a quote or a
    // control character, since the host would then split its command line differently.
    bool Format(CString& out) const;
};

// The link's file name: the name with every character that is not an ASCII letter, a digit or
// '_' made a blank.
CString ShortcutFileName(const char* name);
// The link file's name: ShortcutFileName and ".lnk"; empty when that makes no file of its own: a
// name of nothing but blanks, or one that Windows opens as a device in every folder (CON, PRN,
// AUX, NUL, COM1-9 and LPT1-9, in any case, with blanks after it; the dots a name had are blanks
// by then).
CString ShortcutLinkFileName(const char* name);

// Saves "<Desktop>\<link file name>" to the host program (this process's executable) with the
// description, the current folder as working folder and the arguments. 1 only when the link
// was saved; 0 without a Desktop folder, for a name that makes no link file name of its own, a
// link path beyond MAX_PATH or a failed link. The window is the dialog asking (not used for the link).
int CreateDesktopShortcut(CWnd* window, const char* name, const char* description, const char* arguments);
