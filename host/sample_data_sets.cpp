/*
 * Writes the fixed sample logger data sets into their location folders. Each table row becomes,
 * for each named channel and each part, a pair of record files. HeaderRecords builds the header
 * file's records. SampleRecords fills the sample file with a generated curve, encoded by the
 * sample type and split into data records of at most 64000 bytes. WriteRecords links a list of
 * pending records into descriptors and writes them as one file. Writing stops at the first failure
 * and leaves the files already written in place.
 */
#include "host/sample_data_sets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "storage/recdb/byte_image.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/locations/location_defaults.h"
#include "storage/locations/location_record.h"
#include "storage/locations/location_rules.h"
#include "storage/loggerdata/logger_setup.h"
#include "storage/loggerdata/logger_time.h"
#include "storage/recdb/record_file.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The largest payload of one data record.
constexpr size_t kDataRecordPayload = 64000;
// The tag of every data record; its id is the set's sample type.
constexpr uint8_t kDataTag = 0x22;

struct SampleChannel {
    const char* name;
    int type;  // the channel type of its settings block
};

struct SampleDataSet {
    const char* locationId;
    char kind;
    int set;
    SampleChannel channels[2];  // a null name: the set has one channel
    int intervalSeconds;        // 0: the interval is given in milliseconds instead
    int intervalMs;
    int samples;
    // Chooses how each sample is stored: 33 as a float, 5 as a 32-bit integer, any other as a
    // 16-bit integer. It is also the data records' id and the payload of header record 'A' 64.
    uint8_t sampleType;
    LoggerTime start;  // second, minute, hour, day, month, year
    LoggerTime fileTime;
    const char* comment;
    uint8_t setupId;  // the id of the logger's setup record (0: none)
    int setupSize;
    int parts = 1;               // the sample files are split into this many parts
    int secondChannelCount = 0;  // a count of its own in channel 2's header (a damaged set); 0: none
};

// One row per sample set, kept as a table by hand: the formatter would put every field on a line of its own.
// clang-format off
constexpr SampleDataSet kDataSets[] = {
    {.locationId = "NTH0001", .kind = 'M', .set = 1, .channels = {{"Inlet flow", 2}, {"Inlet pressure", 0}},
     .intervalSeconds = 900, .samples = 96, .sampleType = 4, .start = {0, 0, 0, 1, 3, 24},
     .fileTime = {5, 6, 6, 2, 3, 24}, .comment = "Routine download", .setupId = 49, .setupSize = 224},
    {.locationId = "NTH0001", .kind = 'M', .set = 2, .channels = {{"Inlet flow", 2}, {"Inlet pressure", 0}},
     .intervalSeconds = 900, .samples = 96, .sampleType = 4, .start = {0, 0, 0, 2, 3, 24},
     .fileTime = {12, 6, 6, 3, 3, 24}, .comment = "Routine download", .setupId = 49, .setupSize = 224},
    {.locationId = "NTH0001", .kind = 'A', .set = 1, .channels = {{"Inlet flow", 2}},
     .intervalSeconds = 300, .samples = 288, .sampleType = 5, .start = {0, 0, 0, 1, 3, 24},
     .fileTime = {30, 6, 6, 2, 3, 24}, .comment = "Alarm capture"},
    {.locationId = "NTH0002", .kind = 'S', .set = 1, .channels = {{"Discharge pressure", 0}},
     .intervalSeconds = 60, .samples = 120, .sampleType = 4, .start = {0, 0, 5, 2, 3, 24},
     .fileTime = {0, 15, 7, 2, 3, 24}, .comment = "Pump start event"},
    {.locationId = "STH0001", .kind = 'M', .set = 1, .channels = {{"Outlet flow", 2}, {"Chlorine", 0}},
     .intervalSeconds = 3600, .samples = 48, .sampleType = 33, .start = {0, 0, 0, 28, 2, 24},
     .fileTime = {40, 0, 8, 1, 3, 24}, .comment = "Weekly check", .setupId = 3, .setupSize = 184},
    // A set of intervals in seconds (kind I), a set whose samples lie in three parts, and a set
    // whose two channels count differently: damaged, so the data view marks it.
    {.locationId = "NTH0001", .kind = 'I', .set = 1, .channels = {{"Inlet flow", 2}},
     .intervalSeconds = 600, .samples = 144, .sampleType = 4, .start = {0, 0, 0, 3, 3, 24},
     .fileTime = {0, 30, 6, 4, 3, 24}, .comment = "Intake inspection"},
    {.locationId = "NTH0002", .kind = 'M', .set = 3, .channels = {{"Discharge pressure", 0}, {"Discharge flow", 2}},
     .intervalSeconds = 60, .samples = 90000, .sampleType = 4, .start = {0, 0, 0, 5, 3, 24},
     .fileTime = {0, 0, 8, 7, 3, 24}, .comment = "Long record in three parts", .parts = 3},
    {.locationId = "NTH0002", .kind = 'A', .set = 2, .channels = {{"Discharge pressure", 0}, {"Discharge flow", 2}},
     .intervalSeconds = 300, .samples = 288, .sampleType = 4, .start = {0, 0, 0, 6, 3, 24},
     .fileTime = {0, 0, 8, 7, 3, 24}, .comment = "Damaged transfer", .secondChannelCount = 200},
    {.locationId = "EST0003", .kind = 'U', .set = 1, .channels = {{"Suction pressure", 0}},
     .intervalMs = 100, .samples = 600, .sampleType = 4, .start = {0, 30, 10, 4, 3, 24},
     .fileTime = {0, 35, 10, 4, 3, 24}, .comment = "Surge test"},
};
// clang-format on

