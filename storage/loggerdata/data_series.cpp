/*
 * Sums the data bytes of one sample id over a channel's series of part files. NextSeriesPart steps
 * a name from part 001 to 002 and on. TotalDataBytes opens each part and lets DataBytesIn walk its
 * records, counting both stored data and the bytes that gap records stand for.
 */
#include "storage/loggerdata/data_series.h"

#include "storage/files/folder_names.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_cursor.h"
#include "storage/recdb/record_file.h"

namespace {

constexpr int kPartFromEnd = 7;
constexpr int kPartDigits = 3;
constexpr int kLastPart = 999;

// The data bytes of the id that one open part holds or stands for.
int64_t DataBytesIn(CFile& file, uint8_t id) {
    int64_t total = 0;
    RecordCursor cursor(file, CRecordFile::kHeaderRecordOffset);
    RecordHead head;
    while (cursor.Next(head)) {
        if (head.tag != kDataRecordTag) continue;
        // A gap record is recognised by its id and its length together. Its payload names the id
        // it stands for and how many bytes were left out.
        if (head.id == kGapRecordId && head.length == kGapRecordLength) {
            uint8_t gap[kGapRecordLength - RecordHead::kSize];
            file.Seek(static_cast<int64_t>(head.PayloadPosition()), CFile::begin);
            if (file.Read(gap, sizeof gap) == sizeof gap && image::Get<uint8_t>(gap, kGapDataId) == id) {
                total += image::Get<uint32_t>(gap, kGapByteCount);
            }
        } else if (head.id == id) {
            total += head.PayloadLength();
        }
    }
    return total;
}

}  // namespace

bool NextSeriesPart(CString& name) {
    // For example, "A0012001.03D" has length 12, so the digits start at index 5 and "001" becomes
    // "002".
    const int first = name.GetLength() - kPartFromEnd;
    if (first < 0) return false;
    int part = 0;
    for (int i = first; i < first + kPartDigits; ++i) {
        const char ch = name[i];
        if (ch < '0' || ch > '9') return false;
        part = part * 10 + (ch - '0');
    }
    // Part 999 is the last, and returning false ends the caller's walk.
    if (part >= kLastPart) return false;
    CString digits;
    digits.Format("%03d", part + 1);
    for (int i = 0; i < kPartDigits; ++i) name.SetAt(first + i, digits[i]);
    return true;
}

int TotalDataBytes(const char* firstPart, uint8_t id, int64_t& total, const FolderNames* known) {
    total = 0;
    bool opened = false;
    CString part(firstPart);
    do {
        // A part missing from the listing ends the walk without any attempt to open it.
        if (known && !known->ContainsFileOf(part)) break;
        CRetryFile file;
        if (!file.OpenWithRetries(part, CRecordFile::kOpenRead)) break;
        opened = true;
        total += DataBytesIn(file, id);
    } while (NextSeriesPart(part));
    // The result is -1 only when not even the first part opened. Parts 001 and 002 holding 100 and
    // 50 bytes, with 003 missing, give a total of 150 and a result of 1.
    if (!opened) return -1;
    return total > 0 ? 1 : 0;
}
