// Point-definition files: one small text file per changed channel that tells another system a
// channel's point was added ('N'), kept ('U') or removed ('D'). The status rules, the file name
// and the writer. Texts placed between double quotes are made safe first, so a name can neither
// end its field early nor start a new line.
#pragma once

#include <array>
#include <cstdint>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/loggerdata/logger_setup.h"

inline constexpr char kPointDeleted = 'D';
inline constexpr char kPointNew = 'N';
inline constexpr char kPointUpdated = 'U';
inline constexpr char kNoPointStatus = '\0';

// The status of channel numbers 1-16 (index 0-15): 'D' listed in the previous record (with its
// point files on) and not in the new one, 'N' listed only in the new record (with its point
// files on), 'U' in both; kNoPointStatus otherwise. Listed values outside 1-16 are ignored.
std::array<char, LocationRecord::kChannels> PointStatuses(const LocationRecord& current,
                                                          const LocationRecord* previous);

// "ZT<ID>-AI<n>-<yyyymmdd>-<hhmmss>.SLI" with the ID filled on the left to 7 characters ('0'
// with zeroFill, else '_') and the time broken down in UTC.
CString PointFileName(const char* id, int channel, int64_t utcSeconds, bool zeroFill);

// A text made safe for a field between double quotes: control characters (CR and LF among
// them) dropped, every '"' doubled.
CString PointFileField(const char* text);

// Writes one point-definition file (an existing one is replaced): status, device type, site
// and device, the power windows and host polling from the record's type and channel kind
// (reading the location's setup), the point, its units ("l/s" for flow, else "m") and the start
// time in UTC with the fixed 15-minute interval. The file is written whole under its staged
// name (StagedPathOf: ".SLI" replaced), flushed, and then given its name, so the system that reads the folder
// never finds it in part. 1 written; 0 when it could not be (the setup could not be read, the
// staged file could not be written, or the file could not be replaced): nothing is then left.
int WritePointFile(const char* path, char status, int64_t utcSeconds, const char* siteName, const char* deviceNumber,
                   bool flow, int pointNumber, const char* pointDescription, const LocationRecord& record);

// The power windows of a logger setup as the point file lists them: "hh:mm-hh:mm" for each set
// window, joined by ','; empty when none is set.
CString PowerWindowList(const LoggerSetupRecord& setup);
