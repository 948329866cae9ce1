/*
 * Decides which channels need a point-definition file and writes those files. PointStatuses
 * compares the channel lists of a record before and after a change; the caller names each file
 * with PointFileName and writes it with WritePointFile. WritePointFile builds the whole text in
 * memory, reading the logger setup for windowed types, and only then hands it to ReplaceFileWhole.
 * Texts from the record and the setup go through PointFileField so they cannot break the quoted
 * format.
 */
#include "storage/locations/point_file.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "classlib/cfile_exception.h"
#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/loggerdata/local_seconds.h"
#include "storage/loggerdata/logger_setup.h"

namespace {

constexpr int kIdWidth = LocationRecord::kIdLength;
constexpr size_t kPointFilesOn = 11601;  // record byte: 1 when the location has point files
// Written as "Interval:15" with "IntervalType:min".
constexpr long kIntervalMinutes = 15;    // the fixed interval of 900 seconds
// The logger types whose host polling depends on their power windows.
constexpr uint8_t kWindowedTypes[] = {10, 12, 50, 51, 60, 62, 65, 82};
// The channel kinds that the host polls.
constexpr uint8_t kPolledKinds[] = {0, 2, 5};
constexpr int kPowerWindowTotal = LoggerSetupRecord::kPowerWindowCount + 1;

template <size_t N>
bool Contains(const uint8_t (&set)[N], uint8_t value) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

// Marks every channel number listed in a record whose point files are on.
template <typename Mark>
void ForListedChannels(const LocationRecord& record, Mark mark) {
    // A record whose point-file byte is not exactly 1 lists no channels.
    if (record.Byte(kPointFilesOn) != 1) return;
    for (int slot = 0; slot < LocationRecord::kChannels; ++slot) {
        // Each of the 16 slots holds a channel number; 0 and values above 16 are skipped, and a
        // channel listed twice is marked once.
        const int channel = record.Byte(LocationRecord::kPointDefinitionBytes + static_cast<size_t>(slot));
        if (channel >= 1 && channel <= LocationRecord::kChannels) mark(channel - 1);
    }
}

}  // namespace

std::array<char, LocationRecord::kChannels> PointStatuses(const LocationRecord& current,
                                                          const LocationRecord* previous) {
    std::array<char, LocationRecord::kChannels> status{};
    status.fill(kNoPointStatus);
    if (previous) ForListedChannels(*previous, [&](int i) { status[i] = kPointDeleted; });
    // The previous record marks 'D' first, then the current one turns 'D' into 'U' or marks 'N':
    // previous 3 and 5, current 5 and 7 give channel 3 'D', 5 'U', 7 'N'.
    ForListedChannels(current, [&](int i) { status[i] = status[i] != kNoPointStatus ? kPointUpdated : kPointNew; });
    return status;
}

CString PointFileName(const char* id, int channel, int64_t utcSeconds, bool zeroFill) {
    CString filled(id);
    // An ID of seven characters or more is kept whole; "123" becomes "0000123" with zeroFill and
    // "____123" without.
    if (filled.GetLength() < kIdWidth) {
        filled = CString(zeroFill ? '0' : '_', kIdWidth - filled.GetLength()) + filled;
    }
    CivilTime utc;
    BreakDown(utcSeconds, utc);
    CString name;
    name.Format("ZT%s-AI%d-%04d%02d%02d-%02d%02d%02d.SLI", filled.GetString(), channel, utc.year, utc.month, utc.day,
                utc.hour, utc.minute, utc.second);
    return name;
}

CString PointFileField(const char* text) {
    std::string safe;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Bytes 0x80 and above pass unchanged.
        if (c < 0x20 || c == 0x7F) continue;
        if (c == '"') safe += '"';
        safe += static_cast<char>(c);
    }
    return CString(std::move(safe));
}

CString PowerWindowList(const LoggerSetupRecord& setup) {
    CString list;
    for (int i = 0; i < kPowerWindowTotal; ++i) {
        const size_t at = LoggerSetupRecord::PowerWindowOffset(i);
        // A window whose first byte is 0 is unset and skipped.
        if (setup.Byte(at) == 0) continue;
        if (!list.IsEmpty()) list += ",";
        // Bytes 3 and 2 are the start's hour and minute, 5 and 4 the end's: bytes 1,0,30,8,0,17
        // list "08:30-17:00".
        list.AppendFormat("%02d:%02d-%02d:%02d", setup.Byte(at + 3), setup.Byte(at + 2), setup.Byte(at + 5),
                          setup.Byte(at + 4));
    }
    return list;
}

int WritePointFile(const char* path, char status, int64_t utcSeconds, const char* siteName, const char* deviceNumber,
                   bool flow, int pointNumber, const char* pointDescription, const LocationRecord& record) {
    std::string text;
    auto put = [&text](const CString& line) { text += line.GetString(); };
    try {
        // The setup file is read inside the guard: its faults end the file like a write's.
        const uint8_t type = record.LoggerType();
        const bool windowed = Contains(kWindowedTypes, type);
        CString windows;
        if (windowed) {
            LoggerSetupRecord setup;
            ReadLoggerSetup(setup, deviceNumber);
            windows = PowerWindowList(setup);
        }
        // HostPoll is Yes only for a polled channel kind, and for a windowed type only when at
        // least one power window is set.
        const bool hostPoll = Contains(kPolledKinds, record.ChannelKind()) && (!windowed || !windows.IsEmpty());
        CivilTime utc;
        BreakDown(utcSeconds, utc);
        CString line;
        // Lines end in an explicit CR LF because the text is written out as raw bytes.
        line.Format("\"text\",\"SignalStatus:%c\"\r\n", status);
        put(line);
        put("\"text\",\"DeviceType:ZT\"\r\n");
        line.Format("\"text\",\"SiteName:%s\"\r\n", PointFileField(siteName).GetString());
        put(line);
        line.Format("\"text\",\"DeviceNumber:%s\"\r\n", PointFileField(deviceNumber).GetString());
        put(line);
        if (!windows.IsEmpty()) put("\"text\",\"PowerWindow:" + windows + "\"\r\n");
        put(hostPoll ? "\"bool\",\"HostPoll:Yes\"\r\n" : "\"bool\",\"HostPoll:No\"\r\n");
        put("\"text\",\"PointType:AI\"\r\n");
        line.Format("\"text\",\"PointNumber:%d\"\r\n", pointNumber);
        put(line);
        line.Format("\"text\",\"PointDescription:%s\"\r\n", PointFileField(pointDescription).GetString());
        put(line);
        put(flow ? "\"text\",\"Units:l/s\"\r\n" : "\"text\",\"Units:m\"\r\n");
        // StartTime is day/month/two-digit year, then hours:minutes.seconds, all in UTC.
        line.Format(
            "\"time\",\"StartTime:%02d/%02d/%02d,%02d:%02d.%02d\",\"text\",\"IntervalType:min\","
            "\"int\",\"Interval:%ld\"\r\n",
            utc.day, utc.month, utc.year % 100, utc.hour, utc.minute, utc.second, kIntervalMinutes);
        put(line);
    } catch (const CFileException&) {
        // Nothing has reached the disk yet, so the failure leaves no file behind.
        return 0;
    }
    // The other system reads every "*.SLI" of the folder: the file gets its name only when it
    // is whole on the disk.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return ReplaceFileWhole(path, StagedPathOf(path), std::span<const uint8_t>(bytes, text.size())) ? 1 : 0;
}
