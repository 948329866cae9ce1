#include "storage/recdb/rollback_journal_file.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/journal_binding.h"
#include "storage/recdb/record_index.h"

using namespace recdb;

namespace {

constexpr unsigned kCreateFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr unsigned kWriteFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr int kRecordDeletedFlag = 16;  // in the record header

bool ReadAt(CFile& file, int64_t offset, void* out, size_t count) {
    file.Seek(offset, CFile::begin);
    return file.Read(out, static_cast<UINT>(count)) == count;
}

void WriteAt(CFile& file, int64_t offset, const void* in, size_t count) {
    file.Seek(offset, CFile::begin);
    file.Write(in, static_cast<UINT>(count));
}

// Whether the record at `headerOffset` of a data file of `length` bytes is readable: its stored
// size lies inside the file and the checksum over it matches (read a block at a time).
bool RecordReadable(CFile& data, int64_t headerOffset, int64_t length) {
    uint8_t head[kRecordHeaderSize];
    if (headerOffset + kRecordHeaderSize > length || !ReadAt(data, headerOffset, head, kRecordHeaderSize)) {
        return false;
    }
    const RecordHeader header = DecodeRecordHeader(head);
    if (header.size < 0 || header.size > length - headerOffset - kRecordHeaderSize) return false;
    std::vector<uint8_t> block(64 * 1024);
    uint16_t sum = 0;
    for (int64_t left = header.size; left > 0;) {
        const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
        if (data.Read(block.data(), static_cast<UINT>(take)) != take) return false;
        sum = static_cast<uint16_t>(sum + RecordChecksum(std::span<const uint8_t>(block.data(), take)));
        left -= static_cast<int64_t>(take);
    }
    return sum == header.checksum;
}

// Puts an entry back to what it held before the replacement, when it still holds what the
// replacement wrote (an entry changed since by another writer is left as it is).
void RestoreEntry(CFile& file, int64_t offset, const uint8_t* written, const uint8_t* old, size_t size) {
    std::vector<uint8_t> now(size);
    if (ReadAt(file, offset, now.data(), size) && std::memcmp(now.data(), written, size) == 0) {
        WriteAt(file, offset, old, size);
    }
}

JournalSettled Discard(const char* path) {
    return RemoveRollbackJournal(path) ? JournalSettled::Discarded : JournalSettled::Blocked;
}

JournalSettled SetAside(const char* path) {
    return SetAsideRollbackJournal(path) ? JournalSettled::SetAside : JournalSettled::Blocked;
}

// What the files hold now where the journal would write.
std::optional<JournalPlaceNow> PlaceNow(const RollbackJournal& journal, CFile& index, CFile& data) {
    const std::optional<DataFileStamp> stamp = StampOfFile(data);
    if (!stamp) return std::nullopt;
    JournalPlaceNow now;
    now.dataFile = *stamp;
    std::array<uint8_t, kRecordHeaderSize> header{};
    if (int64_t{journal.headerOffset} + kRecordHeaderSize <= stamp->length &&
        ReadAt(data, journal.headerOffset, header.data(), header.size())) {
        now.recordHeader = header;
    }
    std::array<uint8_t, kIndexEntrySize> entry{};
    if (ReadAt(index, journal.indexOffset, entry.data(), entry.size())) now.indexEntry = entry;
    return now;
}

JournalSettled RollBack(const char* path, const RollbackJournal& journal, CFile& index, CFile& names,
                        const CString& dataPath) {
    // A data file that is gone was not the journal's: its files were replaced or removed.
    if (!FileExists(dataPath)) return SetAside(path);
    CRetryFile data;
    if (!data.Open(dataPath, kWriteFlags)) return JournalSettled::Blocked;
    const std::optional<JournalPlaceNow> now = PlaceNow(journal, index, data);
    if (!now) return JournalSettled::Blocked;
    if (!JournalBelongs(journal, *now)) {
        data.Close();
        return SetAside(path);
    }
    if (RecordReadable(data, journal.headerOffset, now->dataFile.length)) {
        data.Close();
        return Discard(path);
    }
    RestoreEntry(index, journal.indexOffset, journal.newIndexEntry, journal.oldIndexEntry, kIndexEntrySize);
    RestoreEntry(names, journal.nameOffset, journal.newNameEntry, journal.oldNameEntry, kNameEntrySize);
    index.Flush();
    names.Flush();
    // A deleted flag that another writer's delete set since is kept.
    std::vector<uint8_t> place = journal.oldPlace;
    uint8_t deleted = 0;
    if (ReadAt(data, int64_t{journal.headerOffset} + kRecordDeletedFlag, &deleted, 1) && deleted == 1) {
        place[kRecordDeletedFlag] = 1;
    }
    WriteAt(data, journal.headerOffset, place.data(), place.size());
    data.Flush();
    data.Close();
    RemoveRollbackJournal(path);
    return JournalSettled::RolledBack;
}

}  // namespace

