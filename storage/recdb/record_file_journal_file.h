// Record files on the disk with the journal a write keeps inside them (record_file_journal.h):
// reading a file as its last finished write left it, the lock that keeps the library's writers of
// one file from each other, and settling the journal that a write stopped at any moment left in a
// file, before the next write.
#pragma once

#include <cstdint>
#include <vector>

#include "classlib/cfile.h"
#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal.h"

namespace record_journal {

// Reads a record file (up to record_image::kLargestImage bytes) as its last finished write left
// it: a file that checks out as it stands; one a write is under way in, or that a stopped write
// left, as it was before that write or as the write left it once its trailer was in; one whose
// first bytes up to its stored length check out, as those bytes. As ReadFileBytes otherwise.
FileBytes ReadRecordFileBytes(const char* path, std::vector<uint8_t>& bytes);

// The writers' lock on one record file: a byte-range lock far behind any byte a file has, which
// readers and other programs never touch. While a write holds it, no other write of this library
// runs on the file, so a journal found in the file belongs to a write that never finished.
class WriterLock {
public:
    WriterLock() = default;
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // Takes the lock on the open file, waiting as an open does while another writer holds it;
    // false when it could not be had.
    bool Take(CFile& file);

private:
    void* handle_ = nullptr;
};

// Puts back the bytes a change (`journal`, which is in the file behind them, the mark set) wrote
// into the open `file`: the old bytes of every range from byte 12 on and the cut-off bytes the file
// no longer has, on the disk before the old trailer fields go back (the mark out with their last
// byte); then the old length, which cuts off what the change added and the journal. Stopped or cut
// by a power cut anywhere, the file still reads as it was before the change, and the next write
// does it again. Throws what the file throws.
void PutBack(CFile& file, const RecordFileJournal& journal);

// Settles the journal a stopped write left in `file` (open for reading and writing, its writer
// lock held, whose bytes are `bytes`), where the file shows that write under way (Committed):
// its old bytes go back (PutBack); or, where a stored length that checks out names the file, the
// journal behind it is cut off. A journal the file does not show under way is left alone (the
// write then refuses the file). `bytes` is brought up to date. False when the file could not be
// written. Throws nothing. Asks nothing of the file but its bytes, so it works the same on every
// volume and on any copy of the file.
bool SettleJournal(CFile& file, std::vector<uint8_t>& bytes);

}  // namespace record_journal
