#include "storage/recdb/rollback_journal_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "storage/files/file_bytes.h"
#include "storage/files/file_helpers.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/journal_binding.h"
#include "storage/recdb/byte_image.h"
#include "storage/recdb/record_index.h"

using namespace recdb;

namespace {

constexpr unsigned kCreateFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr unsigned kWriteFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr int kRecordDeletedFlag = 16;  // in the record header
constexpr size_t kIndexDeletedFlag = 22;
constexpr size_t kNameDeletedFlag = 66;
constexpr size_t kNamePlace = 52;  // in a name entry: the copy of index entry bytes 8-23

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

// True when every byte of `now` is the one of `a` or the one of `b` at its place: what a write of
// one over the other leaves wherever it is cut.
bool MixOf(const uint8_t* now, const uint8_t* a, const uint8_t* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (now[i] != a[i] && now[i] != b[i]) return false;
    }
    return true;
}

// Puts an entry back to what it held before the replacement, when it holds what the replacement
// wrote or part of it (a write of it cut short); an entry changed since by another writer is left
// as it is.
void RestoreEntry(CFile& file, int64_t offset, const uint8_t* written, const uint8_t* old, size_t size) {
    std::vector<uint8_t> now(size);
    if (ReadAt(file, offset, now.data(), size) && MixOf(now.data(), old, written, size) &&
        std::memcmp(now.data(), old, size) != 0) {
        WriteAt(file, offset, old, size);
    }
}

// Whether the bytes at `offset` are `expected`.
bool Holds(CFile& file, int64_t offset, const uint8_t* expected, size_t size) {
    std::vector<uint8_t> now(size);
    return ReadAt(file, offset, now.data(), size) && std::memcmp(now.data(), expected, size) == 0;
}

// Whether the files still hold everything the replacement covers as it was: it never began to write.
bool NothingWritten(const RollbackJournal& journal, CFile& index, CFile& names, CFile& data) {
    return Holds(data, journal.headerOffset, journal.oldPlace.data(), journal.oldPlace.size()) &&
           Holds(index, journal.indexOffset, journal.oldIndexEntry, kIndexEntrySize) &&
           Holds(names, journal.nameOffset, journal.oldNameEntry, kNameEntrySize);
}

// Whether the replacement a journal (third version on) was written for ended: the record header
// it writes is in place (its deleted flag aside), the record's bytes are the ones it writes (byte
// by byte, or by their CRC-32 for a third-version journal), and both entries hold what it writes.
// A record that merely reads under its header is no proof: bytes cut short can sum as the old ones
// did.
bool ReplacementEnded(const RollbackJournal& journal, CFile& index, CFile& names, CFile& data) {
    uint8_t header[kRecordHeaderSize];
    if (!ReadAt(data, journal.headerOffset, header, kRecordHeaderSize)) return false;
    for (size_t i = 0; i < kRecordHeaderSize; ++i) {
        if (i != kRecordDeletedFlag && header[i] != journal.newRecordHeader[i]) return false;
    }
    const int32_t size = DecodeRecordHeader(journal.newRecordHeader).size;
    std::vector<uint8_t> record(static_cast<size_t>(std::max(size, 0)));
    if (!record.empty() &&
        !ReadAt(data, int64_t{journal.headerOffset} + kRecordHeaderSize, record.data(), record.size())) {
        return false;
    }
    const bool recordWritten =
        journal.version >= kJournalVersion ? record == journal.newRecord : Crc32(record) == journal.newRecordCrc;
    return recordWritten && Holds(index, journal.indexOffset, journal.newIndexEntry, kIndexEntrySize) &&
           Holds(names, journal.nameOffset, journal.newNameEntry, kNameEntrySize);
}

JournalSettled Discard(const char* path) {
    return RemoveRollbackJournal(path) ? JournalSettled::Discarded : JournalSettled::Blocked;
}

JournalSettled SetAside(const char* path) {
    return SetAsideRollbackJournal(path) ? JournalSettled::SetAside : JournalSettled::Blocked;
}

// What the files hold now where the journal would write.
JournalPlaceNow PlaceNow(const RollbackJournal& journal, CFile& index, CFile& names, CFile& data) {
    JournalPlaceNow now;
    now.dataLength = static_cast<int64_t>(data.GetLength());
    std::vector<uint8_t> place(journal.oldPlace.size());
    if (int64_t{journal.headerOffset} + static_cast<int64_t>(place.size()) <= now.dataLength &&
        ReadAt(data, journal.headerOffset, place.data(), place.size())) {
        now.place = std::move(place);
    }
    std::array<uint8_t, kIndexEntrySize> entry{};
    if (ReadAt(index, journal.indexOffset, entry.data(), entry.size())) now.indexEntry = entry;
    std::array<uint8_t, kNameEntrySize> name{};
    if (ReadAt(names, journal.nameOffset, name.data(), name.size())) now.nameEntry = name;
    return now;
}

