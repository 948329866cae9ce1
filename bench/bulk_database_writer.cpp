/*
 * Writes a record database in one forward pass. Create opens the index and names files, writes
 * each one's header and starts data file 000. Append adds one record to the open data file and its
 * index and name entries to the other two files. Finish rewrites the last data file's header with
 * its final used length and makes the update marker. The running lengths in used_, indexLength_
 * and namesLength_ give the offsets each new entry points to, so they must grow by exactly the
 * bytes written. A failed write sets failed_, and every Append after that returns false.
 */
#include "bench/bulk_database_writer.h"

#include <cstdio>

#include "storage/recdb/record_database.h"
#include "storage/recdb/record_index.h"

using namespace recdb;

namespace {

// Create mode truncates an existing file, so a rerun replaces the database. Exclusive sharing
// keeps other openers out while the files are written.
constexpr unsigned kCreateFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;

std::vector<uint8_t> HeaderBytes(const std::string& name, int zoneCodeLength, int locationNumberLength, int32_t used) {
    FileHeader fields;
    fields.name = name;
    fields.zoneCodeLength = static_cast<uint8_t>(zoneCodeLength);
    fields.locationNumberLength = static_cast<uint8_t>(locationNumberLength);
    fields.usedLength = used;
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    EncodeHeader(fields, bytes.data());
    return bytes;
}

}  // namespace

bool BulkDatabaseWriter::Create(const std::string& folder, const std::string& name, int zoneCodeLength,
                                int locationNumberLength) {
    folder_ = folder;
    name_ = name;
    zoneCodeLength_ = zoneCodeLength;
    locationNumberLength_ = locationNumberLength;
    // The index and names headers get a used length of the header alone and are not rewritten
    // later.
    const std::vector<uint8_t> header = HeaderBytes(name, zoneCodeLength, locationNumberLength, kHeaderSize);
    try {
        if (!index_.Open((folder + "\\" + name + ".idx").c_str(), kCreateFlags) ||
            !names_.Open((folder + "\\" + name + ".nmx").c_str(), kCreateFlags)) {
            return false;
        }
        index_.Write(header.data(), kHeaderSize);
        names_.Write(header.data(), kHeaderSize);
    } catch (const CFileException&) {
        return false;
    }
    // The first index and name entries start right after the header.
    indexLength_ = kHeaderSize;
    namesLength_ = kHeaderSize;
    return StartDataFile(0);
}

std::vector<uint8_t> BulkDatabaseWriter::DataHeader(int number, int32_t used) const {
    // Data file 000 is made with the database and carries its key lengths; an append makes the
    // later ones with lengths 0.
    return number == 0 ? HeaderBytes(name_, zoneCodeLength_, locationNumberLength_, used)
                       : HeaderBytes(name_, 0, 0, used);
}

bool BulkDatabaseWriter::StartDataFile(int number) {
    char extension[8];
    // Data files are numbered in three digits: 0 gives ".000" and 12 gives ".012".
    std::snprintf(extension, sizeof extension, "%03d", number);
    try {
        if (!data_.Open((folder_ + "\\" + name_ + "." + extension).c_str(), kCreateFlags)) return false;
        // The header goes in with the used length of a header alone; CloseDataFile corrects it
        // once the records are in.
        data_.Write(DataHeader(number, kHeaderSize).data(), kHeaderSize);
    } catch (const CFileException&) {
        return false;
    }
    dataNumber_ = number;
    used_ = kHeaderSize;
    return true;
}

bool BulkDatabaseWriter::CloseDataFile() {
    try {
        // Going back to offset 0 overwrites that first header with the final used length and
        // leaves the records after it as they are.
        data_.Seek(0, CFile::begin);
        data_.Write(DataHeader(dataNumber_, used_).data(), kHeaderSize);
        data_.Close();
    } catch (const CFileException&) {
        // If the header cannot be rewritten, the file is abandoned with Abort and the caller sees
        // false.
        data_.Abort();
        return false;
    }
    return true;
}

bool BulkDatabaseWriter::Append(const void* record, int size, const char* key, const char* description) {
    if (failed_) return false;
    // As an append: a data file takes records while its used length is below the mark.
    if (used_ >= kDataFileFull && dataNumber_ < kLastDataFile) {
        // !(failed_ = true) sets the flag and returns false in one step.
        if (!CloseDataFile() || !StartDataFile(dataNumber_ + 1)) return !(failed_ = true);
    }
    // The offsets are taken before anything is written. The record header will sit at the current
    // used length, and its index and name entries at the current ends of their files.
    const int32_t headerOffset = used_;
    const int64_t indexOffset = indexLength_;
    const int64_t nameOffset = namesLength_;
    RecordHeader header;
    header.allocated = size;
    header.size = size;
    header.indexOffset = static_cast<int32_t>(indexOffset);
    header.nameOffset = static_cast<int32_t>(nameOffset);
    header.checksum = RecordChecksum(record, size);
    IndexEntry entry;
    entry.key = key;
    entry.size = size;
    entry.fileNumber = static_cast<int16_t>(dataNumber_);
    entry.headerOffset = headerOffset;
    entry.allocated = size;
    NameEntry name;
    name.description = description ? description : "";
    // The name entry carries the same place as the index entry, but without the key.
    name.place = entry;
    name.place.key.clear();
    uint8_t headerBytes[kRecordHeaderSize];
    uint8_t entryBytes[kIndexEntrySize];
    uint8_t nameBytes[kNameEntrySize];
    EncodeRecordHeader(header, headerBytes);
    EncodeIndexEntry(entry, entryBytes);
    EncodeNameEntry(name, nameBytes);
    try {
        // The writes go in this order: record header, record, index entry, name entry. If one
        // throws, the lengths below stay unchanged and failed_ stops further appends.
        data_.Write(headerBytes, kRecordHeaderSize);
        data_.Write(record, static_cast<UINT>(size));
        index_.Write(entryBytes, kIndexEntrySize);
        names_.Write(nameBytes, kNameEntrySize);
    } catch (const CFileException&) {
        return !(failed_ = true);
    }
    used_ += kRecordHeaderSize + size;
    indexLength_ += kIndexEntrySize;
    namesLength_ += kNameEntrySize;
    return true;
}

bool BulkDatabaseWriter::Finish() {
    // dataNumber_ stays -1 when no data file was ever started, and then there is nothing to close.
    const bool closed = dataNumber_ < 0 || CloseDataFile();
    try {
        index_.Close();
        names_.Close();
        // The empty marker that every change re-creates.
        CRetryFile marker;
        if (!marker.Open((folder_ + "\\" + name_ + ".upd").c_str(), kCreateFlags)) return false;
        marker.Close();
    } catch (const CFileException&) {
        return false;
    }
    // Finish reports false for a failed close, a failed marker or any earlier failed append.
    return closed && !failed_;
}
