// The record that "save location as" stores: a copy of a location under a new ID and name,
// without what belongs to the installed logger (serial and phone numbers, map position and the
// per-channel sensor fields), which the new location does not share. The location template
// is cleared of the same fields.
#pragma once

#include "storage/locations/location_record.h"

// Clears what belongs to the installed logger: the serial text #5564, the values #5576 and
// #5580, the GSM data number #78, the text #316, the mobile number #12418 (the first byte of
// each text), the map block #6120 and, in every one of the 16 channel blocks from #2908 (records
// have had 16 channels since version 3.00), the bytes at +0, +11, +22, +63, +74, +85 and the
// int32 at +126.
void ClearLoggerFields(LocationRecord& record);
// The template for new locations: ClearLoggerFields, the ID "_______" and an empty name.
void MakeTemplateLocation(LocationRecord& record);

// Sets the ID (7 characters) and the name (cut to 50 characters) of the record; a copy made from
// another location is also cleared of its logger's fields (ClearLoggerFields). A copy onto its
// own source (sameLocation) is a rename and keeps them.
void PrepareLocationCopy(LocationRecord& record, const char* newId, const char* name, bool sameLocation);
