#include "storage/recdb/record_database.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "classlib/clock.h"
#include "storage/recdb/byte_image.h"
#include "storage/remote/database_fetch.h"
#include "storage/remote/fetch_swap.h"
#include "storage/files/file_bytes.h"
#include "storage/files/file_finder.h"
#include "storage/files/file_helpers.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/recdb/local_db_copy.h"
#include "storage/recdb/record_walk.h"
#include "storage/recdb/rollback_journal_file.h"
#include "storage/files/retry_file.h"

using namespace recdb;

namespace {

constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
constexpr unsigned kWriteFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr unsigned kCreateFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
// ".idx" and ".nmx" in Create: made when missing, never emptied when present.
constexpr unsigned kCreateKeepFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr unsigned kNewDataFlags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary;

// Where in an entry the deleted flag lies.
constexpr int kIndexDeletedFlag = 22;
constexpr int kNameDeletedFlag = 66;  // byte 22 of the index entry's copy at 52
constexpr int kRecordDeletedFlag = 16;
constexpr int kUsedLengthField = 128;

bool ReadAt(CFile& file, int64_t offset, void* out, size_t count) {
    if (offset < 0) return false;
    file.Seek(offset, CFile::begin);
    return file.Read(out, static_cast<UINT>(count)) == count;
}

void WriteAt(CFile& file, int64_t offset, const void* in, size_t count) {
    file.Seek(offset, CFile::begin);
    file.Write(in, static_cast<UINT>(count));
}

void WriteFlag(CFile& file, int64_t offset, uint8_t value) { WriteAt(file, offset, &value, 1); }

int64_t Length(CFile& file) { return static_cast<int64_t>(file.GetLength()); }

// The offset at which the next entry is appended: the end of the file, less any partial
// entry at its tail, so entries stay on their boundaries.
int64_t AppendOffset(CFile& file, int entrySize) {
    const int64_t length = std::max<int64_t>(Length(file), kHeaderSize);
    return kHeaderSize + (length - kHeaderSize) / entrySize * entrySize;
}

bool ValidKey(const char* key) {
    return key && key[0] != '\0' && std::strlen(key) <= static_cast<size_t>(kMaxKeyLength);
}

bool ValidDescription(const char* description) {
    return !description || std::strlen(description) <= static_cast<size_t>(kMaxDescriptionLength);
}

// A record header whose record lies wholly inside an image or file of `length` bytes.
bool RecordInside(int64_t headerOffset, int64_t size, int64_t length) {
    return headerOffset >= kHeaderSize && size >= 0 && headerOffset + kRecordHeaderSize + size <= length;
}

// The walk holds a file in memory only up to this size; a larger one is passed over like a
// damaged file (an index of 2.8 million entries, a data file of 64 times the size at which a
// data file is closed for new records).
constexpr uint64_t kLargestWalkImage = 64u << 20;

bool ReadWhole(const char* path, std::vector<uint8_t>& bytes) {
    return ReadFileBytes(path, kLargestWalkImage, kLargestWalkImage, bytes) == FileBytes::Read;
}

// How often, and how far apart, an open tries to settle a replacement of the files that another
// program may be at.
constexpr int kSettleAttempts = 5;
constexpr unsigned kSettleWaitMs = 100;

constexpr char kMixedFilesText[] =
    "The database \"%s\" in %s cannot be opened: a fetch that replaced its files could neither "
    "finish nor undo the replacement, so they may be part old and part new. Nothing was read or "
    "written. Close any program that uses these files, then open the database again.";

// The name of a file without its folder.
std::string NameInFolder(const CString& path) {
    const std::string text = path.str();
    return text.substr(text.find_last_of('\\') + 1);
}

}  // namespace

uint16_t RecordChecksum(const void* bytes, int length) {
    if (!bytes || length <= 0) return 0;
    return recdb::RecordChecksum(
        std::span<const uint8_t>(static_cast<const uint8_t*>(bytes), static_cast<size_t>(length)));
}

// The space of an index entry in its data file, checked: its data file is open for writing
// and its record header points back at the entry.
struct CRecordDatabase::Place {
    IndexEntry entry;
    RecordHeader header;
    int64_t dataLength = 0;
    CRetryFile data;
};

CRecordDatabase::CRecordDatabase(const char* sourceFolder, const char* name, bool localCopy, bool force) {
    Setup(sourceFolder, name);
    if (!SettleOnOpen()) {
        RefuseMixedFiles();
        return;
    }
    if (localCopy && UseLocalCopy(sourceFolder_, workingFolder_, force) == kDatabaseOk) SettleJournalOnOpen();
}

