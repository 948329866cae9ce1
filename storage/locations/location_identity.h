// The per-location fields of a location record: what identifies one logger location and must
// not be carried into another (the template for new locations, or a copy saved under a new
// identity): the serial number, the two values after it, the GSM data and mobile numbers, the
// text at 316, the map block (position and marker) and, in every one of the 16 channel blocks
// at 2908, the six identifier texts and the value at 126. The ID and the name are the
// caller's to set.
#pragma once

class LocationRecord;

// Clears those fields; the ID and the name are left as they are.
void ClearLocationIdentity(LocationRecord& record);
// The template form: ClearLocationIdentity, the ID "_______" and an empty name.
void MakeTemplateLocation(LocationRecord& record);