CString RollbackJournalPath(const char* folder, const char* name) {
    return CString(folder ? folder : "") + "\\" + JournalName(name ? name : "").c_str();
}

bool WriteRollbackJournal(const char* path, const RollbackJournal& journal) {
    CRetryFile file;
    try {
        const std::vector<uint8_t> bytes = EncodeRollbackJournal(journal);
        if (!file.Open(path, kCreateFlags)) return false;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        return true;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    file.Abort();
    RemoveRollbackJournal(path);
    return false;
}

bool RemoveRollbackJournal(const char* path) { return DeleteFileChecked(path, true) == 1; }

CString SetAsideJournalPath(const char* path, int n) { return SetAsideJournalName(path ? path : "", n).c_str(); }

std::optional<CString> FreeSetAsideJournalPath(const char* path) {
    for (int n = 1; n <= kMostSetAsideJournals; ++n) {
        CString aside = SetAsideJournalPath(path, n);
        if (!FileExists(aside)) return aside;
    }
    return std::nullopt;
}

bool SetAsideRollbackJournal(const char* path, CString* movedTo) {
    if (movedTo) movedTo->Empty();
    if (!FileExists(path)) return true;
    const std::optional<CString> aside = FreeSetAsideJournalPath(path);
    if (!aside) return false;
    const bool moved = MoveFileChecked(path, *aside) == 0 && !FileExists(path);
    if (moved && movedTo) *movedTo = *aside;
    return moved;
}

std::optional<int> RollbackJournalDataFile(const char* path) {
    try {
        std::vector<uint8_t> bytes;
        if (ReadFileBytes(path, MostJournalBytes(), MostJournalBytes(), bytes) != FileBytes::Read) return std::nullopt;
        const std::optional<RollbackJournal> journal = DecodeRollbackJournal(bytes);
        if (journal) return journal->fileNumber;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

std::optional<DataFileStamp> StampOfFile(CFile& file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file.IsOpen() || !GetFileInformationByHandle(file.GetHandle(), &info)) return std::nullopt;
    DataFileStamp stamp;
    stamp.volumeSerial = info.dwVolumeSerialNumber;
    stamp.fileIndex = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    stamp.length = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    return stamp;
}

JournalSettled SettleRollbackJournal(const char* path, CFile& index, CFile& names,
                                     const std::function<CString(int number)>& dataPath) {
    if (!FileExists(path)) return JournalSettled::None;
    try {
        std::vector<uint8_t> bytes;
        switch (ReadFileBytes(path, MostJournalBytes(), MostJournalBytes(), bytes)) {
        case FileBytes::Read: break;
        case FileBytes::TooLarge: return Discard(path);
        case FileBytes::NotRead: return FileExists(path) ? JournalSettled::Blocked : JournalSettled::None;
        }
        const std::optional<RollbackJournal> journal = DecodeRollbackJournal(bytes);
        if (!journal) return Discard(path);
        return RollBack(path, *journal, index, names, dataPath(journal->fileNumber));
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return JournalSettled::Blocked;
}