void CRecordDatabase::Open(const char* sourceFolder, const char* name, bool localCopy, bool force) {
    Setup(sourceFolder, name);
    bool whole = SettleOnOpen();
    HostDatabase* host = CurrentDatabase();
    if (host && host->IsRemoteSite() && sourceFolder_.CompareNoCase(host->DataFolder()) == 0) {
        // The site's copy is fetched into the data folder itself, which is used as it is. A
        // journal still lying there (one the open could not settle) is set aside only when the
        // download replaces its files, and comes back when they cannot all be replaced. What the
        // download left is settled again now: a journal whose first try may have been kept out
        // only for a moment, and a replacement the fetch left stuck (or found and could not
        // settle), before anything is read.
        if (host->UseFtp()) {
            FetchDatabaseFiles(*host, sourceFolder_, name_,
                               [this](const std::vector<CString>& fileNames, const BeginReplacement& begin) {
                                   return SetAsideJournalBeforeReplacing(fileNames, begin);
                               });
            whole = SettleOnOpen();
        }
    } else if (whole && localCopy && UseLocalCopy(sourceFolder_, workingFolder_, force) == kDatabaseOk) {
        SettleJournalOnOpen();
    }
    if (!whole) RefuseMixedFiles();
}

void CRecordDatabase::Setup(const char* sourceFolder, const char* name) {
    Close();
    mixedFiles_ = false;
    name_ = name;
    sourceFolder_ = sourceFolder;
    workingFolder_ = sourceFolder;
    updateMarker_ = 1;
}

void CRecordDatabase::Close() {
    FreeImages();
    scanIndexPath_.Empty();
    name_.Empty();
    workingFolder_.Empty();
    sourceFolder_.Empty();
}

CString CRecordDatabase::FilePath(const char* extension) const {
    CString path;
    path.Format("%s\\%s.%s", workingFolder_.GetString(), name_.GetString(), extension);
    return path;
}

CString CRecordDatabase::IndexPath() const { return FilePath("idx"); }
CString CRecordDatabase::NamePath() const { return FilePath("nmx"); }
CString CRecordDatabase::MarkerPath() const { return FilePath("upd"); }
CString CRecordDatabase::JournalPath() const { return RollbackJournalPath(workingFolder_, name_); }

CString CRecordDatabase::DataPath(int number) const {
    CString path;
    path.Format("%s\\%s.%03d", workingFolder_.GetString(), name_.GetString(), number);
    return path;
}

int CRecordDatabase::SetUpdateMarker(int flag) {
    const int previous = updateMarker_;
    updateMarker_ = flag;
    return previous;
}

void CRecordDatabase::TouchUpdateMarker() {
    if (!updateMarker_) return;
    const CString path = MarkerPath();
    DeleteFileChecked(path, true);
    CRetryFile marker;
    if (marker.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary)) {
        marker.Abort();
    }
}

JournalSettled CRecordDatabase::SettleJournal(CFile& index, CFile& names) {
    return SettleRollbackJournal(JournalPath(), index, names, [this](int number) { return DataPath(number); });
}

bool CRecordDatabase::SettleOnOpen() {
    if (!SettleFetchOnOpen()) return false;
    SettleJournalOnOpen();
    return true;
}

bool CRecordDatabase::SettleFetchOnOpen() {
    // A swap running in another program holds its record for the moment its renames take.
    for (int attempt = 0;; ++attempt) {
        if (LeavesFilesWhole(SettleFetchSwap(sourceFolder_, name_))) return true;
        if (attempt == kSettleAttempts) return false;
        CurrentClock().SleepMs(kSettleWaitMs);
    }
}

void CRecordDatabase::RefuseMixedFiles() {
    mixedFiles_ = true;
    ErrorBox(GetActiveWindow(), kMixedFilesText, name_.GetString(), sourceFolder_.GetString());
}

void CRecordDatabase::SettleJournalOnOpen() {
    if (!FileExists(JournalPath())) return;
    CRetryFile index;
    CRetryFile names;
    if (!index.Open(IndexPath(), kWriteFlags) || !names.Open(NamePath(), kWriteFlags)) return;
    const JournalSettled settled = SettleJournal(index, names);
    index.Abort();
    names.Abort();
    if (ChangedFiles(settled)) TouchUpdateMarker();
}