JournalSettled RollBack(const char* path, const RollbackJournal& journal, CFile& index, CFile& names,
                        const CString& dataPath) {
    // A data file that is gone was not the journal's: its files were replaced or removed.
    if (!FileExists(dataPath)) return SetAside(path);
    CRetryFile data;
    if (!data.Open(dataPath, kWriteFlags)) return JournalSettled::Blocked;
    const JournalPlaceNow now = PlaceNow(journal, index, names, data);
    if (!JournalBelongs(journal, now)) {
        data.Close();
        return SetAside(path);
    }
    // A journal of this build is applied unless the files show that its replacement ended; one of
    // an earlier build, which cannot tell, unless the record reads.
    const bool ended =
        journal.version >= kThirdJournalVersion
            ? NothingWritten(journal, index, names, data) || ReplacementEnded(journal, index, names, data)
            : RecordReadable(data, journal.headerOffset, now.dataLength);
    if (ended) {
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

// Sets a deleted flag at `offset` when the `size` bytes there are `expected` (the flag aside).
void FlagWhereItIs(CFile& file, int64_t offset, const uint8_t* expected, size_t size, size_t flag) {
    std::vector<uint8_t> now(size);
    if (!ReadAt(file, offset, now.data(), size)) return;
    for (size_t i = 0; i < size; ++i) {
        if (i != flag && now[i] != expected[i]) return;
    }
    if (now[flag] != 1) WriteAt(file, offset + static_cast<int64_t>(flag), "\1", 1);
}

// Lets the old entry of a supersede journal go: its index entry, and (with the whole place) its
// record header and name entry where they point back at it.
void LetOldEntryGo(const SupersedeJournal& journal, CFile& index, CFile& names,
                   const std::function<CString(int number)>& dataPath) {
    uint8_t entry[kIndexEntrySize];
    std::memcpy(entry, journal.oldIndexEntry, kIndexEntrySize);
    FlagWhereItIs(index, journal.oldIndexOffset, entry, kIndexEntrySize, kIndexDeletedFlag);
    if (!journal.wholePlace) return;
    const IndexEntry old = DecodeIndexEntry(entry);
    if (old.fileNumber < 0 || old.fileNumber > kLastDataFile || !FileExists(dataPath(old.fileNumber))) return;
    CRetryFile data;
    if (!data.Open(dataPath(old.fileNumber), kWriteFlags)) return;
    uint8_t header[kRecordHeaderSize];
    if (ReadAt(data, old.headerOffset, header, kRecordHeaderSize)) {
        const RecordHeader fields = DecodeRecordHeader(header);
        if (fields.indexOffset == journal.oldIndexOffset) {
            if (header[kRecordDeletedFlag] != 1) WriteAt(data, int64_t{old.headerOffset} + kRecordDeletedFlag, "\1", 1);
            uint8_t name[kNameEntrySize];
            if (ReadAt(names, fields.nameOffset, name, kNameEntrySize) &&
                image::Get<int16_t>(name, kNamePlace + 4) == old.fileNumber &&
                image::Get<int32_t>(name, kNamePlace + 6) == old.headerOffset && name[kNameDeletedFlag] != 1) {
                WriteAt(names, int64_t{fields.nameOffset} + kNameDeletedFlag, "\1", 1);
            }
        }
    }
    data.Flush();
    data.Close();
}

// Whether the index entry the append writes at `offset` is there, or can be written there: the
// file ends at it or inside it, or holds it, and every byte there is the entry's or zero (what a
// write of it left wherever it was cut or had not reached the disk).
bool EntrySlotIsTheAppends(CFile& index, int64_t offset, const uint8_t* entry) {
    const int64_t length = static_cast<int64_t>(index.GetLength());
    if (offset > length) return false;
    const size_t there = static_cast<size_t>(std::min<int64_t>(length - offset, kIndexEntrySize));
    uint8_t now[kIndexEntrySize] = {};
    if (there > 0 && !ReadAt(index, offset, now, there)) return false;
    for (size_t i = 0; i < there; ++i) {
        if (now[i] != entry[i] && now[i] != 0) return false;
    }
    return true;
}

JournalSettled SettleSupersede(const char* path, const SupersedeJournal& journal, CFile& index, CFile& names,
                               const std::function<CString(int number)>& dataPath) {
    // The old entry must still be the one the journal names (its deleted flag aside: letting it go
    // may have begun).
    uint8_t old[kIndexEntrySize];
    if (!ReadAt(index, journal.oldIndexOffset, old, kIndexEntrySize)) return SetAside(path);
    for (size_t i = 0; i < kIndexEntrySize; ++i) {
        if (i != kIndexDeletedFlag && old[i] != journal.oldIndexEntry[i]) return SetAside(path);
    }
    const CString recordPath = dataPath(journal.fileNumber);
    CRetryFile data;
    const bool dataThere = FileExists(recordPath);
    if (dataThere && !data.Open(recordPath, kWriteFlags)) return JournalSettled::Blocked;
    // The append writes its record and name entry to the disk before its index entry. Where they
    // are whole, as it writes them, the append is finished: its index entry written whole (a write
    // of it may have been cut, or not have reached the disk) and the old entry let go.
    bool whole = dataThere && Holds(names, journal.newNameOffset, journal.newNameEntry, kNameEntrySize) &&
                 EntrySlotIsTheAppends(index, journal.newIndexOffset, journal.newIndexEntry);
    if (whole) {
        uint8_t header[kRecordHeaderSize];
        const int32_t size = DecodeRecordHeader(journal.newRecordHeader).size;
        std::vector<uint8_t> record(static_cast<size_t>(size));
        whole = ReadAt(data, journal.headerOffset, header, kRecordHeaderSize) &&
                std::memcmp(header, journal.newRecordHeader, kRecordHeaderSize) == 0 &&
                (record.empty() ||
                 ReadAt(data, int64_t{journal.headerOffset} + kRecordHeaderSize, record.data(), record.size())) &&
                Crc32(record) == journal.newRecordCrc;
    }
    if (whole) {
        data.Close();
        if (!Holds(index, journal.newIndexOffset, journal.newIndexEntry, kIndexEntrySize)) {
            WriteAt(index, journal.newIndexOffset, journal.newIndexEntry, kIndexEntrySize);
        }
        LetOldEntryGo(journal, index, names, dataPath);
        index.Flush();
        names.Flush();
        RemoveRollbackJournal(path);
        return JournalSettled::Completed;
    }
    // What the append left, where it is whole, is flagged deleted; the old entry stays the key's.
    FlagWhereItIs(index, journal.newIndexOffset, journal.newIndexEntry, kIndexEntrySize, kIndexDeletedFlag);
    FlagWhereItIs(names, journal.newNameOffset, journal.newNameEntry, kNameEntrySize, kNameDeletedFlag);
    if (dataThere) {
        FlagWhereItIs(data, journal.headerOffset, journal.newRecordHeader, kRecordHeaderSize, kRecordDeletedFlag);
        data.Flush();
        data.Close();
    }
    index.Flush();
    names.Flush();
    RemoveRollbackJournal(path);
    return JournalSettled::RolledBack;
}

}  // namespace

CString RollbackJournalPath(const char* folder, const char* name) {
    return CString(folder ? folder : "") + "\\" + JournalName(name ? name : "").c_str();
}

namespace {

// Writes a journal's bytes and flushes them to the disk; nothing of it is left when that fails.
bool WriteJournalBytes(const char* path, const std::vector<uint8_t>& bytes) {
    CRetryFile file;
    try {
        if (!file.Open(path, kCreateFlags)) return false;
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        return true;
    } catch (const CFileException&) {
    }
    file.Abort();
    RemoveRollbackJournal(path);
    return false;
}

}  // namespace

bool WriteRollbackJournal(const char* path, const RollbackJournal& journal) {
    try {
        return WriteJournalBytes(path, EncodeRollbackJournal(journal));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool WriteSupersedeJournal(const char* path, const SupersedeJournal& journal) {
    try {
        return WriteJournalBytes(path, EncodeSupersedeJournal(journal));
    } catch (const std::bad_alloc&) {
        return false;
    }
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
        if (LooksLikeSupersedeJournal(bytes)) {
            const std::optional<SupersedeJournal> supersede = DecodeSupersedeJournal(bytes);
            return supersede ? SettleSupersede(path, *supersede, index, names, dataPath) : Discard(path);
        }
        const std::optional<RollbackJournal> journal = DecodeRollbackJournal(bytes);
        if (!journal) return Discard(path);
        return RollBack(path, *journal, index, names, dataPath(journal->fileNumber));
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return JournalSettled::Blocked;
}
