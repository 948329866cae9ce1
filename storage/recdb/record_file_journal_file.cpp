/*
 * Applies the journal rules to record files on the disk. A read swaps a file's bytes that do not
 * check out for what Committed says the last finished write left, and writes nothing to the file.
 * A writer takes the byte-range lock, then SettleJournal either cuts off the journal or has
 * PutBack restore the old bytes, and then rereads the file.
 */
#include "storage/recdb/record_file_journal_file.h"

#include <windows.h>

#include <new>

#include "classlib/clock.h"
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
    // From here only the bytes in memory are used, so a read never changes the file on the disk.
    file.Abort();
    try {
        CommittedState state = Committed(bytes);
        switch (state.kind) {
        case CommittedState::Kind::AsItStands: break;
        case CommittedState::Kind::Prefix: bytes.resize(static_cast<size_t>(state.length)); break;
        case CommittedState::Kind::Before:
        case CommittedState::Kind::Afresh: bytes = std::move(state.image); break;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory yields no bytes at all rather than a half-settled image.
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
    // Only another writer's lock is waited out, up to kBudget attempts kPauseMs apart; any other
    // error gives false at once.
    for (int attempt = 1;; ++attempt) {
        if (::LockFileEx(file.GetHandle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            // The handle is borrowed from the open file, and the destructor unlocks the same byte
            // through it.
            handle_ = file.GetHandle();
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION || attempt >= CRetryFile::kBudget) return false;
        CurrentClock().SleepMs(CRetryFile::kPauseMs);
    }
}

void PutBack(CFile& file, const RecordFileJournal& journal) {
    const bool hasTrailer = !journal.ranges.empty() && journal.ranges.front().offset == 0;
    const std::span<const uint8_t> trailer =
        hasTrailer ? std::span<const uint8_t>(journal.ranges.front().before) : std::span<const uint8_t>();
    for (const record_image::ChangedRange& range : journal.ranges) {
        // Bytes 0-11 go back last. For a range at offset 8 with 10 old bytes, from is 4, so bytes
        // 12-17 are written here.
        const size_t from = range.offset < kTrailerBytes ? static_cast<size_t>(kTrailerBytes - range.offset) : 0;
        if (from < range.before.size()) {
            WriteAt(file, range.offset + from, std::span<const uint8_t>(range.before).subspan(from));
        }
    }
    const uint64_t length = file.GetLength();
    // For example, with old length 1000, new length 900 and the file now 950 long, cutOff from
    // index 50 on is written at offset 950.
    if (length < journal.oldLength && length >= journal.newLength) {
        WriteAt(file, length, std::span<const uint8_t>(journal.cutOff).subspan(length - journal.newLength));
    }
    // Every other old byte reaches the disk before the trailer fields take the mark out, so a stop
    // before then still shows the write under way.
    file.Flush();
    if (hasTrailer) WriteAt(file, 0, trailer.first(kTrailerBytes));
    if (file.GetLength() != journal.oldLength) file.SetLength(journal.oldLength);
}

bool SettleJournal(CFile& file, std::vector<uint8_t>& bytes) {
    try {
        const std::optional<JournalInFile> found = JournalAtTheEnd(bytes);
        if (!found) return true;
        const CommittedState state = Committed(bytes);
        if (state.kind == CommittedState::Kind::Prefix) {
            file.SetLength(state.length);  // a trailer that checks out is in: only the journal goes
        } else if (state.kind == CommittedState::Kind::Before) {
            PutBack(file, found->journal);
        } else {
            return true;
        }
        // The reread brings `bytes` in line with the settled file; the result is true only when
        // that read succeeds.
        const FileBytes read = ReadOpenFileBytes(file, record_image::kLargestImage, record_image::kLargestImage, bytes);
        return read == FileBytes::Read;
    } catch (const CFileException&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
}

}  // namespace record_journal