bool CRecordDatabase::JournalFilesAmong(const std::vector<CString>& fileNames) const {
    const std::optional<int> journalData = RollbackJournalDataFile(JournalPath());
    const int baseLength = name_.GetLength();
    for (const CString& file : fileNames) {
        if (file.GetLength() != baseLength + 4 || file.Left(baseLength).CompareNoCase(name_) != 0 ||
            file.GetAt(baseLength) != '.') {
            continue;
        }
        const CString extension = file.Mid(baseLength + 1);
        if (extension.CompareNoCase("idx") == 0 || extension.CompareNoCase("nmx") == 0) return true;
        const std::string text = extension.str();
        const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && (!journalData || std::stoi(text) == *journalData)) return true;
    }
    return false;
}

bool CRecordDatabase::SetAsideJournalBeforeReplacing(const std::vector<CString>& fileNames,
                                                     const BeginReplacement& begin) {
    const CString journal = JournalPath();
    if (!FileExists(journal) || !JournalFilesAmong(fileNames)) return true;
    // A file that is not there has no writer at work on it.
    CRetryFile index;
    CRetryFile names;
    const bool held = (!FileExists(IndexPath()) || index.Open(IndexPath(), kWriteFlags)) &&
                      (!FileExists(NamePath()) || names.Open(NamePath(), kWriteFlags));
    // The swap's record names the rename before it is made, so that a kill at any moment leaves
    // the journal under its name or named in a record that gives it back.
    const std::optional<CString> aside = held ? FreeSetAsideJournalPath(journal) : std::nullopt;
    const bool setAside = aside && begin({{NameInFolder(journal), NameInFolder(*aside)}}) &&
                          MoveFileChecked(journal, *aside) == 0 && !FileExists(journal);
    index.Abort();
    names.Abort();
    return setAside;
}

int CRecordDatabase::UseLocalCopy(const char* sourceFolder, CString& workingFolder, bool force) {
    if (mixedFiles_) return kDatabaseFailed;
    return MakeLocalCopy(sourceFolder, name_, workingFolder, force);
}

int CRecordDatabase::Create(int zoneCodeLength, int locationNumberLength) {
    if (mixedFiles_) return kDatabaseFailed;
    if (FileExists(DataPath(0))) return kDatabaseOk;
    FileHeader fields;
    fields.name = name_.str();
    fields.zoneCodeLength = static_cast<uint8_t>(zoneCodeLength);
    fields.locationNumberLength = static_cast<uint8_t>(locationNumberLength);
    uint8_t header[kHeaderSize] = {};
    EncodeHeader(fields, header);
    try {
        // The indexes first: ".000" is what marks the database as made.
        for (const CString& path : {IndexPath(), NamePath()}) {
            CRetryFile file;
            if (!file.Open(path, kCreateKeepFlags)) return kDatabaseFailed;
            if (Length(file) < kHeaderSize) {
                file.SetLength(0);
                WriteAt(file, 0, header, kHeaderSize);
            }
            file.Close();
        }
        CRetryFile data;
        if (!data.Open(DataPath(0), kCreateFlags)) return kDatabaseFailed;
        WriteAt(data, 0, header, kHeaderSize);
        data.Close();
    } catch (const CFileException&) {
        return kDatabaseFailed;
    }
    TouchUpdateMarker();
    return kDatabaseOk;
}

bool CRecordDatabase::ReadHeader(int& storedVersion, int& currentVersion, int& zoneCodeLength,
                                 int& locationNumberLength) {
    uint8_t header[kHeaderSize] = {};
    bool read = false;
    CRetryFile index;
    if (!mixedFiles_ && index.Open(IndexPath(), kReadFlags)) {
        try {
            read = ReadAt(index, 0, header, kHeaderSize);
            index.Close();
        } catch (const CFileException&) {
            index.Abort();
        }
    }
    const FileHeader fields = DecodeHeader(header);
    storedVersion = read ? VersionTimes100(fields.version) : kNoDatabaseVersion;
    currentVersion = kCurrentVersion;
    storedVersion_ = storedVersion;
    if (storedVersion > kOldKeyLengthsVersion) {
        zoneCodeLength = fields.zoneCodeLength;
        locationNumberLength = fields.locationNumberLength;
    } else {
        zoneCodeLength = kOldZoneCodeLength;
        locationNumberLength = kOldLocationNumberLength;
    }
    return read;
}

