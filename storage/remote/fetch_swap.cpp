#include "storage/remote/fetch_swap.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "classlib/cfile_exception.h"
#include "storage/files/file_helpers.h"
#include "storage/recdb/rollback_journal_file.h"

namespace {

enum class Entry { Missing, File, Folder };

Entry EntryAt(const char* path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return Entry::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Entry::Folder : Entry::File;
}

FetchSwapSteps WithDefaults(FetchSwapSteps steps) {
    if (!steps.rename) {
        steps.rename = [](const char* from, const char* to) {
            return MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != 0;
        };
    }
    if (!steps.remove) {
        steps.remove = [](const char* path) {
            try {
                ClearReadOnly(path);
            } catch (const CFileException&) {
                return false;
            }
            DeleteFileChecked(path, true);
            return !FileExists(path);
        };
    }
    return steps;
}

// The open record: while it is held, shared with no one, no settle acts on the swap.
class HeldRecord {
public:
    explicit HeldRecord(HANDLE file) : file_(file) {}
    ~HeldRecord() { Close(); }
    HeldRecord(const HeldRecord&) = delete;
    HeldRecord& operator=(const HeldRecord&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return file_; }
    void Close() {
        if (IsOpen()) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE file_;
};

// The steps of one record's swap, from wherever it stands: each looks at what the folder holds
// now, so that a swap cut short anywhere is carried on or rolled back by the same steps.
class Swap {
public:
    Swap(const CString& folder, const fetchswap::SwapRecord& record, const FetchSwapSteps& steps)
        : folder_(folder), record_(record), steps_(steps) {}

    // Where one file of the swap stands.
    struct State {
        Entry file;     // at its own name
        Entry waiting;  // its new copy under the waiting name
        Entry old;      // its old copy stepped aside
    };
    State StateOf(const fetchswap::SwapFile& file) const {
        return {EntryAt(Path(file.name)), EntryAt(Waiting(file.name)), EntryAt(Old(file.name))};
    }

    // True when some moment of the swap or of its roll back leaves the folder so. A file that had
    // an old copy: the old copy at its name with the new one waiting, the old copy aside with the
    // new one waiting or at its name, or the new copy at its name alone once every new copy has
    // its name (the old copies are removed only then). A file new to the folder: its new copy
    // waiting or at its name; a file under its old copy's name is none of the swap's then.
    bool FitsFolder() const {
        bool oldCopyRemoved = false;
        for (const fetchswap::SwapFile& file : record_.files) {
            const State s = StateOf(file);
            if (s.file == Entry::Folder || s.waiting == Entry::Folder || s.old == Entry::Folder) return false;
            const bool atName = s.file == Entry::File;
            const bool waiting = s.waiting == Entry::File;
            const bool aside = s.old == Entry::File;
            if (file.hadOldCopy) {
                const bool oldAtName = atName && waiting && !aside;
                const bool oldAside = !atName && waiting && aside;
                const bool newAtName = atName && !waiting;
                if (!oldAtName && !oldAside && !newAtName) return false;
                if (newAtName && !aside) oldCopyRemoved = true;
            } else if (atName == waiting) {
                return false;
            }
        }
        return !oldCopyRemoved || AllInPlace();
    }

    // Every old copy steps aside, then every new copy takes its name; false at the first step
    // that fails.
    bool Forward() const {
        for (const fetchswap::SwapFile& file : record_.files) {
            if (file.hadOldCopy && !Rename(Path(file.name), Old(file.name))) return false;
        }
        for (const fetchswap::SwapFile& file : record_.files) {
            if (!Rename(Waiting(file.name), Path(file.name))) return false;
        }
        return true;
    }

    // True once every new copy has left its waiting name for its file's name: from then on the
    // swap only goes forward.
    bool AllInPlace() const {
        for (const fetchswap::SwapFile& file : record_.files) {
            const State s = StateOf(file);
            if (s.waiting != Entry::Missing || s.file != Entry::File) return false;
        }
        return true;
    }