// One record of a file being built: its tag, id and payload.
struct PendingRecord {
    uint8_t tag;
    uint8_t id;
    std::vector<uint8_t> payload;
};

// Descriptors point at the pending records' payloads and each is chained to the next by its next
// field, so the whole list goes in one WriteRecordList call; a result other than 1 is reported as
// failure.
bool WriteRecords(const CString& path, std::vector<PendingRecord>& records, std::string& error) {
    std::vector<RecordDescriptor> items(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        items[i] = RecordDescriptor{records[i].tag, records[i].id, records[i].payload.data(), 1,
                                    static_cast<int32_t>(records[i].payload.size())};
        if (i + 1 < records.size()) items[i].next = &items[i + 1];
    }
    if (CRecordFile::WriteRecordList(path, items.data(), false) != 1) {
        error = std::string("cannot write ") + path.GetString();
        return false;
    }
    return true;
}

std::vector<uint8_t> TimeBytes(const LoggerTime& time) {
    std::vector<uint8_t> bytes(LoggerTime::kSize);
    time.WriteTo(bytes.data(), 0);
    return bytes;
}

// The text goes into a zero-filled field of exactly width bytes, such as the 41-byte comment.
std::vector<uint8_t> TextBytes(const char* text, size_t width) {
    std::vector<uint8_t> bytes(width);
    image::PutText(bytes.data(), 0, width, text);
    return bytes;
}

// Stores value with image::Put in a buffer of exactly sizeof(T) bytes, e.g. 4 for the int32_t
// count.
template <typename T>
std::vector<uint8_t> ValueBytes(T value) {
    std::vector<uint8_t> bytes(sizeof(T));
    image::Put<T>(bytes.data(), 0, value);
    return bytes;
}

std::vector<PendingRecord> HeaderRecords(const SampleDataSet& set, const SampleChannel& channel, int number) {
    // Only channel 2 of a set with secondChannelCount set gets its own count: the damaged-transfer
    // set heads channel 2 with 200 while 288 samples are written. Every part's header carries the
    // set's total, not the part's share.
    const int32_t count = number == 2 && set.secondChannelCount ? set.secondChannelCount : set.samples;
    std::vector<PendingRecord> records;
    // A setup record appears only when setupId is not 0, as setupSize zero bytes, so STH0001 gets
    // a 184-byte record with id 3.
    if (set.setupId != 0) records.push_back({kDataSetupTag, set.setupId, std::vector<uint8_t>(set.setupSize, 0)});
    records.push_back({'B', 0, TimeBytes(set.start)});
    records.push_back({4, 0, TextBytes(set.comment, 41)});
    records.push_back({'A', 1, TimeBytes(set.fileTime)});
    records.push_back({'A', 16, TimeBytes(set.fileTime)});
    // Whole-second intervals are split into seconds, minutes and hours, one byte each: 900 gives
    // 0, 15, 0 and 3600 gives 0, 0, 1. A zero intervalSeconds stores intervalMs as a 16-bit value
    // under id 32 instead, 100 for the surge test.
    if (set.intervalSeconds > 0) {
        const int s = set.intervalSeconds;
        records.push_back(
            {'A',
             31,
             {static_cast<uint8_t>(s % 60), static_cast<uint8_t>(s / 60 % 60), static_cast<uint8_t>(s / 3600)}});
    } else {
        records.push_back({'A', 32, ValueBytes<uint16_t>(static_cast<uint16_t>(set.intervalMs))});
    }
    records.push_back({'A', 0, ValueBytes<int32_t>(count)});
    records.push_back({'A', 64, {set.sampleType}});
    records.push_back({'A', 199, {0}});

    std::vector<uint8_t> settings(ChannelSettings::kSize, 0);
    ChannelSettings block(settings.data());
    SetChannelType(block, channel.type);
    // The name goes to a different offset of the settings block depending on the channel type:
    // kText1 for type 1, kText34 for types 3 and 4, and kText for the rest, so "Inlet flow" of
    // type 2 lands at kText.
    const size_t textAt = channel.type == 1                          ? ChannelSettings::kText1
                          : (channel.type == 3 || channel.type == 4) ? ChannelSettings::kText34
                                                                     : ChannelSettings::kText;
    image::PutText(settings.data(), textAt, ChannelSettings::kTextWidth, channel.name);
    records.push_back({'C', 1, settings});

    std::vector<uint8_t> entry(LocationRecord::kChannelTypeSize, 0);
    image::PutText(entry.data(), 0, LocationRecord::kChannelTypeTextWidth, channel.name);
    // The channel entry is class 1 for the first channel and 2 for the second.
    image::Put<uint16_t>(entry.data(), LocationRecord::kChannelClass, static_cast<uint16_t>(number == 1 ? 1 : 2));
    records.push_back({6, 128, entry});
    return records;
}