namespace {

// Calls `match` with each whole index entry from the first one on, reading the file in order
// in blocks of entries (one seek, one read per block); a short read ends the search at the last
// whole entry. The offset of the first entry it accepts, or -1.
template <typename Match>
int64_t FindEntry(CFile& index, Match match) {
    constexpr UINT kBlockEntries = 2048;
    std::vector<uint8_t> block(static_cast<size_t>(kBlockEntries) * kIndexEntrySize);
    index.Seek(kHeaderSize, CFile::begin);
    int64_t offset = kHeaderSize;
    for (;;) {
        const UINT got = index.Read(block.data(), static_cast<UINT>(block.size()));
        const UINT entries = got / kIndexEntrySize;
        for (UINT i = 0; i < entries; ++i, offset += kIndexEntrySize) {
            if (match(DecodeIndexEntry(block.data() + static_cast<size_t>(i) * kIndexEntrySize))) return offset;
        }
        if (got < block.size()) return -1;
    }
}

}  // namespace

int64_t CRecordDatabase::FindKey(CFile& index, const char* key) {
    if (!key) return -1;
    const uint64_t position = index.GetPosition();
    const int64_t found = FindEntry(
        index, [key](const IndexEntry& entry) { return entry.deleted == 0 && CompareTextNoCase(entry.key, key) == 0; });
    index.Seek(static_cast<int64_t>(position), CFile::begin);
    return found;
}

int64_t CRecordDatabase::FindDeletedOfSize(CFile& index, int size) {
    return FindEntry(index, [size](const IndexEntry& entry) { return entry.deleted == 1 && entry.size == size; });
}

// Opens the entry's data file for writing and checks its record header: the data file
// number, the header and the record's space inside the file, the space recorded alike in
// the entry and the header, the header pointing back at the entry and at a whole name entry.
bool CRecordDatabase::LoadPlace(CFile& names, int64_t entryOffset, Place& place) {
    const IndexEntry& entry = place.entry;
    if (entry.fileNumber < 0 || entry.fileNumber > kLastDataFile) return false;
    const CString path = DataPath(entry.fileNumber);
    if (!FileExists(path) || !place.data.Open(path, kWriteFlags)) return false;
    place.dataLength = Length(place.data);
    uint8_t bytes[kRecordHeaderSize];
    if (!RecordInside(entry.headerOffset, 0, place.dataLength) ||
        !ReadAt(place.data, entry.headerOffset, bytes, kRecordHeaderSize)) {
        return false;
    }
    place.header = DecodeRecordHeader(bytes);
    const RecordHeader& header = place.header;
    return header.indexOffset == entryOffset && header.allocated == entry.allocated &&
           RecordInside(entry.headerOffset, header.allocated, place.dataLength) &&
           IsEntryOffset(header.nameOffset, kNameEntrySize, Length(names));
}

void CRecordDatabase::FlagDeleted(CFile& index, CFile& names, int64_t entryOffset) {
    WriteFlag(index, entryOffset + kIndexDeletedFlag, 1);
    FlagPlaceDeleted(index, names, entryOffset);
}

// Flags the record header and the name entry of an index entry, when its place checks out.
void CRecordDatabase::FlagPlaceDeleted(CFile& index, CFile& names, int64_t entryOffset) {
    Place place;
    uint8_t bytes[kIndexEntrySize];
    if (!ReadAt(index, entryOffset, bytes, kIndexEntrySize)) return;
    place.entry = DecodeIndexEntry(bytes);
    if (!LoadPlace(names, entryOffset, place)) return;
    WriteFlag(place.data, place.entry.headerOffset + kRecordDeletedFlag, 1);
    WriteFlag(names, place.header.nameOffset + kNameDeletedFlag, 1);
    place.data.Close();
}

