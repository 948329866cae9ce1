#include "storage/loggerdata/logger_setup.h"

#include <vector>

#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/locations/location_rules.h"
#include "storage/recdb/record_image.h"

namespace {

// The bytes of a setup or header file (empty when it is missing, unreadable or larger than any
// record file), for the readers over images.
std::vector<uint8_t> FileImage(const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || !*path || record_journal::ReadRecordFileBytes(path, bytes) != FileBytes::Read) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace

CString LoggerSetupFilePath(const char* id) {
    CString folder;
    if (!DataLocationFolderPath(nullptr, nullptr, id, folder)) return CString();
    return folder + "\\R" + id + ".rdo";
}

void ReadLoggerSetupFile(LoggerSetupRecord& setup, const char* path) { ReadLoggerSetupImage(setup, FileImage(path)); }

void ReadLoggerSetup(LoggerSetupRecord& setup, const char* id) { ReadLoggerSetupFile(setup, LoggerSetupFilePath(id)); }

bool ReadDataFileSetup(const char* path, DataFileSetupRecord& image, uint8_t& type, int& count) {
    if (!path) {
        image.Clear();
        type = 0;
        count = 0;
        return false;
    }
    return ReadDataFileSetupImage(FileImage(path), image, type, count);
}
