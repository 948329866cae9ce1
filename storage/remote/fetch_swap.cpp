#include "storage/remote/fetch_swap.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "classlib/cfile_exception.h"
#include "storage/files/file_helpers.h"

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

// The swap of one record's files, from wherever it stands: each step looks at what the folder
// holds now, so that a swap cut short anywhere is carried on or rolled back by the same steps.
class Swap {
public:
    Swap(const char* folder, fetchswap::SwapRecord record, const FetchSwapSteps& steps)
        : folder_(folder), record_(std::move(record)), steps_(WithDefaults(steps)) {}

    const fetchswap::SwapRecord& Record() const { return record_; }

    // What the swap needs before its record is written: every waiting copy there, no old copy a
    // folder.
    bool Ready() const {
        for (const std::string& file : record_.files) {
            if (EntryAt(Waiting(file)) != Entry::File || EntryAt(Path(file)) == Entry::Folder) return false;
        }
        return true;
    }

    // Every old copy steps aside, then every new copy takes its name; false at the first step
    // that fails.
    bool Forward() const {
        for (const std::string& file : record_.files) {
            if (EntryAt(Path(file)) == Entry::File && !Rename(Path(file), Old(file))) return false;
        }
        for (const std::string& file : record_.files) {
            if (!Rename(Waiting(file), Path(file))) return false;
        }
        return true;
    }

    // True once every new copy has left its waiting name for its file's name: from then on the
    // swap only goes forward.
    bool AllInPlace() const {
        for (const std::string& file : record_.files) {
            if (EntryAt(Waiting(file)) != Entry::Missing || EntryAt(Path(file)) != Entry::File) return false;
        }
        return true;
    }

    // Puts every file back as it was, last first, then undoes the caller's renames; true when
    // all are back. A new copy in place (its waiting name free) goes back to its waiting name,
    // then the old copy takes its name. The caller's renames wait until every file is back.
    bool Back() const {
        bool back = true;
        for (size_t i = record_.files.size(); i-- > 0;) {
            const std::string& file = record_.files[i];
            if (EntryAt(Waiting(file)) == Entry::Missing && EntryAt(Path(file)) == Entry::File &&
                !Rename(Path(file), Waiting(file))) {
                back = false;
                continue;
            }
            if (EntryAt(Old(file)) != Entry::Missing &&
                (EntryAt(Path(file)) != Entry::Missing || !Rename(Old(file), Path(file)))) {
                back = false;
            }
        }
        return back && UndoRenames();
    }

    // Renames back, last first, each of the caller's renames whose file still has the name it
    // gave while its first name is free; true when none is left to do. One whose first name has
    // been taken since stays where it is.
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

    // Removes the old copies; true when none is left.
    bool RemoveOld() const {
        bool removed = true;
        for (const std::string& file : record_.files) {
            if (EntryAt(Old(file)) != Entry::Missing && !steps_.remove(Old(file))) removed = false;
        }
        return removed;
    }

    // Removes the waiting copies (only once the record is gone: until then they tell where the
    // swap stands).
    void RemoveWaiting() const {
        for (const std::string& file : record_.files) {
            if (EntryAt(Waiting(file)) == Entry::File) steps_.remove(Waiting(file));
        }
    }

    // Closes the record and removes it; true when it is gone.
    bool EndRecord(HeldRecord& held, const CString& path) const {
        held.Close();
        return steps_.remove(path);
    }

private:
    CString Path(const std::string& name) const { return folder_ + "\\" + name.c_str(); }
    CString Waiting(const std::string& file) const { return Path(kFetchPartPrefix + file); }
    CString Old(const std::string& file) const { return Path(kFetchOldPrefix + file); }
    bool Rename(const CString& from, const CString& to) const { return steps_.rename(from, to); }

    CString folder_;
    fetchswap::SwapRecord record_;
    FetchSwapSteps steps_;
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

FetchSwap SwapFetchedFiles(const char* folder, const char* database, const std::vector<CString>& files,
                           const std::vector<fetchswap::Rename>& undo, const FetchSwapSteps& steps) {
    fetchswap::SwapRecord record;
    for (const CString& file : files) record.files.emplace_back(file.str());
    record.undo = undo;
    const Swap swap(folder, std::move(record), steps);
    const std::vector<uint8_t> bytes = fetchswap::EncodeSwapRecord(swap.Record());
    const CString path = FetchSwapRecordPath(folder, database);
    HeldRecord held(!bytes.empty() && swap.Ready() ? WriteRecord(path, bytes) : INVALID_HANDLE_VALUE);
    if (!held.IsOpen()) {
        // Nothing was renamed: only the caller's own renames go back.
        swap.UndoRenames();
        return FetchSwap::RolledBack;
    }
    if (swap.Forward()) {
        // An old copy that will not go yet stays with the record, for a later settle.
        if (swap.RemoveOld()) swap.EndRecord(held, path);
        return FetchSwap::Replaced;
    }
    if (!swap.Back()) return FetchSwap::Stuck;
    if (swap.EndRecord(held, path)) swap.RemoveWaiting();
    return FetchSwap::RolledBack;
}

FetchSwapSettled SettleFetchSwap(const char* folder, const char* database, const FetchSwapSteps& steps) {
    const CString path = FetchSwapRecordPath(folder, database);
    if (EntryAt(path) == Entry::Missing) return FetchSwapSettled::None;
    HeldRecord held(CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.IsOpen()) return EntryAt(path) == Entry::Missing ? FetchSwapSettled::None : FetchSwapSettled::Blocked;
    std::vector<uint8_t> bytes;
    const RecordRead read = ReadRecord(held.Handle(), bytes);
    if (read == RecordRead::Failed) return FetchSwapSettled::Blocked;
    const std::optional<fetchswap::SwapRecord> record =
        read == RecordRead::Read ? fetchswap::DecodeSwapRecord(bytes) : std::nullopt;
    const Swap swap(folder, record.value_or(fetchswap::SwapRecord{}), steps);
    if (!record) return swap.EndRecord(held, path) ? FetchSwapSettled::Discarded : FetchSwapSettled::Blocked;
    if (swap.AllInPlace()) {
        if (!swap.RemoveOld()) return FetchSwapSettled::Blocked;
        return swap.EndRecord(held, path) ? FetchSwapSettled::Completed : FetchSwapSettled::Blocked;
    }
    if (!swap.Back() || !swap.EndRecord(held, path)) return FetchSwapSettled::Blocked;
    swap.RemoveWaiting();
    return FetchSwapSettled::RolledBack;
}
