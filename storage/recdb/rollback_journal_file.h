// The rollback journal on disk. A record database replaces a record in place only after the
// bytes it overwrites are safe in "<name>-journal" beside its files; the journal is removed once
// the replacement is on the disk. A journal found later belongs to a replacement that never
// finished: settling it puts the old bytes back where the record was left torn, and otherwise
// only removes it. A journal that does not belong to the files beside it (journal_binding.h) is
// never applied and never removed: it is set aside as "<name>-journal-not-applied". The
// journal's names match none of the database's own patterns ("<name>.*"), so programs that know
// only those files never see them.
#pragma once

#include <functional>
#include <optional>

#include "classlib/cfile.h"
#include "classlib/cstring.h"
#include "storage/recdb/rollback_journal.h"
#include "storage/recdb/supersede_journal.h"

enum class JournalSettled {
    None,        // there was no journal
    Discarded,   // removed: damaged or cut short, its replacement never began to write, or it
                 // ended (a journal of an earlier build: its record is readable)
    RolledBack,  // the record was torn: its old bytes and entries are back, the journal removed (a
                 // supersede journal: what its append left is flagged deleted)
    Completed,   // a supersede journal whose append ended: the old entry is let go, the journal removed
    SetAside,    // it does not belong to the files beside it: applied to nothing, kept under a
                 // name that says so (SetAsideRollbackJournal)
    Blocked,     // the journal is there but could not be settled (a file would not open or read)
};

// True when settling changed the database's files (their change marker is then touched).
inline bool ChangedFiles(JournalSettled settled) {
    return settled == JournalSettled::RolledBack || settled == JournalSettled::Completed;
}

// "<folder>\<name>-journal".
CString RollbackJournalPath(const char* folder, const char* name);

// Writes the journal and flushes it to the disk. False when it could not be written whole;
// nothing of it is left then.
bool WriteRollbackJournal(const char* path, const recdb::RollbackJournal& journal);
bool WriteSupersedeJournal(const char* path, const recdb::SupersedeJournal& journal);
// Removes the journal; true when none is left.
bool RemoveRollbackJournal(const char* path);
// Renames the journal at `path` to "<path>-not-applied", or "<path>-not-applied-2" and on up to
// 99 when those are taken (an earlier journal set aside is never replaced). True when it was
// moved, or when there was none; `movedTo` (when given) receives the path it was moved to, and
// is emptied when there was none.
bool SetAsideRollbackJournal(const char* path, CString* movedTo = nullptr);
// The name SetAsideRollbackJournal gives the `n`th journal set aside (from 1).
CString SetAsideJournalPath(const char* path, int n);
// The first name SetAsideRollbackJournal would move the journal at `path` to now; none when all
// are taken. A caller that records a rename before it makes it moves the journal there.
std::optional<CString> FreeSetAsideJournalPath(const char* path);
// The number of the data file the journal at `path` was written for; none when it cannot be
// read whole or is no whole journal.
std::optional<int> RollbackJournalDataFile(const char* path);

// Settles the journal at `path` (a rollback journal, or a supersede journal: supersede_journal.h).
// `index` and `names` are the database's ".idx" and ".nmx", open
// for writing (so that no other writer is at work); `dataPath` names data file n. A journal
// that does not belong to the files (journal_binding.h: the data file it was written for, the
// record header it knows at its place, or a mix of it and the one written, the index entry pointing
// there) is set aside. The replacement is rolled back unless the files show that it ended: its
// record header, the CRC-32 of its record's bytes and both entries all as it writes them (a journal
// of an earlier build: unless the record reads). Rolling back puts the entries back first (each
// only where it holds what the replacement wrote, or part of it) and the record's bytes last, so
// that a rollback that is itself cut short is simply done again; a deleted flag another writer has
// set since is kept. A supersede journal is set aside when the old entry it names is not at its
// place; otherwise, when the new record's index entry, record header and bytes are all as the
// append writes them, the old entry is let go (with its record header and name entry, where they
// point back at it), else what the append left (its index entry, record header, name entry, each
// where it is whole and as the append writes it) is flagged deleted.
// Throws nothing.
JournalSettled SettleRollbackJournal(const char* path, CFile& index, CFile& names,
                                     const std::function<CString(int number)>& dataPath);
