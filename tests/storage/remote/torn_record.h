// A local copy of a site's database whose second record (K2, 40 bytes, "two") a replacement in
// place was rewriting when it was killed after the record's bytes: K2 torn in ".000", its journal
// whole. The journal is of the first version, which does not name its data file: only being set
// aside keeps it from ever being taken for one of a new copy's files.
#pragma once

#include <string>

#include "tests/storage/recdb/database_file_builder.h"
#include "tests/storage/recdb/journal_builder.h"

namespace ftptest {

struct TornRecord {
    std::string data;     // ".000" with K2 torn
    std::string journal;  // "<name>-journal"
};

// `built` holds K1, then K2 of 40 bytes (Payload(40, 2)); the torn bytes are Payload(40, 9).
inline TornRecord TearSecondRecord(const dbtest::DatabaseBuilder& built) {
    const int32_t at = built.RecordOffset(1);
    TornRecord torn;
    torn.data = built.Data();
    torn.data.replace(static_cast<size_t>(at) + 20, 40, dbtest::Payload(40, 9));
    dbtest::JournalParts p;
    p.version = 1;
    p.headerOffset = at;
    p.indexOffset = dbtest::DatabaseBuilder::IndexOffset(1);
    p.nameOffset = dbtest::DatabaseBuilder::NameOffset(1);
    p.oldIndex = dbtest::IndexEntry("K2", 40, 0, at, 40, 0);
    p.newIndex = p.oldIndex;
    p.oldName = dbtest::NameEntry("two", 40, 0, at, 40, 0);
    p.newName = p.oldName;
    p.oldPlace =
        dbtest::RecordHeader(40, 40, p.indexOffset, p.nameOffset, 0, dbtest::Checksum(dbtest::Payload(40, 2))) +
        dbtest::Payload(40, 2);
    torn.journal = dbtest::Journal(p);
    return torn;
}

}  // namespace ftptest
