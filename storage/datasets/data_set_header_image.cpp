/*
 * Turns the bytes of one data-set header file into one channel of a DataSetEntry, without touching
 * any file. HeaderNameChannel checks a file name's shape and yields its channel. JoinDataSetList
 * uses that channel to find the set's entry, through the index when one is given or else by
 * scanning the list, appends a new entry when none matches, and marks the channel present.
 * ReadDataSetHeaderImage resets the channel's figures and reads fourteen records through a chained
 * descriptor list into HeaderRecords. It then fills the channel's settings, counts, interval,
 * times, comment, icon and adjustment times from whichever records were read.
 */
#include "storage/datasets/data_set_header_image.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "storage/locations/location_defaults.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/loggerdata/logger_time_helper.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_image.h"

namespace {

// The sample type the buffer holds before the records are read; the channel keeps this value
// unless the read overwrites it.
constexpr uint8_t kDefaultSampleType = 4;
// One less than the comment buffer, so the last byte of the buffer never becomes part of the text.
constexpr size_t kCommentLength = DataSetEntry::kCommentWidth - 1;

// The header records of one channel, each read into its own buffer.
struct HeaderRecords {
    uint8_t start[LoggerTime::kSize] = {};
    char comment[DataSetEntry::kCommentWidth] = {};
    uint8_t fileTime[LoggerTime::kSize] = {};
    uint8_t intervalHms[3] = {};
    uint8_t interval16[2] = {};
    uint8_t time16[LoggerTime::kSize] = {};
    uint8_t outputType = 0;
    uint8_t headerCount[4] = {};
    uint8_t settings[ChannelSettings::kSize] = {};
    uint8_t entry[DataSetEntry::kChannelEntrySize] = {};
    uint8_t sampleType = kDefaultSampleType;
    uint8_t startBefore[LoggerTime::kSize] = {};
    uint8_t timeA2[LoggerTime::kSize] = {};
    uint8_t timeA21[LoggerTime::kSize] = {};
};

// Indexes into items[]; the order matches the set calls in DescribeRecords, and kItemCount sizes
// the array.
enum Item {
    kStart,
    kComment,
    kFileTime,
    kIntervalHms,
    kInterval16,
    kTime16,
    kOutputType,
    kHeaderCount,
    kSettings,
    kEntry,
    kSampleType,
    kStartBefore,
    kTimeA2,
    kTimeA21,
    kItemCount
};

// The descriptor list of the header records, in the order of the table of the format.
void DescribeRecords(HeaderRecords& r, RecordDescriptor (&items)[kItemCount]) {
    // Each descriptor points at its own buffer with a count of 1 and the buffer's size, and is
    // linked to the next by index, so items[0] heads a chain of all fourteen; the last keeps the
    // next it was built with.
    auto set = [&](Item item, uint8_t tag, uint8_t id, void* buffer, int32_t size) {
        items[item] = RecordDescriptor{tag, id, buffer, 1, size};
        if (item + 1 < kItemCount) items[item].next = &items[item + 1];
    };
    set(kStart, 'B', 0, r.start, sizeof r.start);
    set(kComment, 4, 0, r.comment, sizeof r.comment);
    set(kFileTime, 'A', 1, r.fileTime, sizeof r.fileTime);
    set(kIntervalHms, 'A', 31, r.intervalHms, sizeof r.intervalHms);
    set(kInterval16, 'A', 32, r.interval16, sizeof r.interval16);
    set(kTime16, 'A', 16, r.time16, sizeof r.time16);
    set(kOutputType, 'A', 199, &r.outputType, 1);
    set(kHeaderCount, 'A', 0, r.headerCount, sizeof r.headerCount);
    set(kSettings, 'C', 1, r.settings, sizeof r.settings);
    set(kEntry, 6, 128, r.entry, sizeof r.entry);
    set(kSampleType, 'A', 64, &r.sampleType, 1);
    set(kStartBefore, 'B', 1, r.startBefore, sizeof r.startBefore);
    set(kTimeA2, 'A', 2, r.timeA2, sizeof r.timeA2);
    set(kTimeA21, 'A', 21, r.timeA21, sizeof r.timeA21);
}

// Local seconds of the LoggerTime at byte 0 of a record buffer.
LocalSeconds SecondsOf(const uint8_t* bytes) { return CLoggerTimeHelper::ToSeconds(LoggerTime::ReadFrom(bytes, 0)); }

// DataSetKindIndex gives a negative index for a letter that is not a set kind.
bool IsKindLetter(char letter) { return DataSetKindIndex(letter) >= 0; }

// Keeps a large quotient from wrapping when it is stored in 32 bits: 3,000,000,000 is stored as
// 2,147,483,647.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The interval as a LoggerTime of hours, minutes and seconds (the hours capped at a byte).
LoggerTime IntervalTime(int32_t seconds) {
    LoggerTime time;
    if (seconds <= 0) return time;
    time.hour = static_cast<uint8_t>(std::min<int32_t>(seconds / 3600, 255));
    time.minute = static_cast<uint8_t>(seconds / 60 % 60);
    time.second = static_cast<uint8_t>(seconds % 60);
    return time;
}

// The start on the sampling grid for the loggers whose setup asks for it.
LoggerTime AlignedStart(const LoggerTime& start, int32_t interval, int32_t samples, const DataFileSetupRecord& setup) {
    // The request carries the stored start, the interval as hours, minutes and seconds, the
    // channel's sample count and the setup record's four timing figures; the other fields are the
    // same on every call.
    StartAlignment request;
    request.interval = IntervalTime(interval);
    request.start = start;
    request.countFlag = true;
    request.referenceFlag = 1;
    request.samplesBack = samples;
    request.k = setup.Get<uint16_t>(setup_timing::kK);
    request.f = setup.Get<uint16_t>(setup_timing::kF);
    request.l = setup.Get<uint16_t>(setup_timing::kL);
    request.a = setup.Get<uint16_t>(setup_timing::kA);
    request.w = 2;
    request.c = 1;
    return CLoggerTimeHelper::AlignStartTime(request);
}

}  // namespace

