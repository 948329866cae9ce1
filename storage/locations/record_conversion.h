// Records stored by older versions of the suite, brought into the current layout: the nine
// older location layouts (converted stage by stage, each stage a table of byte moves plus a few
// rules, towards the 12476-byte record of version 3.10), the old 46-byte zone record, and the
// repairs that every location record read goes through. The stages and repairs are pure functions
// over the bytes; the two that take the site's template and the host's default factor lie with
// the site's defaults (site_location_defaults.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "storage/locations/location_record.h"

inline constexpr int kCurrentRecordVersion = 310;

// The record size that a database of the stored version (version x 100) holds; 0 for a
// version the suite never stored.
size_t StoredLocationSize(int storedVersion);
size_t StoredZoneSize(int storedVersion);
bool IsKnownRecordVersion(int storedVersion);

// A zeroed buffer for one stored record of the version, and its size (the current size for
// an unknown version).
std::vector<uint8_t> AllocStoredLocation(int storedVersion, size_t& size);
std::vector<uint8_t> AllocStoredZone(int storedVersion, size_t& size);

// The stages alone: converts stored bytes of an older version into `output`, whose bytes from
// 10996 on are kept (the caller fills it with the template first). `defaults` is a record of
// DefaultLocationRecord's values; each stage buffer starts from them (moved back into that
// version's positions). 0 converted, 0xFF for a version outside the table (output untouched).
int ConvertLocationStages(std::span<const uint8_t> stored, int storedVersion, const LocationRecord& defaults,
                          LocationRecord& output);

// A stored record of an older version as a current, normalised record: the template for new
// locations, overlaid by the converted bytes. 0 converted, or nothing to do (current version);
// 0xFF for a version outside the table.
int ConvertOldLocationRecord(std::span<const uint8_t> stored, int storedVersion, LocationRecord& output);

// The repairs made to every location record read: channel names cut to 40 characters, a
// factor that is not positive replaced by the host's default factor, channel 1's option group,
// the current channel fitted to the logger type and kind, the two counts at 11578 and 11580 at
// least 1, and the export name part at 12470 filled.
void NormaliseLocationRecord(LocationRecord& record, float defaultFactor);
// As above, with the default factor of the call's host database.
void NormaliseLocationRecord(LocationRecord& record);

// A stored zone record as a current one: the 46-byte layout (versions 1.00-2.10) has its
// code at 0 and its name at 5. 0, or 0xFF for a version outside the table.
int ConvertOldZoneRecord(std::span<const uint8_t> stored, int storedVersion, ZoneRecord& output);
