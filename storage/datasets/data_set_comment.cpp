/*
 * Writes a data set's comment record into each of its header files; the fixed-size record is built
 * once and reused for every file.
 */
#include "storage/datasets/data_set_comment.h"

#include "storage/datasets/data_set_files.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_file.h"

namespace {
constexpr uint8_t kCommentTag = 4;
constexpr uint8_t kCommentId = 0;
}  // namespace

bool WriteDataSetComment(const char* locationFolder, const char* setId, const char* comment, CString* firstFailed) {
    if (firstFailed) firstFailed->Empty();
    uint8_t record[kDataSetCommentSize] = {};
    // A null comment writes an empty text, and the zero-initialized array keeps every byte after
    // the text zero.
    image::PutText(record, 0, kDataSetCommentSize, comment ? comment : "");
    const std::vector<CString> headers = ListDataSetFiles(locationFolder, setId, DataSetFileScope::kHeaderFiles);
    // Starts false when the set has no header, so writing nothing counts as failure. firstFailed
    // is set only while allWritten is still true, which keeps the first refused path.
    bool allWritten = !headers.empty();
    for (const CString& name : headers) {
        RecordDescriptor item{kCommentTag, kCommentId, record, 1, static_cast<int32_t>(kDataSetCommentSize)};
        const CString path = CString(locationFolder) + "\\" + name;
        if (CRecordFile::WriteRecordList(path, &item, true)) continue;
        if (allWritten && firstFailed) *firstFailed = path;
        allWritten = false;
    }
    return allWritten;
}
