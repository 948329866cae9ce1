// Test-side builder of data-set files, written from the format alone: header files of one
// channel (time, count, interval, comment and setup records, each optional) and sample files
// of data records, in a location folder of the test's temporary folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/loggerdata/local_seconds.h"
#include "tests/storage/recdb/record_file_builder.h"
#include "testing/temp_folder.h"

namespace datasettest {

using recordfile::Le16;
using recordfile::Le32;
using recordfile::Record;

// Local-clock seconds of a date and time.
inline LocalSeconds At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return MakeDayTime(year, month, day) + TimeOfDaySeconds(hour, minute, second);
}

struct Time {
    int second = 0, minute = 0, hour = 0, day = 1, month = 1, year = 24;
};

inline std::string TimeBytes(const Time& t) {
    return std::string{static_cast<char>(t.second), static_cast<char>(t.minute), static_cast<char>(t.hour),
                       static_cast<char>(t.day),    static_cast<char>(t.month),  static_cast<char>(t.year)};
}

// One channel's header, record by record; an empty optional leaves the record out.
struct Header {
    std::optional<Time> start = Time{0, 0, 0, 1, 3, 24};
    std::optional<std::string> comment = std::string("Test set");  // padded to 41 bytes
    std::optional<std::string> rawComment;                         // the payload as it is
    std::optional<Time> fileTime = Time{0, 0, 6, 2, 3, 24};
    std::optional<int> intervalSeconds = 300;  // record ('A',31): second, minute, hour
    std::optional<uint16_t> interval16;        // record ('A',32)
    std::optional<Time> time16;                // record ('A',16)
    std::optional<int32_t> count = 288;        // record ('A',0)
    std::optional<uint8_t> sampleType;         // record ('A',64)
    std::optional<uint8_t> outputType;         // record ('A',199)
    std::optional<std::string> settings;       // record ('C',1), 90 bytes
    std::optional<std::string> channelEntry;   // record (6,128), 32 bytes
    std::optional<Time> startBefore;           // record ('B',1)
    std::optional<Time> timeA2;
    std::optional<Time> timeA21;
    std::optional<std::string> setup49;  // record (1,49), 224 bytes
};

inline std::string HeaderFile(const Header& h) {
    std::vector<std::string> records;
    if (h.setup49) records.push_back(Record(1, 49, *h.setup49));
    if (h.start) records.push_back(Record('B', 0, TimeBytes(*h.start)));
    if (h.rawComment) {
        records.push_back(Record(4, 0, *h.rawComment));
    } else if (h.comment) {
        std::string c = *h.comment;
        c.resize(41, '\0');
        records.push_back(Record(4, 0, c));
    }
    if (h.fileTime) records.push_back(Record('A', 1, TimeBytes(*h.fileTime)));
    if (h.intervalSeconds) {
        const int s = *h.intervalSeconds;
        records.push_back(Record(
            'A', 31,
            std::string{static_cast<char>(s % 60), static_cast<char>(s / 60 % 60), static_cast<char>(s / 3600)}));
    }
    if (h.interval16) records.push_back(Record('A', 32, Le16(*h.interval16)));
    if (h.time16) records.push_back(Record('A', 16, TimeBytes(*h.time16)));
    if (h.count) records.push_back(Record('A', 0, Le32(static_cast<uint32_t>(*h.count))));
    if (h.sampleType) records.push_back(Record('A', 64, std::string(1, static_cast<char>(*h.sampleType))));
    if (h.outputType) records.push_back(Record('A', 199, std::string(1, static_cast<char>(*h.outputType))));
    if (h.settings) records.push_back(Record('C', 1, *h.settings));
    if (h.channelEntry) records.push_back(Record(6, 128, *h.channelEntry));
    if (h.startBefore) records.push_back(Record('B', 1, TimeBytes(*h.startBefore)));
    if (h.timeA2) records.push_back(Record('A', 2, TimeBytes(*h.timeA2)));
    if (h.timeA21) records.push_back(Record('A', 21, TimeBytes(*h.timeA21)));
    std::string file = recordfile::File();
    for (const std::string& r : records) file += r;
    recordfile::FixTrailer(file);
    return file;
}

// A sample file holding `samples` samples of a sample type of `width` bytes, in one data record.
inline std::string SampleFile(uint8_t sampleType, int samples, int width) {
    return recordfile::File({Record(0x22, sampleType, std::string(static_cast<size_t>(samples * width), '\x11'))});
}

// The 224-byte setup record (1, 49) asking for the start to be aligned with the figures.
inline std::string AlignedSetup(uint16_t k, uint16_t f, uint16_t l, uint16_t a) {
    std::string s(224, '\0');
    s[56] = 'S';
    s.replace(60, 2, Le16(k));
    s.replace(62, 2, Le16(f));
    s.replace(64, 2, Le16(l));
    s.replace(66, 2, Le16(a));
    return s;
}

}  // namespace datasettest