// True exactly when the channel digits decode to a nonzero channel, so a name ending "00H" is not
// a first-part header.
bool IsFirstPartHeaderName(const char* name) { return HeaderNameChannel(name) > 0; }

// For "MAB12001.07H" the digits at 9 and 10 give 0 * 10 + 7 = 7. The null and length checks come
// first so the fixed positions read below lie inside the string.
int HeaderNameChannel(const char* name) {
    if (!name || std::strlen(name) != kDataFileNameLength) return 0;
    if (!IsKindLetter(name[0]) || std::memcmp(name + 5, "001.", 4) != 0 || name[11] != kHeaderFileLetter) return 0;
    const char tens = name[9];
    const char ones = name[10];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    return (tens - '0') * 10 + (ones - '0');
}

// Sets are matched on the first kDataSetIdLength characters of the name; without an index the scan
// stops at the first matching entry.
DataSetEntry* JoinDataSetList(DataSetList& list, const char* headerName, int& channel, DataSetIndex* index) {
    channel = HeaderNameChannel(headerName);
    if (channel == 0) return nullptr;
    DataSetEntry* entry = nullptr;
    const std::string setId(headerName, kDataSetIdLength);
    if (index) {
        const auto found = index->find(setId);
        if (found != index->end()) entry = found->second;
    } else {
        for (const std::unique_ptr<DataSetEntry>& candidate : list) {
            if (std::strncmp(candidate->headerName, headerName, kDataSetIdLength) == 0) {
                entry = candidate.get();
                break;
            }
        }
    }
    // A set seen for the first time gets a new entry built from this name, and the index is kept
    // in step so a later channel of the same set finds it.
    if (!entry) {
        list.push_back(std::make_unique<DataSetEntry>(headerName));
        entry = list.back().get();
        if (index) index->emplace(setId, entry);
    }
    // A second header for the same channel only sets the same flag again.
    entry->present[DataSetEntry::Slot(channel)] = 1;
    return entry;
}

