// The rollback journal on disk. A record database replaces a record in place only after the
// bytes it overwrites are safe in "<name>-journal" beside its files; the journal is removed once
// the replacement is on the disk. A journal found later belongs to a replacement that never
// finished: settling it puts the old bytes back where the record was left torn, and otherwise
// only removes it. The journal's name matches none of the database's own patterns ("<name>.*"),
// so programs that know only those files never see it.
#pragma once

#include <functional>

#include "classlib/cfile.h"
#include "classlib/cstring.h"
#include "storage/recdb/rollback_journal.h"

enum class JournalSettled {
    None,        // there was no journal
    Discarded,   // removed: damaged or cut short (its replacement never began), or the record
                 // is readable (the replacement finished, or another writer rewrote it since)
    RolledBack,  // the record was torn: its old bytes and entries are back, the journal removed
    Blocked,     // the journal is there but could not be settled (a file would not open or read)
};

// "<folder>\<name>-journal".
CString RollbackJournalPath(const char* folder, const char* name);

// Writes the journal and flushes it to the disk. False when it could not be written whole;
// nothing of it is left then.
bool WriteRollbackJournal(const char* path, const recdb::RollbackJournal& journal);
// Removes the journal; true when none is left.
bool RemoveRollbackJournal(const char* path);

// Settles the journal at `path`. `index` and `names` are the database's ".idx" and ".nmx", open
// for writing (so that no other writer is at work); `dataPath` names data file n. The record's
// place counts as torn only when its record header and bytes do not make a readable record (a
// record is never rolled back over). Rolling back puts the entries back first (each only where it
// still holds what the replacement wrote) and the record's bytes last, so that a rollback that is
// itself cut short is simply done again; a deleted flag another writer has set since is kept.
// Throws nothing.
JournalSettled SettleRollbackJournal(const char* path, CFile& index, CFile& names,
                                     const std::function<CString(int number)>& dataPath);
