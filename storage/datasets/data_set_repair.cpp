/*
 * For each channel of a valid set ID, this code finds the channel's part-001 header and sums the
 * data bytes of the channel's sample type in its sample file. It turns that total into a sample
 * count and encodes the count and the start into fixed byte buffers. Both go into the header as a
 * linked pair of records in one write, then are read back and compared. A header that passes
 * counts as written; any other is listed as failed.
 */
#include "storage/datasets/data_set_repair.h"

#include <cstring>

#include "storage/datasets/data_set_files.h"
#include "storage/files/file_helpers.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/loggerdata/data_series.h"
#include "storage/loggerdata/logger_time.h"
#include "storage/loggerdata/logger_time_helper.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"

namespace {

// Write and ReadsBack must use the same tag and id pairs, or the read-back would compare different
// records.
constexpr uint8_t kCountTag = 'A';
constexpr uint8_t kCountId = 0;
constexpr uint8_t kStartTag = 'B';
constexpr uint8_t kStartId = 0;

// These are the byte images of the two payloads, zero-filled so that unread bytes compare as
// zeros.
struct HeaderFix {
    uint8_t count[4] = {};
    uint8_t start[LoggerTime::kSize] = {};
};

bool Write(const CString& header, HeaderFix& fix) {
    // The count descriptor heads the list and links to the start descriptor, so one call writes
    // both; only a return of 1 counts as done.
    RecordDescriptor start{kStartTag, kStartId, fix.start, 1, static_cast<int32_t>(sizeof fix.start)};
    RecordDescriptor count{kCountTag, kCountId, fix.count, 1, static_cast<int32_t>(sizeof fix.count), 0, &start};
    return CRecordFile::WriteRecordList(header, &count, true) == 1;
}

// The two records as the header now holds them equal what was written.
bool ReadsBack(const CString& header, const HeaderFix& fix) {
    // The records are read into a separate buffer so that the comparison is against what the
    // header holds, not against fix itself.
    HeaderFix read;
    RecordDescriptor start{kStartTag, kStartId, read.start, 1, static_cast<int32_t>(sizeof read.start)};
    RecordDescriptor count{kCountTag, kCountId, read.count, 1, static_cast<int32_t>(sizeof read.count), 0, &start};
    if (CRecordFile::ReadRecordList(header, &count) != 0) return false;
    return count.bytesRead == static_cast<int32_t>(sizeof read.count) &&
           start.bytesRead == static_cast<int32_t>(sizeof read.start) &&
           std::memcmp(read.count, fix.count, sizeof read.count) == 0 &&
           std::memcmp(read.start, fix.start, sizeof read.start) == 0;
}

}  // namespace

CString FirstPartPath(const char* folderWithBackslash, const char* setId, int channel, char letter) {
    CString path;
    // A null folder or set ID becomes empty text; for example folder "C:\D\", set "S1", channel 7
    // and letter 'H' give "C:\D\S1001.07H".
    path.Format("%s%s001.%02d%c", folderWithBackslash ? folderWithBackslash : "", setId ? setId : "", channel, letter);
    return path;
}

DataSetRepairResult RepairDataSetHeaders(const char* folderWithBackslash, const char* setId,
                                         const std::vector<ChannelRepair>& channels) {
    DataSetRepairResult result;
    if (!IsDataSetId(setId)) return result;
    for (const ChannelRepair& channel : channels) {
        // Only 1–99 fits the two-digit extension that %02d gives.
        if (channel.channel < 1 || channel.channel > 99) continue;
        const CString header = FirstPartPath(folderWithBackslash, setId, channel.channel, kHeaderFileLetter);
        if (!FileExists(header)) continue;
        int64_t total = 0;
        TotalDataBytes(FirstPartPath(folderWithBackslash, setId, channel.channel, kSampleFileLetter),
                       channel.sampleType, total);
        // Only total decides here; if it stays at 0 or is negative, the channel is skipped.
        if (total <= 0) continue;
        HeaderFix fix;
        // For example, 1000 bytes of a 2-byte type give 500; a count above INT32_MAX is clamped to
        // fit the 4-byte record.
        const int64_t samples = total / SampleWidth(channel.sampleType);
        image::Put<int32_t>(fix.count, 0, samples > INT32_MAX ? INT32_MAX : static_cast<int32_t>(samples));
        CLoggerTimeHelper::ToLoggerTime(channel.start).WriteTo(fix.start, 0);
        // The read-back runs only after a successful write; either step failing lists the header
        // as failed.
        if (Write(header, fix) && ReadsBack(header, fix)) {
            ++result.written;
        } else {
            result.failed.push_back(header);
        }
    }
    return result;
}