CRecordDatabase::ReplaceOutcome CRecordDatabase::Replace(CFile& index, CFile& names, const uint8_t* record, int size,
                                                         const char* key, const char* description,
                                                         Superseded& superseded) {
    int64_t offset = FindKey(index, key);
    const bool ownKey = offset >= 0;
    if (!ownKey) offset = FindDeletedOfSize(index, size);
    if (offset < 0) return ReplaceOutcome::Append;
    uint8_t bytes[kIndexEntrySize];
    if (!ReadAt(index, offset, bytes, kIndexEntrySize)) return ReplaceOutcome::Append;

    Place place;
    place.entry = DecodeIndexEntry(bytes);
    const bool dataPresent = place.entry.fileNumber >= 0 && place.entry.fileNumber <= kLastDataFile &&
                             FileExists(DataPath(place.entry.fileNumber));
    if (!LoadPlace(names, offset, place)) {
        // A data file that is there but will not open ends the write. A damaged place is never
        // written into; the key's own entry is flagged (its index entry only) once the appended
        // record has become the key's one live entry.
        if (dataPresent && !place.data.IsOpen()) return ReplaceOutcome::Failed;
        if (ownKey) superseded = {offset, false};
        return ReplaceOutcome::Append;
    }
    if (size > place.header.allocated || size > kMostJournaledRecord) {
        // Larger than its space (written here it would run into the next record) or too large for
        // a journal: appended, and the old place let go once the new record is stored.
        place.data.Close();
        if (ownKey) superseded = {offset, true};
        return ReplaceOutcome::Append;
    }

    // The journal is bound to the bytes it covers (journal_binding.h), not to where the files lie.
    RollbackJournal journal;
    journal.dataLength = place.dataLength;
    journal.fileNumber = place.entry.fileNumber;
    journal.headerOffset = place.entry.headerOffset;
    journal.indexOffset = static_cast<int32_t>(offset);
    journal.nameOffset = place.header.nameOffset;
    std::memcpy(journal.oldIndexEntry, bytes, kIndexEntrySize);
    journal.oldPlace.resize(static_cast<size_t>(kRecordHeaderSize) + static_cast<size_t>(size));
    if (!ReadAt(names, place.header.nameOffset, journal.oldNameEntry, kNameEntrySize) ||
        !ReadAt(place.data, place.entry.headerOffset, journal.oldPlace.data(), journal.oldPlace.size())) {
        return ReplaceOutcome::Failed;
    }

    place.entry.key = key;
    place.entry.size = size;
    place.entry.deleted = 0;
    EncodeIndexEntry(place.entry, journal.newIndexEntry);
    NameEntry name;
    name.description = description ? description : "";
    name.place = place.entry;
    name.place.key.clear();
    EncodeNameEntry(name, journal.newNameEntry);
    place.header.size = size;
    place.header.deleted = 0;
    place.header.checksum = ::RecordChecksum(record, size);
    journal.newRecord.assign(record, record + size);
    uint8_t header[kRecordHeaderSize];
    EncodeRecordHeader(place.header, header);
    std::memcpy(journal.newRecordHeader, header, kRecordHeaderSize);

    // The journal is on the disk (flushed) before the first byte it covers changes.
    const CString journalPath = JournalPath();
    if (!WriteRollbackJournal(journalPath, journal)) return ReplaceOutcome::Failed;
    // The record's bytes first and its header last: until the header is written the record is
    // torn (its checksum fails) and the journal rolls it back; once it is written the record is
    // whole and its entries already point at it. Everything is flushed before the journal goes:
    // until then a power cut leaves the journal to settle whatever parts reached the disk.
    // Entries that stay as they were (the same key and description) are neither written nor
    // flushed.
    const bool indexChanged = std::memcmp(journal.oldIndexEntry, journal.newIndexEntry, kIndexEntrySize) != 0;
    const bool nameChanged = std::memcmp(journal.oldNameEntry, journal.newNameEntry, kNameEntrySize) != 0;
    if (size > 0) WriteAt(place.data, place.entry.headerOffset + kRecordHeaderSize, record, size);
    if (indexChanged) WriteAt(index, offset, journal.newIndexEntry, kIndexEntrySize);
    if (nameChanged) WriteAt(names, place.header.nameOffset, journal.newNameEntry, kNameEntrySize);
    WriteAt(place.data, place.entry.headerOffset, header, kRecordHeaderSize);
    place.data.Flush();
    if (indexChanged) index.Flush();
    if (nameChanged) names.Flush();
    place.data.Close();
    RemoveRollbackJournal(journalPath);
    return ReplaceOutcome::Replaced;
}

void CRecordDatabase::FlagSuperseded(CFile& index, CFile& names, const Superseded& superseded) {
    if (superseded.entryOffset < 0) return;
    if (superseded.wholePlace) {
        FlagDeleted(index, names, superseded.entryOffset);
    } else {
        WriteFlag(index, superseded.entryOffset + kIndexDeletedFlag, 1);
    }
}

