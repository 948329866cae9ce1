#include "storage/hostside/office_table.h"

#include <cstring>

#include "storage/recdb/byte_image.h"
#include "storage/files/text_helpers.h"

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
    std::memset(m_pEntries, 0, kTableSize);
    RecordDescriptor item;
    item.tag = kRecordTag;
    item.id = kRecordId;
    item.buffer = m_pEntries;
    item.elementSize = kEntrySize;
    item.count = kOfficeCount;
    if (::ReadRecordList(FilePath(), &item) != 0) std::memset(m_pEntries, 0, kTableSize);
    for (int office = 0; office < kOfficeCount; ++office) {
        uint8_t* entry = m_pEntries + office * kEntrySize;
        entry[kCodeWidth - 1] = 0;
        entry[kEntrySize - 1] = 0;
    }
}

CString COfficeTable::Code(int office) const {
    if (office < 0 || office >= kOfficeCount || !m_pEntries) return CString();
    return CString(image::GetText(m_pEntries, static_cast<size_t>(office) * kEntrySize, kCodeWidth));
}

CString COfficeTable::Name(int office) const {
    if (office < 0 || office >= kOfficeCount || !m_pEntries) return CString();
    return CString(image::GetText(m_pEntries, static_cast<size_t>(office) * kEntrySize + kCodeWidth, kNameWidth));
}
