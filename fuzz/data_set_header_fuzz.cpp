// Data-set headers from their bytes: header files join a list of sets by their names, each
// channel's header image is read into its entry (with or without the check switch, with the
// sample files holding a given number of bytes), then the damage check, the earliest start and
// the latest end of every set, on the images as they are and with their trailers put right.
//
// Input (fuzz_input.h parts): a control part (byte 0: bit 0 the check switch; bytes 1-8: the
// bytes of the sample files, little-endian), then pairs of parts: a header name and its file.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "storage/datasets/data_set_check.h"
#include "storage/datasets/data_set_header_image.h"
#include "storage/loggerdata/local_seconds.h"

namespace {

constexpr size_t kMostHeaders = 20;
// The longest interval a header can state: ('A',31) of 255 hours, 255 minutes, 255 seconds.
constexpr int32_t kLongestInterval = 255 * 3600 + 255 * 60 + 255;

struct Control {
    DataSetReadOptions options;
    int64_t sampleBytes = 0;
};

Control ReadControl(std::span<const uint8_t> part) {
    Control control;
    if (!part.empty()) control.options.countSamplesFromData = (part[0] & 1) != 0;
    uint64_t bytes = 0;
    if (part.size() >= 9) std::memcpy(&bytes, part.data() + 1, 8);
    // A byte total is never negative.
    control.sampleBytes = static_cast<int64_t>(bytes & static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    return control;
}

void CheckEntry(DataSetEntry& entry, const DataSetReadOptions& options) {
    if (entry.comment.GetLength() > static_cast<int>(DataSetEntry::kCommentWidth) - 1) __builtin_trap();
    const char kind = entry.Kind();
    if (entry.milliseconds && kind != 'M' && kind != 'U') __builtin_trap();
    const int icon = entry.icon;
    if (icon != data_set_icon::kNone && icon != data_set_icon::kSeconds && icon != data_set_icon::kEvents &&
        icon != data_set_icon::kMilliseconds) {
        __builtin_trap();
    }
    for (int c = 1; c < DataSetEntry::kChannelSlots; ++c) {
        const size_t s = DataSetEntry::Slot(c);
        if (!entry.present[s]) continue;
        if (entry.interval[s] < -1 || entry.interval[s] > kLongestInterval) __builtin_trap();
        const bool read = entry.interval[s] != -1 || entry.headerCount[s] != -1 || entry.sampleCount[s] != -1;
        if (read && options.countSamplesFromData && entry.sampleCount[s] < 0) __builtin_trap();
        if (!options.countSamplesFromData && entry.sampleCount[s] != entry.headerCount[s]) __builtin_trap();
    }

    const bool damaged = CheckDataSetEntry(entry);
    if (damaged != (entry.icon != icon)) {
        // Only the damaged forms 113-115 stay as they are; none is given before the check.
        __builtin_trap();
    }
    if (!damaged) {
        for (int c = 1; c <= DataSetEntry::kCheckedChannels; ++c) {
            const size_t s = DataSetEntry::Slot(c);
            if (!entry.present[s]) continue;
            const LocalSeconds drift = entry.start[s] - entry.storedStart[s];
            if (entry.interval[s] < 1 || entry.sampleCount[s] != entry.headerCount[s] || drift > entry.interval[s] ||
                -drift > entry.interval[s]) {
                __builtin_trap();
            }
        }
    }

    // The dates a label shows: broken down, or refused when they cannot be.
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    for (const LocalSeconds value : {entry.fileTime, entry.EarliestStart(), entry.LatestEnd()}) {
        SplitDate(value, day, month, year);
        SplitTime(value, hour, minute, second);
    }
}

void ReadSets(const std::vector<std::span<const uint8_t>>& parts, bool rightTrailers) {
    if (parts.empty()) return;
    const Control control = ReadControl(parts[0]);
    const SampleBytesOf sampleBytes = [&control](uint8_t) { return control.sampleBytes; };
    DataSetList list;
    for (size_t i = 1; i + 1 < parts.size(); i += 2) {
        const std::string name(parts[i].begin(), parts[i].end());
        int channel = 0;
        DataSetEntry* entry = JoinDataSetList(list, name.c_str(), channel);
        if (!entry) continue;
        if (std::strncmp(entry->headerName, name.c_str(), 5) != 0 || !entry->IsPresent(channel)) __builtin_trap();
        if (rightTrailers) {
            const std::vector<uint8_t> fixed = fuzz::WithRightTrailer(parts[i + 1]);
            ReadDataSetHeaderImage(*entry, channel, fixed, control.options, sampleBytes);
        } else {
            ReadDataSetHeaderImage(*entry, channel, parts[i + 1], control.options, sampleBytes);
        }
    }
    for (const std::unique_ptr<DataSetEntry>& entry : list) CheckEntry(*entry, control.options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::span<const uint8_t>> parts = fuzz::SplitParts(data, size, 1 + 2 * kMostHeaders);
    ReadSets(parts, false);
    ReadSets(parts, true);
    return 0;
}