int CRecordDatabase::Append(CFile& index, CFile& names, const uint8_t* record, int size, const char* key,
                            const char* description, const Superseded& superseded) {
    // The last data file of the unbroken run from 000.
    const std::bitset<kLastDataFile + 1> listed = ListedDataFiles();
    int last = -1;
    while (last < kLastDataFile && listed.test(static_cast<size_t>(last + 1))) ++last;

    CRetryFile data;
    int number = -1;
    // The grown used length of the last file, written only once the record is known to fit.
    uint8_t lastHeader[kHeaderSize];
    if (last >= 0 && data.Open(DataPath(last), kWriteFlags)) {
        if (ReadAt(data, 0, lastHeader, kHeaderSize)) {
            const int32_t used = image::Get<int32_t>(lastHeader, kUsedLengthField);
            if (used < kDataFileFull || last == kLastDataFile) {
                number = last;
                const int64_t grown = int64_t{used} + kRecordHeaderSize + size;
                const int32_t stored =
                    static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max()));
                image::Put<int32_t>(lastHeader, kUsedLengthField, stored);
            }
        }
        if (number < 0) data.Close();
    }
    const bool growsLast = number >= 0;
    if (number < 0) {
        if (last >= kLastDataFile) return kDatabaseFailed;
        number = last + 1;
        if (!data.Open(DataPath(number), kNewDataFlags)) return kDatabaseFailed;
        FileHeader fields;
        fields.name = name_.str();
        fields.usedLength = kHeaderSize + kRecordHeaderSize + size;
        uint8_t header[kHeaderSize] = {};
        EncodeHeader(fields, header);
        WriteAt(data, 0, header, kHeaderSize);
    }

    const int64_t headerOffset = Length(data);
    const int64_t indexOffset = AppendOffset(index, kIndexEntrySize);
    const int64_t nameOffset = AppendOffset(names, kNameEntrySize);
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (headerOffset + kRecordHeaderSize + size > kLimit || indexOffset > kLimit || nameOffset > kLimit) {
        return kDatabaseFailed;
    }
    RecordHeader header;
    header.allocated = size;
    header.size = size;
    header.indexOffset = static_cast<int32_t>(indexOffset);
    header.nameOffset = static_cast<int32_t>(nameOffset);
    header.checksum = ::RecordChecksum(record, size);
    uint8_t headerBytes[kRecordHeaderSize];
    EncodeRecordHeader(header, headerBytes);
    IndexEntry entry;
    entry.key = key;
    entry.size = size;
    entry.fileNumber = static_cast<int16_t>(number);
    entry.headerOffset = static_cast<int32_t>(headerOffset);
    entry.allocated = size;
    uint8_t entryBytes[kIndexEntrySize];
    EncodeIndexEntry(entry, entryBytes);
    NameEntry name;
    name.description = description ? description : "";
    name.place = entry;
    name.place.key.clear();
    uint8_t nameBytes[kNameEntrySize];
    EncodeNameEntry(name, nameBytes);

    // A record that takes over a live entry of its key is appended behind a journal of both
    // steps, so that the key never keeps two live entries (supersede_journal.h).
    const CString journalPath = JournalPath();
    const bool journaled = superseded.entryOffset >= 0;
    if (journaled) {
        SupersedeJournal journal;
        journal.oldIndexOffset = static_cast<int32_t>(superseded.entryOffset);
        if (!ReadAt(index, superseded.entryOffset, journal.oldIndexEntry, kIndexEntrySize)) return kDatabaseFailed;
        journal.wholePlace = superseded.wholePlace;
        journal.newIndexOffset = static_cast<int32_t>(indexOffset);
        std::memcpy(journal.newIndexEntry, entryBytes, kIndexEntrySize);
        journal.newNameOffset = static_cast<int32_t>(nameOffset);
        std::memcpy(journal.newNameEntry, nameBytes, kNameEntrySize);
        journal.fileNumber = static_cast<int16_t>(number);
        journal.headerOffset = static_cast<int32_t>(headerOffset);
        std::memcpy(journal.newRecordHeader, headerBytes, kRecordHeaderSize);
        journal.newRecordCrc = Crc32(std::span<const uint8_t>(record, static_cast<size_t>(size)));
        if (!WriteSupersedeJournal(journalPath, journal)) return kDatabaseFailed;
    }

    // The record and its name entry reach the disk (one flush each) before the index entry that
    // points at them is written: until it is whole the key has no new record, and what went
    // before it lies unused; the next append writes its own entries over a part of one. Entries
    // lie at 132 + 24n, so a power cut can split one only after its bytes 4, 12 or 20: the first
    // part alone names no record (its offset is zero) or the whole record, the second alone has
    // no key, and the walk passes over an entry without a key.
    if (growsLast) WriteAt(data, 0, lastHeader, kHeaderSize);
    WriteAt(data, headerOffset, headerBytes, kRecordHeaderSize);
    if (size > 0) data.Write(record, static_cast<UINT>(size));
    WriteAt(names, nameOffset, nameBytes, kNameEntrySize);
    data.Flush();
    names.Flush();
    data.Close();
    WriteAt(index, indexOffset, entryBytes, kIndexEntrySize);
    if (journaled) {
        // The old entry is let go behind the journal: a power cut before the index reaches the disk
        // leaves the journal, whose settle finishes the append (its record is whole on the disk).
        FlagSuperseded(index, names, superseded);
        index.Flush();
        RemoveRollbackJournal(journalPath);
    }
    return kDatabaseOk;
}

