// The journal of a record-file write on the disk. A write puts its journal (record_file_journal.h)
// beside the file as "~<name>.~wj", flushed, before it changes a byte of the file, and removes it
// once its bytes are on the disk; so a write stopped at any moment, or cut inside any write,
// leaves the journal with the file. Readers then read the file as it was before that write; the
// next write first puts those bytes back (settling the journal) and then writes. The journal is
// also the writers' lock: a writer holds it open, denying other writers, for the whole write, so
// one found that nobody holds belongs to a write that never finished. A journal that is cut short
// was never followed by a change to the file and is removed; one that is damaged, or does not fit
// the file as it is now (another file under the name, or bytes another program wrote), is never
// applied and never removed: it is set aside as "~<name>.~wj-not-applied" (then "-2" and on).
// The names begin with '~' and end in ".~wj", so no pattern of a data set, of a kind of data
// file, of maps or databases finds them, by their long names or by their short ones.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "classlib/cfile.h"
#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal.h"

namespace record_journal {

// "<folder>\~<name>.~wj" for the file at `path`; none when that path would be longer than a
// path can be.
std::optional<std::string> JournalPathOf(const char* path);

// Reads a record file (up to record_image::kLargestImage bytes) as its last finished write left
// it: when a journal lies beside it that fits it, the bytes the journal's write changed are given
// as they were before it. As ReadFileBytes otherwise.
FileBytes ReadRecordFileBytes(const char* path, std::vector<uint8_t>& bytes);

// How a journal found beside a file was settled.
enum class Settled {
    Removed,   // cut short (the file never changed) or of a write whose old bytes are back
    SetAside,  // damaged, or it does not fit the file: applied to nothing, renamed
    Busy,      // a writer holds it
    Failed,    // it could not be read, applied, removed or set aside
};

// A writer's hold on the journal of one record file, for one write.
class JournalHold {
public:
    JournalHold() = default;
    ~JournalHold();
    JournalHold(const JournalHold&) = delete;
    JournalHold& operator=(const JournalHold&) = delete;

    // Takes the journal of `file` (open for reading and writing), first settling one that a write
    // that never finished left: its bytes go back into the file. Waits, as opens do, while another
    // writer holds it. False when the journal cannot be made (a name too long, a folder that
    // refuses it), another writer holds it beyond the wait, or a journal found cannot be settled:
    // nothing is written then.
    bool Take(CFile& file);
    // Writes the journal whole and flushes it to the disk; false when it could not (a full disk):
    // the journal is then emptied, which settling removes.
    bool Write(const RecordFileJournal& journal);
    // Removes the journal once the write is on the disk (or was taken back whole).
    void Remove();
    // Lets the journal go as it stands, for the next writer to settle.
    void Release();

    // How the journal a Take found was settled (Removed when there was none).
    Settled Found() const { return found_; }

private:
    std::string path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    Settled found_ = Settled::Removed;
};

// Settles a journal that lies at `journalPath` for `file` (open for reading and writing), holding
// it exclusively: Busy when a writer holds it.
Settled SettleJournal(const std::string& journalPath, CFile& file);

}  // namespace record_journal
