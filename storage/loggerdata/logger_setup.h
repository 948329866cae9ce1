// The logger's communication setup as the library reads it: LoggerSetupRecord, filled from a
// location's setup file "R<ID>.rdo" (records of tag 'P') over its defaults, and
// DataFileSetupRecord, the setup records a data set's header file carries, with the logger type
// that wrote them. The library reads both and writes neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "classlib/cstring.h"
#include "storage/locations/location_record.h"

class LoggerSetupRecord : public RecordImage<DORVANE_LOGGER_SETUP_SIZE> {
public:
    static constexpr size_t kHead = 0;  // 9 bytes, byte 0 a flag
    static constexpr size_t kHeadSize = 9;
    static constexpr size_t kBlock9 = 9;  // 50 bytes
    static constexpr size_t kBlock9Size = 50;
    static constexpr size_t kDialNumbers = 59;  // 4 x char[29]
    static constexpr size_t kDialNumberWidth = 29;
    static constexpr int kDialNumberCount = 4;
    static constexpr size_t kChannelTable = 175;  // 24 x 3 bytes: a, channel number, c (0-4)
    static constexpr size_t kChannelEntrySize = 3;
    static constexpr int kChannelEntries = 24;
    static constexpr size_t kPowerWindow0 = 247;  // 6 bytes
    static constexpr size_t kPowerWindows = 253;  // 96 x 6 bytes
    static constexpr size_t kPowerWindowSize = 6;
    static constexpr int kPowerWindowCount = 96;
    static constexpr size_t kSettings829 = 829;  // 3 bytes, not stored in the file
    static constexpr size_t kBlock832 = 832;     // 324 bytes
    static constexpr size_t kBlock832Size = 324;
    static constexpr size_t kBlock1156 = 1156;  // 720 bytes
    static constexpr size_t kBlock1156Size = 720;

    // Dial number i (0-3); empty for any other i.
    CString DialNumber(int i) const {
        if (i < 0 || i >= kDialNumberCount) return CString();
        return Text(kDialNumbers + kDialNumberWidth * static_cast<size_t>(i), kDialNumberWidth);
    }
    // Power window 0-96 (0 is the one at 247): enabled, -, start minute, start hour, end
    // minute, end hour.
    static constexpr size_t PowerWindowOffset(int i) {
        return i == 0 ? kPowerWindow0 : kPowerWindows + kPowerWindowSize * static_cast<size_t>(i - 1);
    }
};

// The setup file's records, all of tag 'P'.
inline constexpr uint8_t kSetupTag = 80;
inline constexpr uint8_t kSetupDialStrings = 1;   // 4 x 32 bytes
inline constexpr uint8_t kSetupChannelTable = 2;  // 24 x 4 bytes
inline constexpr uint8_t kSetupPowerWindow0 = 3;  // 6 bytes
inline constexpr uint8_t kSetupPowerWindows = 4;  // 576 bytes
inline constexpr uint8_t kSetupBlock832 = 5;      // 324 bytes
inline constexpr uint8_t kSetupBlock1156 = 6;     // 720 bytes
inline constexpr uint8_t kSetupBlock9 = 254;      // 50 bytes
inline constexpr uint8_t kSetupHead = 255;        // 9 bytes
inline constexpr size_t kDialStringSize = 32;
inline constexpr size_t kDialCommandLength = 3;  // "ATD"
inline constexpr size_t kChannelTableEntrySize = 4;

// The defaults: head flag 1, channel entry j = {0, j + 1, 4}, every power window
// {0, 0, 0, 0, 0, 1}, the bytes 829-831, 912, 913 and 1604 255, 1602 and 1603 1.
void DefaultLoggerSetup(LoggerSetupRecord& setup);
// The setup file of a location: "R<ID>.rdo" in its folder under the data folder.
CString LoggerSetupFilePath(const char* id);
// The defaults overlaid by the records of a setup file; a missing or damaged file leaves the
// defaults.
void ReadLoggerSetupFile(LoggerSetupRecord& setup, const char* path);
// The same over the file's bytes (setup_records.cpp: pure, no file access).
void ReadLoggerSetupImage(LoggerSetupRecord& setup, std::span<const uint8_t> file);
// ReadLoggerSetupFile of the location's setup file.
void ReadLoggerSetup(LoggerSetupRecord& setup, const char* id);

// The setup records of one data set's header file (tag 1), each copied to its place.
class DataFileSetupRecord : public RecordImage<7926> {};

inline constexpr uint8_t kDataSetupTag = 1;

// Clears the image and reads the header's setup records into it. The logger type is the id of
// the main setup record (by a fixed priority); with 76 or 74 the count is the number of bytes
// read of record 77 or 75, else 0. True when a setup record was found, except that a record 63
// of exactly 26 bytes reports type 63 and false.
bool ReadDataFileSetup(const char* path, DataFileSetupRecord& image, uint8_t& type, int& count);
// The same over the header file's bytes (setup_records.cpp: pure, no file access).
bool ReadDataFileSetupImage(std::span<const uint8_t> file, DataFileSetupRecord& image, uint8_t& type, int& count);