int CRecordDatabase::Write(const void* record, int size, const char* key, const char* description, bool replace,
                           bool currentOnly) {
    // A record must fit a data file whose offsets and lengths are 32-bit.
    constexpr int kLargestRecord = std::numeric_limits<int32_t>::max() - kHeaderSize - kRecordHeaderSize;
    if (mixedFiles_ || !ValidKey(key) || !ValidDescription(description) || size < 0 || size > kLargestRecord ||
        (size > 0 && !record)) {
        return kDatabaseFailed;
    }
    const auto* bytes = static_cast<const uint8_t*>(record);
    int result = kDatabaseFailed;
    bool rolledBack = false;
    CRetryFile index;
    CRetryFile names;
    try {
        if (!index.Open(IndexPath(), kWriteFlags)) return kDatabaseFailed;
        uint8_t header[kHeaderSize];
        if (!ReadAt(index, 0, header, kHeaderSize)) return kDatabaseFailed;
        if (currentOnly && VersionTimes100(DecodeHeader(header).version) != kCurrentVersion) {
            return kDatabaseFailed;
        }
        if (!names.Open(NamePath(), kWriteFlags)) return kDatabaseFailed;
        // A replacement that did not finish is settled first; while it cannot be, nothing is written.
        const JournalSettled settled = SettleJournal(index, names);
        if (settled == JournalSettled::Blocked) return kDatabaseFailed;
        rolledBack = ChangedFiles(settled);
        ReplaceOutcome outcome = ReplaceOutcome::Append;
        Superseded superseded;
        if (replace) outcome = Replace(index, names, bytes, size, key, description, superseded);
        switch (outcome) {
        case ReplaceOutcome::Replaced: result = kDatabaseOk; break;
        case ReplaceOutcome::Failed: result = kDatabaseFailed; break;
        case ReplaceOutcome::Append: result = Append(index, names, bytes, size, key, description, superseded); break;
        }
        index.Close();
        names.Close();
    } catch (const CFileException&) {
        index.Abort();
        names.Abort();
        result = kDatabaseFailed;
    }
    if (result == kDatabaseOk || rolledBack) TouchUpdateMarker();
    return result;
}

int CRecordDatabase::Delete(const char* key) {
    if (mixedFiles_) return kDatabaseFailed;
    CRetryFile index;
    CRetryFile names;
    bool flagged = false;
    bool rolledBack = false;
    try {
        if (!index.Open(IndexPath(), kWriteFlags)) return kDatabaseFailed;
        if (!names.Open(NamePath(), kWriteFlags)) return kDatabaseFailed;
        const JournalSettled settled = SettleJournal(index, names);
        if (settled == JournalSettled::Blocked) return kDatabaseFailed;
        rolledBack = ChangedFiles(settled);
        const int64_t offset = FindKey(index, key);
        if (offset >= 0) {
            // The index entry's flag reaches the disk before the record header's and the name
            // entry's, so that a live key never has its name entry deleted.
            WriteFlag(index, offset + kIndexDeletedFlag, 1);
            flagged = true;
            index.Flush();
            FlagPlaceDeleted(index, names, offset);
        }
        index.Close();
        names.Close();
    } catch (const CFileException&) {
        // Once the index entry is flagged the key is deleted, whatever followed.
        index.Abort();
        names.Abort();
    }
    if (flagged || rolledBack) TouchUpdateMarker();
    return flagged ? kDatabaseOk : kDatabaseFailed;
}

int CRecordDatabase::ReadRecord(CFile& index, const char* key, void* buffer, int capacity) {
    const int64_t offset = FindKey(index, key);
    uint8_t bytes[kIndexEntrySize];
    if (offset < 0 || !ReadAt(index, offset, bytes, kIndexEntrySize)) return kDatabaseFailed;
    const IndexEntry entry = DecodeIndexEntry(bytes);
    if (entry.fileNumber < 0 || entry.fileNumber > kLastDataFile) return kDatabaseFailed;
    CRetryFile data;
    if (!data.Open(DataPath(entry.fileNumber), kReadFlags)) return kDatabaseFailed;
    const int64_t length = Length(data);
    uint8_t headerBytes[kRecordHeaderSize];
    if (!RecordInside(entry.headerOffset, 0, length) ||
        !ReadAt(data, entry.headerOffset, headerBytes, kRecordHeaderSize)) {
        return kDatabaseFailed;
    }
    const RecordHeader header = DecodeRecordHeader(headerBytes);
    if (!buffer || header.size > capacity || !RecordInside(entry.headerOffset, header.size, length)) {
        return kDatabaseFailed;
    }
    if (header.size > 0 && data.Read(buffer, static_cast<UINT>(header.size)) != static_cast<UINT>(header.size)) {
        return kDatabaseFailed;
    }
    data.Close();
    return ::RecordChecksum(buffer, header.size) == header.checksum ? kDatabaseOk : kDatabaseFailed;
}

