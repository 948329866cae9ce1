// Function IDs and where functions live: the folder of the function header files, the padding
// of function IDs to the seven characters of their file names (by settings byte 24478), and the
// names of the function and lookup-table list caches and of their update counter files.
#pragma once

#include "classlib/cstring.h"

inline constexpr int kFunctionIdLength = 7;
inline constexpr int kShortFunctionIdLength = 4;

inline const char* FunctionListCacheName() { return "funclist.tmp"; }
inline const char* FunctionUpdateFileName() { return "funcupdt.tmp"; }
inline const char* LookupListCacheName() { return "looklist.tmp"; }
inline const char* LookupUpdateFileName() { return "lookupdt.tmp"; }

// The given folder, or "FUNCTION" under the data folder of the call's host database when none
// (null or empty) is given.
CString FunctionFolder(const char* folder);
// "lookup" under the data folder ("<data>\lookup\"), with its closing backslash.
CString LookupFolder();

// With settings byte 24478 equal to 0: the ID as it is, and 1 when it has at most 4
// characters, else 0. Otherwise 1, and a 4-character ID gets "000" in front.
int PadFunctionId(const char* id, CString& out);
// The ID as it is; with settings byte 24478 equal to 1, an ID of 5 or more characters that
// starts with "000" loses those three characters.
void UnpadFunctionId(const char* id, CString& out);

// The ID '0'-padded on the left to 7 characters (written back) and the header file stem
// "<folder>\F<ID>". False, with an empty path, for an ID longer than 7 characters or one that
// is not made of letters, digits, '_' and '-'.
bool FunctionFilePath(const char* folder, CString& id, CString& path);