    // Puts every file back as it was, last first; true when all are back. A file at its name is
    // a new copy only when its waiting name is free and it had no old copy or its old copy
    // stands aside: it goes back to its waiting name, then the old copy takes its name.
    bool FilesBack() const {
        bool back = true;
        for (size_t i = record_.files.size(); i-- > 0;) {
            const fetchswap::SwapFile& file = record_.files[i];
            const State s = StateOf(file);
            const bool newCopyAtName =
                s.file == Entry::File && s.waiting == Entry::Missing && (!file.hadOldCopy || s.old == Entry::File);
            if (newCopyAtName && !Rename(Path(file.name), Waiting(file.name))) {
                back = false;
                continue;
            }
            if (file.hadOldCopy && s.old != Entry::Missing &&
                (EntryAt(Path(file.name)) != Entry::Missing || !Rename(Old(file.name), Path(file.name)))) {
                back = false;
            }
        }
        return back;
    }

    // Renames back, last first, each of the caller's renames whose file has the name it gave
    // while its first name is free; true when none is left to do. One whose first name has been
    // taken since stays where it is, and so does one the caller never made.
    bool UndoRenames() const {
        bool undone = true;
        for (size_t i = record_.undo.size(); i-- > 0;) {
            const fetchswap::Rename& rename = record_.undo[i];
            if (EntryAt(Path(rename.to)) != Entry::Missing && EntryAt(Path(rename.from)) == Entry::Missing &&
                !Rename(Path(rename.to), Path(rename.from))) {
                undone = false;
            }
        }
        return undone;
    }

    // Removes the old copies, of the files that had one; true when none is left.
    bool RemoveOld() const {
        bool removed = true;
        for (const fetchswap::SwapFile& file : record_.files) {
            if (file.hadOldCopy && EntryAt(Old(file.name)) != Entry::Missing && !steps_.remove(Old(file.name))) {
                removed = false;
            }
        }
        return removed;
    }

    // Removes the waiting copies (only once the record is gone: until then they tell where the
    // swap stands).
    void RemoveWaiting() const {
        for (const fetchswap::SwapFile& file : record_.files) {
            if (EntryAt(Waiting(file.name)) == Entry::File) steps_.remove(Waiting(file.name));
        }
    }

private:
    CString Path(const std::string& name) const { return folder_ + "\\" + name.c_str(); }
    CString Waiting(const std::string& file) const { return Path(kFetchPartPrefix + file); }
    CString Old(const std::string& file) const { return Path(kFetchOldPrefix + file); }
    bool Rename(const CString& from, const CString& to) const { return steps_.rename(from, to); }

    const CString& folder_;
    const fetchswap::SwapRecord& record_;
    const FetchSwapSteps& steps_;
};

// Makes the record (never over one that is there), writes it whole and flushes it to the disk;
// the handle stays open, shared with no one. INVALID_HANDLE_VALUE when that failed, with nothing
// of it left.
HANDLE WriteRecord(const CString& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return file;
    DWORD written = 0;
    if (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size() &&
        FlushFileBuffers(file)) {
        return file;
    }
    CloseHandle(file);
    DeleteFileA(path);
    return INVALID_HANDLE_VALUE;
}

enum class RecordRead { Read, Unreadable, Failed };

// The whole of an open record, up to the largest one written (a longer file is no record).
RecordRead ReadRecord(HANDLE file, std::vector<uint8_t>& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return RecordRead::Failed;
    if (size.QuadPart > static_cast<LONGLONG>(fetchswap::MostSwapRecordBytes())) return RecordRead::Unreadable;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())) {
        return RecordRead::Failed;
    }
    return RecordRead::Read;
}

}  // namespace

CString FetchSwapRecordPath(const char* folder, const char* database) {
    return CString(folder) + "\\" + kFetchSwapPrefix + database;
}

FetchedFilesSwap::FetchedFilesSwap(const char* folder, const char* database, const std::vector<CString>& files,
                                   const FetchSwapSteps& steps)
    : folder_(folder), database_(database), files_(files), steps_(WithDefaults(steps)) {}

FetchedFilesSwap::~FetchedFilesSwap() { CloseRecord(); }

void FetchedFilesSwap::CloseRecord() {
    if (Begun()) CloseHandle(std::exchange(record_, INVALID_HANDLE_VALUE));
}

bool FetchedFilesSwap::Begin(const std::vector<fetchswap::Rename>& renames) {
    if (Begun()) return false;
    fetchswap::SwapRecord plan;
    for (const CString& name : files_) {
        const CString path = folder_ + "\\" + name;
        const Entry file = EntryAt(path);
        if (file == Entry::Folder || EntryAt(folder_ + "\\" + kFetchPartPrefix + name) != Entry::File) return false;
        // An old copy could not step aside where its name is taken.
        if (file == Entry::File && EntryAt(folder_ + "\\" + kFetchOldPrefix + name) != Entry::Missing) return false;
        plan.files.push_back({name.str(), file == Entry::File});
    }
    plan.undo = renames;
    if (!fetchswap::IsRecordOfDatabase(plan, database_.str())) return false;
    const std::vector<uint8_t> bytes = fetchswap::EncodeSwapRecord(plan);
    if (bytes.empty()) return false;
    record_ = WriteRecord(FetchSwapRecordPath(folder_, database_), bytes);
    if (Begun()) plan_ = std::move(plan);
    return Begun();
}