void ReadDataSetHeaderImage(DataSetEntry& entry, int channel, std::span<const uint8_t> header,
                            const DataSetReadOptions& options, const SampleBytesOf& sampleBytes) {
    if (!DataSetEntry::ValidChannel(channel)) return;
    const size_t slot = DataSetEntry::Slot(channel);
    // Reset before anything is read, so when ReadList fails below only these figures of the entry
    // have changed.
    entry.headerCount[slot] = -1;
    entry.sampleCount[slot] = -1;
    entry.interval[slot] = -1;
    entry.start[slot] = 0;
    entry.storedStart[slot] = 0;
    entry.time16[slot] = 0;

    const char kind = entry.Kind();
    DataFileSetupRecord setup;
    uint8_t loggerType = 0;
    // The setup record is read only for M sets with the check switch on; otherwise loggerType
    // stays 0 and the start is never aligned below.
    if (options.countSamplesFromData && kind == 'M') {
        int extension = 0;
        ReadDataFileSetupImage(header, setup, loggerType, extension);
    }

    HeaderRecords records;
    RecordDescriptor items[kItemCount];
    DescribeRecords(records, items);
    // A nonzero result means the image is no sound record file; the return comes before the
    // settings, comment, icon or file time are touched.
    if (record_image::ReadList(header, items) != 0) return;
    // A record counts as present when at least one byte was read into its buffer; a missing record
    // is not an error.
    auto read = [&](Item item) { return items[item].bytesRead > 0; };

    // Channel settings and entry, with the defaults of a header that lacks them.
    uint8_t* settings = entry.Settings(channel).data();
    uint8_t* channelEntry = entry.ChannelEntry(channel);
    // The buffers are copied as they stand whether or not their records were read; the defaults
    // below then patch a header that lacks them.
    entry.outputType[slot] = records.outputType;
    std::memcpy(settings, records.settings, ChannelSettings::kSize);
    std::memcpy(channelEntry, records.entry, DataSetEntry::kChannelEntrySize);
    // Output types 1 and 4 and above are plain. For example, outputType 2 without a settings
    // record gives channel type 2 and class 1, while outputType 5 gives type 0 and class 2.
    const bool plainType = records.outputType == 1 || records.outputType >= 4;
    if (!read(kSettings)) SetChannelType(entry.Settings(channel), plainType ? 0 : 2);
    if (!read(kSettings) || !read(kEntry)) {
        image::Put<uint16_t>(channelEntry, DataSetEntry::kChannelClass, plainType ? 2 : 1);
    }
    NormaliseChannelSettings(entry.Settings(channel));

    entry.sampleType[slot] = records.sampleType;
    // The signed 32-bit value at byte 0 of record ('A', 0), or -1 without it.
    entry.headerCount[slot] = read(kHeaderCount) ? image::Get<int32_t>(records.headerCount, 0) : -1;
    // With the switch on, the count is the sample files' byte total divided by the width of the
    // header's sample type, with a total of 0 when no callback is given. With it off, the header's
    // own count is used, including -1.
    if (options.countSamplesFromData) {
        const int64_t bytes = sampleBytes ? sampleBytes(records.sampleType) : 0;
        entry.sampleCount[slot] = ClampToInt32(bytes / SampleWidth(records.sampleType));
    } else {
        entry.sampleCount[slot] = entry.headerCount[slot];
    }
    // Record ('A', 31) holds seconds, minutes and hours: {5, 2, 1} gives 1 * 3600 + 2 * 60 + 5 =
    // 3725. Otherwise ('A', 32) is taken as a 16-bit figure as is, and with neither record the
    // interval stays -1.
    if (read(kIntervalHms)) {
        entry.interval[slot] = records.intervalHms[2] * 3600 + records.intervalHms[1] * 60 + records.intervalHms[0];
    } else if (read(kInterval16)) {
        entry.interval[slot] = image::Get<uint16_t>(records.interval16, 0);
    }

    const LoggerTime stored = LoggerTime::ReadFrom(records.start, 0);
    LoggerTime aligned = stored;
    // Alignment uses the interval and sample count worked out above, so it has to follow them.
    if (loggerType == setup_timing::kAlignedLoggerType &&
        setup.Byte(setup_timing::kAlignFlag) == static_cast<uint8_t>(setup_timing::kAlignFlagValue)) {
        aligned = AlignedStart(stored, entry.interval[slot], entry.sampleCount[slot], setup);
    }

    // A comment record may lack its terminator: at most 40 characters are taken.
    entry.comment = read(kComment) ? CString(image::GetTextView(records.comment, 0, kCommentLength)) : CString();
    entry.fileTime = SecondsOf(records.fileTime);

    // The icon follows the kind: events for A and S; for M and U, milliseconds exactly when record
    // ('A', 31) is absent; seconds for any other kind.
    const bool secondsInterval = read(kIntervalHms);
    switch (kind) {
    case 'A':
    case 'S':
        entry.icon = data_set_icon::kEvents;
        entry.milliseconds = false;
        break;
    case 'M':
    case 'U':
        entry.icon = secondsInterval ? data_set_icon::kSeconds : data_set_icon::kMilliseconds;
        entry.milliseconds = !secondsInterval;
        break;
    default:
        entry.icon = data_set_icon::kSeconds;
        entry.milliseconds = false;
        break;
    }

    // start holds the aligned time and storedStart the time written in the header; the two differ
    // only when alignment applied.
    entry.start[slot] = CLoggerTimeHelper::ToSeconds(aligned);
    entry.storedStart[slot] = CLoggerTimeHelper::ToSeconds(stored);
    entry.time16[slot] = SecondsOf(records.time16);
    // Cleared first, then set from whichever "before adjustment" records were read, any one of
    // which marks the entry adjusted. timeAdjusted and timeA2BeforeAdjustment belong to the entry,
    // not the slot, so the last channel read decides them.
    entry.timeAdjusted = 0;
    entry.startBeforeAdjustment[slot] = 0;
    entry.timeA2BeforeAdjustment = 0;
    entry.timeA21BeforeAdjustment[slot] = 0;
    if (read(kStartBefore)) {
        entry.timeAdjusted = 1;
        entry.startBeforeAdjustment[slot] = SecondsOf(records.startBefore);
    }
    if (read(kTimeA2)) {
        entry.timeAdjusted = 1;
        entry.timeA2BeforeAdjustment = SecondsOf(records.timeA2);
    }
    if (read(kTimeA21)) {
        entry.timeAdjusted = 1;
        entry.timeA21BeforeAdjustment[slot] = SecondsOf(records.timeA21);
    }
}
