#include "storage/recdb/record_file_journal_file.h"

#include <new>

#include "classlib/clock.h"
#include "storage/files/file_helpers.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/rollback_journal_file.h"

namespace record_journal {

namespace {

constexpr char kJournalPrefix[] = "~";
constexpr char kJournalEnding[] = ".~wj";

// Reads a whole journal from an open handle: none when it cannot be read or is larger than any
// journal a write makes (such a file is no journal of ours).
std::optional<std::vector<uint8_t>> ReadJournalBytes(HANDLE handle, bool& tooLarge) {
    tooLarge = false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) return std::nullopt;
    if (static_cast<uint64_t>(size.QuadPart) > MostJournalBytes()) {
        tooLarge = true;
        return std::nullopt;
    }
    try {
        std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
        LARGE_INTEGER start{};
        DWORD got = 0;
        if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) return std::nullopt;
        if (!bytes.empty() && (!::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                               got != bytes.size())) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

void WriteAll(CFile& file, uint64_t offset, const uint8_t* bytes, size_t count) {
    if (count == 0) return;
    file.Seek(static_cast<int64_t>(offset), CFile::begin);
    file.Write(bytes, static_cast<UINT>(count));
}

// Puts the file back as it was before the journal's write: the ranges' old bytes, what the write
// cut off, and the old length; then flushes it. Throws what the file throws.
void RollBack(const RecordFileJournal& journal, CFile& file, std::span<const uint8_t> now) {
    const std::vector<uint8_t> before = ImageBefore(journal, now);
    for (const record_image::ChangedRange& range : journal.ranges) {
        WriteAll(file, range.offset, range.before.data(), range.before.size());
    }
    if (now.size() < before.size()) WriteAll(file, now.size(), before.data() + now.size(), before.size() - now.size());
    if (file.GetLength() != before.size()) file.SetLength(before.size());
    file.Flush();
}

Settled SetAside(const std::string& path) {
    return SetAsideRollbackJournal(path.c_str()) ? Settled::SetAside : Settled::Failed;
}

Settled Remove(const std::string& path) {
    return DeleteFileChecked(path.c_str(), true) == 1 ? Settled::Removed : Settled::Failed;
}

// What to do with the journal `bytes` for `file`, and doing the file's part (the roll back).
enum class Action { Remove, SetAside, Failed };
Action Apply(std::span<const uint8_t> bytes, CFile& file) {
    switch (Classify(bytes)) {
    case JournalBytes::CutShort: return Action::Remove;
    case JournalBytes::Damaged: return Action::SetAside;
    case JournalBytes::Whole: break;
    }
    const std::optional<RecordFileJournal> journal = Decode(bytes);
    if (!journal) return Action::SetAside;
    const std::optional<recdb::DataFileStamp> stamp = StampOfFile(file);
    if (!stamp) return Action::Failed;
    std::vector<uint8_t> now;
    switch (ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, now)) {
    case FileBytes::Read: break;
    case FileBytes::TooLarge: return Action::SetAside;  // no write of ours makes a file this large
    case FileBytes::NotRead: return Action::Failed;
    }
    if (!Fits(*journal, *stamp, now)) return Action::SetAside;
    try {
        RollBack(*journal, file, now);
        return Action::Remove;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return Action::Failed;
}

}  // namespace

std::optional<std::string> JournalPathOf(const char* path) {
    if (!path || !*path) return std::nullopt;
    const std::string text(path);
    const size_t slash = text.find_last_of("\\/");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    if (nameAt == text.size()) return std::nullopt;
    std::string journal = text.substr(0, nameAt) + kJournalPrefix + text.substr(nameAt) + kJournalEnding;
    if (journal.size() >= MAX_PATH) return std::nullopt;
    return journal;
}

FileBytes ReadRecordFileBytes(const char* path, std::vector<uint8_t>& bytes) {
    const std::optional<std::string> journalPath = JournalPathOf(path);
    if (!journalPath || !FileExists(journalPath->c_str())) {
        return ReadFileBytes(path, record_image::kLargestImage, record_image::kLargestImage, bytes);
    }
    // A journal lies beside the file: a write is under way or never finished.
    std::optional<RecordFileJournal> journal;
    const HANDLE handle =
        ::CreateFileA(journalPath->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        bool tooLarge = false;
        const std::optional<std::vector<uint8_t>> journalBytes = ReadJournalBytes(handle, tooLarge);
        ::CloseHandle(handle);
        if (journalBytes) journal = Decode(*journalBytes);
    }
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        bytes.clear();
        return FileBytes::NotRead;
    }
    const std::optional<recdb::DataFileStamp> stamp = StampOfFile(file);
    const FileBytes read = ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, bytes);
    file.Abort();
    if (read == FileBytes::Read && journal && stamp && Fits(*journal, *stamp, bytes)) {
        try {
            bytes = ImageBefore(*journal, bytes);
        } catch (const std::bad_alloc&) {
            bytes.clear();
            return FileBytes::NotRead;
        }
    }
    return read;
}

Settled SettleJournal(const std::string& journalPath, CFile& file) {
    const HANDLE handle =
        ::CreateFileA(journalPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND: return Settled::Removed;  // gone meanwhile
        case ERROR_SHARING_VIOLATION:
        case ERROR_ACCESS_DENIED: return Settled::Busy;  // held, or being removed
        default: return Settled::Failed;
        }
    }
    bool tooLarge = false;
    const std::optional<std::vector<uint8_t>> bytes = ReadJournalBytes(handle, tooLarge);
    const Action action = bytes ? Apply(*bytes, file) : tooLarge ? Action::SetAside : Action::Failed;
    ::CloseHandle(handle);
    switch (action) {
    case Action::Remove: return Remove(journalPath);
    case Action::SetAside: return SetAside(journalPath);
    case Action::Failed: break;
    }
    return Settled::Failed;
}

JournalHold::~JournalHold() { Release(); }

bool JournalHold::Take(CFile& file) {
    const std::optional<std::string> path = JournalPathOf(file.GetFilePath());
    if (!path) return false;
    path_ = *path;
    for (int attempt = 1;; ++attempt) {
        handle_ = ::CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ != INVALID_HANDLE_VALUE) return true;
        const DWORD error = ::GetLastError();
        bool wait = false;
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            const Settled settled = SettleJournal(path_, file);
            if (settled == Settled::Failed) {
                found_ = settled;
                return false;
            }
            if (settled != Settled::Busy) {
                found_ = settled;
                continue;
            }
            wait = true;
        } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
            wait = true;  // a journal being removed, or a folder held for a moment
        }
        if (!wait || attempt >= CRetryFile::kBudget) return false;
        CurrentClock().SleepMs(CRetryFile::kPauseMs);
    }
}

bool JournalHold::Write(const RecordFileJournal& journal) {
    try {
        const std::vector<uint8_t> bytes = Encode(journal);
        DWORD put = 0;
        return ::WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
               put == bytes.size() && ::FlushFileBuffers(handle_);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void JournalHold::Remove() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    DeleteFileChecked(path_.c_str(), true);
}

void JournalHold::Release() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace record_journal