FetchSwap FetchedFilesSwap::Finish() {
    if (!Begun()) return FetchSwap::RolledBack;
    const Swap swap(folder_, plan_, steps_);
    if (!swap.Forward()) return RollBack();
    // An old copy that will not go yet stays with the record, for a later settle.
    if (swap.RemoveOld()) EndRecord();
    return FetchSwap::Replaced;
}

FetchSwap FetchedFilesSwap::Abandon() { return Begun() ? RollBack() : FetchSwap::RolledBack; }

FetchSwap FetchedFilesSwap::RollBack() {
    const Swap swap(folder_, plan_, steps_);
    if (!swap.FilesBack()) {
        CloseRecord();
        return FetchSwap::Stuck;
    }
    // A rename that cannot be undone yet, or a record that will not go, keeps the record and so
    // the waiting copies, for a settle.
    if (swap.UndoRenames() && EndRecord()) swap.RemoveWaiting();
    return FetchSwap::RolledBack;
}

bool FetchedFilesSwap::EndRecord() {
    CloseRecord();
    return steps_.remove(FetchSwapRecordPath(folder_, database_));
}

FetchSwap SwapFetchedFiles(const char* folder, const char* database, const std::vector<CString>& files,
                           const FetchSwapSteps& steps) {
    FetchedFilesSwap swap(folder, database, files, steps);
    return swap.Begin() ? swap.Finish() : FetchSwap::RolledBack;
}

namespace {

// Sets a record that does not belong to the folder's files aside, under the first free name of
// those a journal set aside gets; true when it was moved.
bool SetRecordAside(const CString& path, const FetchSwapSteps& steps) {
    const std::optional<CString> aside = FreeSetAsideJournalPath(path);
    return aside && steps.rename(path, *aside);
}

}  // namespace

FetchSwapSettled SettleFetchSwap(const char* folder, const char* database, const FetchSwapSteps& given) {
    const FetchSwapSteps steps = WithDefaults(given);
    const CString path = FetchSwapRecordPath(folder, database);
    if (EntryAt(path) == Entry::Missing) return FetchSwapSettled::None;
    HeldRecord held(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.IsOpen()) return EntryAt(path) == Entry::Missing ? FetchSwapSettled::None : FetchSwapSettled::Blocked;
    std::vector<uint8_t> bytes;
    const RecordRead read = ReadRecord(held.Handle(), bytes);
    if (read == RecordRead::Failed) return FetchSwapSettled::Blocked;
    const std::optional<fetchswap::SwapRecord> record =
        read == RecordRead::Read ? fetchswap::DecodeSwapRecord(bytes) : std::nullopt;
    if (!record && read == RecordRead::Read && fetchswap::IsCutShortSwapRecord(bytes)) {
        // Nothing was renamed before the record was on the disk whole.
        held.Close();
        return steps.remove(path) ? FetchSwapSettled::Discarded : FetchSwapSettled::Unfinished;
    }
    const CString folderText(folder);
    const fetchswap::SwapRecord none;
    const Swap swap(folderText, record ? *record : none, steps);
    if (!record || !fetchswap::IsRecordOfDatabase(*record, database) || !swap.FitsFolder()) {
        held.Close();
        return SetRecordAside(path, steps) ? FetchSwapSettled::SetAside : FetchSwapSettled::Blocked;
    }
    if (swap.AllInPlace()) {
        if (!swap.RemoveOld()) return FetchSwapSettled::Unfinished;
        held.Close();
        return steps.remove(path) ? FetchSwapSettled::Completed : FetchSwapSettled::Unfinished;
    }
    if (!swap.FilesBack()) return FetchSwapSettled::Blocked;
    if (!swap.UndoRenames()) return FetchSwapSettled::Unfinished;
    held.Close();
    if (!steps.remove(path)) return FetchSwapSettled::Unfinished;
    swap.RemoveWaiting();
    return FetchSwapSettled::RolledBack;
}
