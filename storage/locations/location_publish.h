// PublishLocation: after a location is saved, rewrites its XML description in the data
// folder's "WebDocs" folder and, when the settings ask for point files, writes one
// point-definition file per channel whose point was added, kept or removed. Nothing is
// reported: a folder or file that cannot be written is skipped.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"

// The XML description's path: "<data folder>\WebDocs\tessikdb<ID>.xml".
CString LocationXmlPath(const char* dataFolder, const char* id);

// Publishes the saved record; `previous` is the record it replaced (null for a new location).
// Only an ID that may name a file (IsPathSafeIdText, at most 7 characters) is published.
void PublishLocation(const LocationRecord& record, const LocationRecord* previous);
