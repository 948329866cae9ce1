// What a new location starts from: DefaultLocationRecord (the built-in defaults, partly taken
// from the host's settings and the word table), the channel defaults of SetChannelType with the
// option-group repair of NormaliseChannelSettings, and the template for new locations kept in
// "defloctn.cfg" beside the host's configuration.
#pragma once

#include <cstdint>
#include <optional>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/loggerdata/logger_time.h"

class CWordTable;
class HostDatabase;

// Everything DefaultLocationRecord takes from outside: the host settings' defaults, today's
// local date, and the channel type texts (words 60 and 61).
struct NewLocationSettings {
    uint8_t loggerType = 0;    // settings byte 14854
    uint8_t channel = 0;       // settings byte 151
    CString freeText;          // settings text at 15097
    char prefix[2] = {0, 0};   // settings bytes 25207 and 25208
    LoggerTime today;          // only day, month and year are used
    CString firstChannelType;  // word 60
    CString otherChannelType;  // word 61

    // Taken from a host database object and the current word table.
    static NewLocationSettings FromHost(const HostDatabase& host);
    // Taken from a host database object and a word table (none: every word is missing).
    static NewLocationSettings FromHost(const HostDatabase& host, const CWordTable* words);
    // Without a host database: only the channel type texts, from a word table (or none).
    static NewLocationSettings FromWords(const CWordTable* words);
};

// Logger seconds of 00:00:00 of the day after `today`.
int32_t StartOfNextDay(const LoggerTime& today);

// The defaults of a new location record: all bytes 0, then the defaults of the record's
// fields (channel 1 of type 2, channels 2-16 of type 0, intervals, factor, export name parts).
void DefaultLocationRecord(LocationRecord& out, const NewLocationSettings& settings);
// As above, from the database object of the call (its settings and clock) and the word table.
void DefaultLocationRecord(LocationRecord& out);

// The defaults of channel i (0-15) of a new record: its settings block, type entry and the
// entries at 2300 and 2908.
void DefaultChannel(LocationRecord& record, int channel, const NewLocationSettings& settings);

// Sets a channel's type with the defaults that go with it (any type but 1-6 becomes 0), marks
// the channel in use, then repairs its option group.
void SetChannelType(ChannelSettings block, int type);
// Resets the option group of the block's type when its mode is not 1 or its selector is not
// 0-4; a 3/4 block's byte 62 is always left 1 (with the int32 at 68 cleared when it was not).
void NormaliseChannelSettings(ChannelSettings block);

// "defloctn.cfg": tag 112, id 0 the template location; tag 112, id 1 its logger setup.
inline constexpr char kDefaultLocationFile[] = "defloctn.cfg";
inline constexpr uint8_t kDefaultLocationTag = 112;
inline constexpr uint8_t kDefaultLocationRecordId = 0;
inline constexpr uint8_t kDefaultLocationSetupId = 1;

// The template file's path: in the host's configuration folder, or the current folder when
// it names none. Nothing when the host's folder text is too long to be a folder (it is never
// cut to name another one): the template is then neither read nor written.
std::optional<CString> DefaultLocationFilePath(const HostDatabase& host);
// The template for new locations: DefaultLocationRecord overlaid by the file's location
// record; the setup buffer is overwritten only by the file's setup record (when given).
void ReadDefaultLocation(LocationRecord& record, LoggerSetupRecord* setup);
// The file part of ReadDefaultLocation: each record the file holds overwrites the bytes it
// covers; a missing or damaged file changes nothing.
void OverlayDefaultLocationFile(LocationRecord& record, LoggerSetupRecord* setup);
// Writes both records into the template file, replacing earlier ones of any size. 1 written.
int WriteDefaultLocation(const LocationRecord& record, const LoggerSetupRecord& setup);
// WriteDefaultLocation, then copies both records into the host's template buffers. A record
// or setup not given is taken from the current template (file or defaults). 1 written.
int StoreDefaultLocation(HostDatabase& host, const LocationRecord* record, const LoggerSetupRecord* setup);
