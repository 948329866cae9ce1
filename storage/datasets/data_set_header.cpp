#include "storage/datasets/data_set_header.h"

#include <optional>
#include <vector>

#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/loggerdata/data_series.h"
#include "storage/recdb/record_image.h"
#include "storage/recdb/record_write_check.h"

namespace {

// The bytes of samples of a type in the sample files of a header (its path with the last
// letter D, and the parts that follow it), among the known sample files when there are any.
int64_t SampleBytesBeside(const CString& headerPath, uint8_t sampleType, const FolderNames* known) {
    CString samplePath = headerPath;
    samplePath.SetAt(samplePath.GetLength() - 1, kSampleFileLetter);
    int64_t total = 0;
    TotalDataBytes(samplePath, sampleType, total, known);
    return total;
}

// The bytes of a header file, read whole and bounded like every record file read into memory;
// empty when it is missing, cannot be read or is larger.
std::vector<uint8_t> HeaderBytes(const CString& path) {
    std::vector<uint8_t> bytes;
    if (record_journal::ReadRecordFileBytes(path, bytes) != FileBytes::Read) {
        bytes.clear();
    }
    return bytes;
}

void ReadChannel(DataSetEntry& entry, int channel, const CString& path, std::span<const uint8_t> bytes,
                 const DataSetReadOptions& options) {
    ReadDataSetHeaderImage(entry, channel, bytes, options, [&path, &options](uint8_t sampleType) {
        return SampleBytesBeside(path, sampleType, options.sampleFiles);
    });
}

CString HeaderPath(const char* folder, const char* headerName) {
    return CString(folder ? folder : "") + CString(headerName ? headerName : "");
}

}  // namespace

DataSetEntry* BuildDataSetList(DataSetList& list, const char* headerName, const char* folder,
                               const DataSetReadOptions& options, DataSetIndex* index) {
    int channel = 0;
    DataSetEntry* entry = JoinDataSetList(list, headerName, channel, index);
    if (entry) ReadDataSetHeader(*entry, channel, folder, headerName, options);
    return entry;
}

void ReadDataSetHeader(DataSetEntry& entry, int channel, const char* folder, const char* headerName,
                       const DataSetReadOptions& options) {
    if (!DataSetEntry::ValidChannel(channel)) return;
    // One that is missing, cannot be read or is larger reads as no header at all.
    const CString path = HeaderPath(folder, headerName);
    ReadChannel(entry, channel, path, HeaderBytes(path), options);
}

bool ReadDataSetHeaderAsWritten(DataSetEntry& entry, int channel, const char* folder, const char* headerName,
                                const DataSetReadOptions& options) {
    if (!DataSetEntry::ValidChannel(channel)) return false;
    const CString path = HeaderPath(folder, headerName);
    const std::vector<uint8_t> bytes = HeaderBytes(path);
    if (bytes.empty() || record_image::Verify(bytes) == record_image::kGood) return false;
    const std::optional<std::vector<uint8_t>> written = record_image::ImageAsWritten(bytes);
    if (!written) return false;
    ReadChannel(entry, channel, path, *written, options);
    return true;
}
