#include "storage/recdb/record_file_journal_file.h"

#include <windows.h>

#include <new>

#include "classlib/clock.h"
#include "storage/files/file_helpers.h"
#include "storage/files/retry_file.h"
#include "storage/recdb/record_image.h"

namespace record_journal {

namespace {

// The writers' lock: one byte at 2^62, behind any byte a file can have.
constexpr DWORD kLockHigh = 0x40000000;

void WriteAt(CFile& file, uint64_t offset, std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    file.Seek(static_cast<int64_t>(offset), CFile::begin);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

}  // namespace

FileBytes ReadRecordFileBytes(const char* path, std::vector<uint8_t>& bytes) {
    CRetryFile file;
    if (!file.OpenWithRetries(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) {
        bytes.clear();
        return FileBytes::NotRead;
    }
    const FileBytes read = ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, bytes);
    // A file that checks out is read as it stands: no write leaves one on its way.
    if (read != FileBytes::Read || record_image::Verify(bytes) == record_image::kGood) {
        file.Abort();
        return read;
    }
    const std::optional<uint64_t> index = FileIndexOf(file.GetHandle());
    file.Abort();
    try {
        CommittedState state = Committed(bytes, index.value_or(0));
        switch (state.kind) {
        case CommittedState::Kind::AsItStands: break;
        case CommittedState::Kind::Prefix: bytes.resize(static_cast<size_t>(state.length)); break;
        case CommittedState::Kind::Before: bytes = std::move(state.image); break;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return FileBytes::NotRead;
    }
    return read;
}

WriterLock::~WriterLock() {
    if (!handle_) return;
    OVERLAPPED at{};
    at.OffsetHigh = kLockHigh;
    ::UnlockFileEx(handle_, 0, 1, 0, &at);
}

bool WriterLock::Take(CFile& file) {
    OVERLAPPED at{};
    at.OffsetHigh = kLockHigh;
    for (int attempt = 1;; ++attempt) {
        if (::LockFileEx(file.GetHandle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            handle_ = file.GetHandle();
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION || attempt >= CRetryFile::kBudget) return false;
        CurrentClock().SleepMs(CRetryFile::kPauseMs);
    }
}

bool SettleJournal(CFile& file, std::vector<uint8_t>& bytes, uint64_t fileIndex) {
    try {
        const std::optional<JournalInFile> found = JournalAtTheEnd(bytes);
        if (!found) return true;
        const RecordFileJournal& journal = found->journal;
        const std::span<const uint8_t> image = std::span<const uint8_t>(bytes).first(static_cast<size_t>(found->start));
        if (!Fits(journal, fileIndex, image)) return true;
        const CommittedState state = Committed(bytes, fileIndex);
        if (state.kind == CommittedState::Kind::Prefix) {
            file.SetLength(state.length);  // the write's trailer was in: only the journal goes
        } else {
            // The old bytes go back, the trailer fields (and with them the mark) last, and the
            // journal with the file's old length only then: a settle stopped anywhere is done
            // again by the next.
            for (const record_image::ChangedRange& range : journal.ranges) {
                if (range.offset >= kTrailerBytes) WriteAt(file, range.offset, range.before);
            }
            if (!journal.ranges.empty() && journal.ranges.front().offset == 0) {
                WriteAt(file, 0, journal.ranges.front().before);
            }
            file.SetLength(journal.oldLength);
        }
        const FileBytes read = ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, bytes);
        return read == FileBytes::Read;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

}  // namespace record_journal