// A smooth daily curve, different for each channel.
double SampleValue(int index, int samples, int channel) {
    // The phase runs once round the circle over all samples of the set, not of the part, so a
    // three-part set stays one continuous curve. The value stays within about -0.1 to 1.1, and
    // channel 1's main wave is shifted by one radian against channel 0's.
    const double phase = 2.0 * kPi * index / (samples > 1 ? samples : 1);
    return std::sin(phase + channel) * 0.5 + 0.5 + 0.1 * std::sin(7.0 * phase);
}

// The data records of samples first to first + count - 1 of a channel.
std::vector<PendingRecord> SampleRecords(const SampleDataSet& set, int channel, int first, int count) {
    const size_t width = static_cast<size_t>(SampleWidth(set.sampleType));
    std::vector<uint8_t> data(width * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double value = SampleValue(first + i, set.samples, channel);
        const size_t at = width * static_cast<size_t>(i);
        switch (set.sampleType) {
        // With value between -0.1 and 1.1, type 33 stores about 1.7 to 5.3, type 5 about 14000 to
        // 86000, and the rest about 240 to 2160.
        case 33: image::Put<float>(data.data(), at, static_cast<float>(2.0 + 3.0 * value)); break;
        case 5: image::Put<int32_t>(data.data(), at, static_cast<int32_t>(20000 + 60000 * value)); break;
        default: image::Put<int16_t>(data.data(), at, static_cast<int16_t>(400 + 1600 * value)); break;
        }
    }
    std::vector<PendingRecord> records;
    // Payloads are cut into 64000-byte pieces, so 150000 bytes become records of 64000, 64000 and
    // 22000; no samples gives no data records.
    for (size_t at = 0; at < data.size(); at += kDataRecordPayload) {
        const size_t size = std::min(kDataRecordPayload, data.size() - at);
        records.push_back(
            {kDataTag, set.sampleType, std::vector<uint8_t>(data.begin() + at, data.begin() + at + size)});
    }
    return records;
}

bool WriteDataSet(const SampleDataSet& set, std::string& error) {
    CString folder;
    // Fails with a message when no folder path is found for the location.
    if (!DataLocationFolderPath(nullptr, nullptr, set.locationId, folder)) {
        error = std::string("no folder for the location ") + set.locationId;
        return false;
    }
    for (int c = 0; c < 2; ++c) {
        const SampleChannel& channel = set.channels[c];
        // A null name marks the unused second slot of a one-channel set.
        if (!channel.name) continue;
        const int number = c + 1;
        // Each part has its header and its share of the samples.
        for (int part = 1; part <= set.parts; ++part) {
            // Integer division spreads the samples over the parts: 90000 samples in 3 parts give
            // ranges 0 to 30000, 30000 to 60000 and 60000 to 90000, and with 1 part the range is
            // the whole set.
            const int first = set.samples * (part - 1) / set.parts;
            const int next = set.samples * part / set.parts;
            std::vector<PendingRecord> header = HeaderRecords(set, channel, number);
            std::vector<PendingRecord> samples = SampleRecords(set, c, first, next - first);
            if (!WriteRecords(DataFileName(folder, set.kind, set.set, part, number, kHeaderFileLetter), header,
                              error) ||
                !WriteRecords(DataFileName(folder, set.kind, set.set, part, number, kSampleFileLetter), samples,
                              error)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool WriteSampleDataSets(std::string& error) {
    // Stops at the first set that fails, keeping its error.
    for (const SampleDataSet& set : kDataSets) {
        if (!WriteDataSet(set, error)) return false;
    }
    return true;
}
