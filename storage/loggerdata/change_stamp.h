// The location's change stamp "R<ID>.acl": a file of other programs that the library only
// updates, never creates or resizes. When a changed location is saved, byte 0 becomes 0xFF and
// bytes 12-15 the time of the change; every other byte is kept.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "storage/loggerdata/local_seconds.h"
#include "storage/locations/location_record.h"

inline constexpr uint8_t kChangeStampChanged = 0xFF;
inline constexpr int kChangeStampHead = 16;
inline constexpr size_t kChangeStampTime = 12;  // int32, seconds since 1970 UTC

// "<location folder>\R<ID>.acl".
CString ChangeStampPath(const char* locationFolder, const char* id);

// Whether a save stamps the change: there is a previous record, the new record's byte #110 is
// 1, the two records differ, and the local clock (local-clock seconds, the time base of the
// next-due time #112) has reached the new record's next-due time.
bool ChangeStampDue(const LocationRecord& record, const LocationRecord* previous, LocalSeconds localNow);

// Sets byte 0 to 0xFF and bytes 12-15 to utcNow in an existing stamp of at least 16 bytes
// (opened exclusively, never created). True when the stamp was updated; a missing, locked or
// short file is left alone.
bool UpdateChangeStamp(const char* path, int64_t utcNow);
