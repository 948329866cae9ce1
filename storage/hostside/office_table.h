// COfficeTable: the site's 100 offices, each a code and a name, read from the record file
// "officena.mes" in a folder. Entry i is office i, the index that the settings' chosen-office
// flags and a location's office flags use. The host may pass a table of its own, so the
// object's layout is fixed: virtual table, entries pointer, folder pointer.
#pragma once

#include <cstdint>

#include "classlib/cstring.h"
#include "storage/recdb/record_file.h"

class COfficeTable : public CRecordFile {
public:
    static constexpr int kOfficeCount = 100;
    static constexpr int kEntrySize = 60;
    static constexpr int kCodeWidth = 10;
    static constexpr int kNameWidth = 50;
    static constexpr int kTableSize = kOfficeCount * kEntrySize;
    static constexpr char kFileName[] = "officena.mes";
    static constexpr uint8_t kRecordTag = 'A';
    static constexpr uint8_t kRecordId = 0;

    // Allocates the entries, keeps a copy of the folder (null: the current folder) and loads
    // the file.
    explicit COfficeTable(const char* folder);
    ~COfficeTable() override;
    COfficeTable(const COfficeTable&) = delete;
    COfficeTable& operator=(const COfficeTable&) = delete;

    // Empties every entry, then reads the record ('A', 0) of "<folder>\officena.mes" into the
    // entries; a missing or damaged file leaves them all empty. Every code and name is
    // terminated inside its field.
    void Load();

    // The code and name of office i (empty for an index outside 0-99), read within their
    // fields, so a table the host filled is read safely too.
    CString Code(int office) const;
    CString Name(int office) const;
    // The 6000 bytes of entries.
    const uint8_t* Entries() const { return m_pEntries; }
    // "<folder>\officena.mes", or the bare name without a folder.
    CString FilePath() const;

private:
    uint8_t* m_pEntries = nullptr;  // kTableSize bytes
    char* m_pszFolder = nullptr;
};

static_assert(sizeof(void*) != 4 || sizeof(COfficeTable) == 12,
              "the host's office table is a virtual table and two pointers");
