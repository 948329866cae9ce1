// Rules for location data that the rest of the system shares: what a valid ID text is, how
// the zone and location folders are named (codes '_'-padded to the key lengths of the host's
// location database), the office filter, the phone-number comparison and RoundToInt.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"

class COfficeTable;
class HostSettings;

// True when the text has exactly n characters, each a letter, a digit, '_' or '-'.
bool IsValidIdText(const char* text, int n);
// IsValidIdText with n = 7.
bool IsValidLocationId(const char* text);
// True when the text is not empty and all of it passes IsValidIdText: the only texts that
// become part of a folder path.
bool IsPathSafeIdText(const char* text);
// True for a code that may name a folder below another: not empty, no '\', '/' or ':', no
// "..", no control character.
bool IsPlainCode(const char* text);

// The zone folder "<folder>\R<7 characters>": the code cut to the zone-code length L (of the
// call's host database) and placed in a field of '_' so that it ends at position L. A code
// shorter than L is rewritten to the field's first L characters ('_'-padded on the left).
// False, with an empty path and the code unchanged, when the code is not IsPathSafeIdText.
bool ZoneFolderPath(const char* folder, CString& zoneCode, CString& path);

// The location folder below its zone folder. With a zone code: "<zone folder>\R" + the padded
// zone code + the number '_'-padded on the left to the location-number length (both written
// back). Without one (null): the zone part comes from the ID's first 7 characters, and the
// folder is "<zone folder>\R" + the ID. False, with an empty path, when a text that would be
// used is not IsPathSafeIdText (or a zone code comes without a number).
bool LocationFolderPath(const char* folder, CString* zoneCode, CString* number, const char* id, CString& path);
// LocationFolderPath under the data folder of the call's host database.
bool DataLocationFolderPath(CString* zoneCode, CString* number, const char* id, CString& path);

// Whether a location may be shown: always without an office table (null) or with the office
// filter off (settings byte 24376 not 1); with it on, when some office i (0-99) is chosen in
// the settings, flagged in the record and has a code or a name in the table.
bool PassesOfficeFilter(const LocationRecord& record, const HostSettings& settings, const COfficeTable* offices);
// As above, with the settings of the call's host database (every location passes without one).
bool PassesOfficeFilter(const LocationRecord& record, const COfficeTable* offices);

// Compares two numbers of one location (a1, a2) with two of another (b1, b2) in their last n
// characters (a number of n characters or fewer is used whole; n below 0 counts as 0). Empty
// numbers never match. flags[0..3] are a1 = b1, a1 = b2, a2 = b1, a2 = b2; true when any is
// set.
bool NumbersMatch(int n, const char* a1, const char* a2, const char* b1, const char* b2, bool flags[4]);

// The nearest integer, halves away from zero; values beyond the int range are clamped and
// NaN gives 0.
int RoundToInt(float value);
