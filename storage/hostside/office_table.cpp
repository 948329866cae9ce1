/*
 * Loads the office table from officena.mes in the object's folder: the constructor allocates
 * zeroed entries, copies the folder and loads; Load hands the file bytes to office_entries::Read;
 * Code and Name slice one entry's fixed fields.
 */
#include "storage/hostside/office_table.h"

#include <cstring>
#include <vector>

#include "storage/recdb/byte_image.h"
#include "storage/files/file_bytes.h"
#include "storage/recdb/record_file_journal_file.h"
#include "storage/files/text_helpers.h"
#include "storage/hostside/office_entries.h"

// Load passes this object's buffer to the file-free reader, so both must agree on the table's
// layout.
static_assert(COfficeTable::kTableSize == office_entries::kTableSize &&
              COfficeTable::kCodeWidth == office_entries::kCodeWidth &&
              COfficeTable::kRecordTag == office_entries::kRecordTag &&
              COfficeTable::kRecordId == office_entries::kRecordId);

COfficeTable::COfficeTable(const char* folder) : m_pEntries(new uint8_t[kTableSize]()), m_pszFolder(DupString(folder)) {
    Load();
}

COfficeTable::~COfficeTable() {
    delete[] m_pEntries;
    delete[] m_pszFolder;
}

CString COfficeTable::FilePath() const {
    if (!m_pszFolder || !*m_pszFolder) return CString(kFileName);
    CString path;
    path.Format("%s\\%s", m_pszFolder, kFileName);
    return path;
}

void COfficeTable::Load() {
    // No file exception or lack of memory leaves the load (it runs in every dialog export whose
    // host passed no table): a file that cannot be read leaves every entry empty.
    std::vector<uint8_t> file;
    // Any result other than a full read drops the bytes, so the reader sees an empty image and
    // leaves every entry empty.
    if (record_journal::ReadRecordFileBytes(FilePath(), file) != FileBytes::Read) {
        file.clear();
    }
    office_entries::Read(file, m_pEntries);
}

CString COfficeTable::Code(int office) const {
    if (office < 0 || office >= kOfficeCount || !m_pEntries) return CString();
    return CString(image::GetTextView(m_pEntries, static_cast<size_t>(office) * kEntrySize, kCodeWidth));
}

CString COfficeTable::Name(int office) const {
    if (office < 0 || office >= kOfficeCount || !m_pEntries) return CString();
    // Entry i begins at i * 60 and the name follows the 10-byte code; office 3's name, for
    // example, starts at byte 190.
    return CString(image::GetTextView(m_pEntries, static_cast<size_t>(office) * kEntrySize + kCodeWidth, kNameWidth));
}