int CRecordDatabase::ReadAnyVersion(const char* key, void* buffer, int capacity) {
    CRetryFile index;
    if (mixedFiles_ || !index.Open(IndexPath(), kReadFlags)) return kDatabaseFailed;
    try {
        const int result = ReadRecord(index, key, buffer, capacity);
        index.Close();
        return result;
    } catch (const CFileException&) {
        index.Abort();
        return kDatabaseFailed;
    }
}

int CRecordDatabase::Read(const char* key, void* buffer, int capacity, int& storedVersion, int& currentVersion) {
    storedVersion = kNoDatabaseVersion;
    currentVersion = kCurrentVersion;
    CRetryFile index;
    if (mixedFiles_ || !index.Open(IndexPath(), kReadFlags)) {
        storedVersion_ = storedVersion;
        return kDatabaseFailed;
    }
    try {
        uint8_t header[kHeaderSize];
        if (ReadAt(index, 0, header, kHeaderSize)) {
            storedVersion = VersionTimes100(DecodeHeader(header).version);
        }
        storedVersion_ = storedVersion;
        const int result = storedVersion == currentVersion ? ReadRecord(index, key, buffer, capacity) : kDatabaseFailed;
        index.Close();
        return result;
    } catch (const CFileException&) {
        index.Abort();
        return kDatabaseFailed;
    }
}

std::bitset<kLastDataFile + 1> CRecordDatabase::ListedDataFiles() const {
    std::bitset<kLastDataFile + 1> listed;
    CString pattern;
    pattern.Format("%s\\%s.???", workingFolder_.GetString(), name_.GetString());
    const int nameLength = name_.GetLength();
    CFileFinder finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString found = finder.GetFileName();
        if (found.GetLength() != nameLength + 4 || found[nameLength] != '.') continue;
        int number = 0;
        bool digits = true;
        for (int i = nameLength + 1; i < nameLength + 4; ++i) {
            const char ch = found[i];
            digits = digits && ch >= '0' && ch <= '9';
            number = number * 10 + (ch - '0');
        }
        if (digits) listed.set(static_cast<size_t>(number));
    }
    return listed;
}

void CRecordDatabase::FreeImages() {
    indexImage_.reset();
    dataWindows_.Free();
    scanPosition_ = 0;
}

int CRecordDatabase::First(void* buffer, int capacity) {
    int stored = 0;
    int current = 0;
    return First(buffer, capacity, stored, current);
}

int CRecordDatabase::First(void* buffer, int capacity, int& storedVersion, int& currentVersion) {
    FreeImages();
    scanIndexPath_ = IndexPath();
    std::vector<uint8_t> index;
    if (!mixedFiles_ && ReadWhole(scanIndexPath_, index)) indexImage_ = std::move(index);
    storedVersion = indexImage_ && indexImage_->size() >= static_cast<size_t>(kHeaderSize)
                        ? VersionTimes100(DecodeHeader(indexImage_->data()).version)
                        : kNoDatabaseVersion;
    currentVersion = kCurrentVersion;
    storedVersion_ = storedVersion;
    if (!indexImage_) return 0;

    const std::bitset<kLastDataFile + 1> listed = ListedDataFiles();
    int highest = -1;
    for (int number = kLastDataFile; number >= 0 && highest < 0; --number) {
        if (listed.test(static_cast<size_t>(number))) highest = number;
    }
    dataWindows_.Start([this](int number) { return DataPath(number); }, listed, highest);
    return Next(buffer, capacity);
}

int CRecordDatabase::Next(void* buffer, int capacity) {
    if (!indexImage_) {
        FreeImages();
        return 0;
    }
    if (NextWalkRecord(*indexImage_, scanPosition_, dataWindows_, buffer, capacity)) return kWalkRecord;
    FreeImages();
    return kDatabaseFailed;
}
