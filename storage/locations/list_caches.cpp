#include "storage/locations/list_caches.h"

#include <cctype>
#include <cstring>
#include <string>

#include "storage/files/file_finder.h"
#include "storage/locations/function_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/recdb/record_file.h"
#include "storage/files/retry_file.h"

namespace {

constexpr unsigned kFunctionCacheFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr unsigned kLookupCacheFlags =
    CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr char kHeaderSuffix[] = "001.00H";

// True when a found name is exactly the letter, `idLength` ID characters and "001.00H", so a
// loose wildcard match never gives a wrong ID.
bool IsHeaderFileName(const CString& name, char letter, int idLength) {
    const int suffixLength = static_cast<int>(sizeof kHeaderSuffix) - 1;
    if (name.GetLength() != 1 + idLength + suffixLength) return false;
    if (std::toupper(static_cast<unsigned char>(name[0])) != letter) return false;
    return name.Mid(1 + idLength).CompareNoCase(kHeaderSuffix) == 0;
}

// Calls found(name) for every header file "<folder><letter><ID>001.00H" with IDs of the
// given length, names upper-cased.
template <typename Found>
void ForEachHeaderFile(const CString& folder, char letter, int idLength, Found found) {
    CString pattern;
    pattern.Format("%s%c%s%s", folder.GetString(), letter, std::string(static_cast<size_t>(idLength), '?').c_str(),
                   kHeaderSuffix);
    CFileFinder finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name(finder.GetFoundName(true));
        if (IsHeaderFileName(name, letter, idLength)) found(name);
    }
    finder.Close();
}

CString DataFolder() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->DataFolder() : CString();
}

uint8_t GroupsFlag() {
    const HostDatabase* host = CurrentDatabase();
    return host ? host->Settings().FunctionGroupsInUse() : 0;
}

void WriteFunctionEntries(CRetryFile& cache, const CString& folder) {
    const CString prefix = folder + "\\";
    for (int idLength : {kShortFunctionIdLength, kFunctionIdLength}) {
        ForEachHeaderFile(prefix, 'F', idLength, [&](const CString& name) {
            FunctionListEntry entry;
            entry.SetText(FunctionListEntry::kId, FunctionListEntry::kIdWidth, name.Mid(1, idLength));
            uint8_t* text = entry.data() + FunctionListEntry::kName;
            RecordDescriptor longName{kFunctionNameTag, kFunctionLongNameId, text, 1, 60};
            RecordDescriptor shortName{kFunctionNameTag, kFunctionShortNameId, text, 1, 30, 0, &longName};
            ReadRecordList(prefix + name, &shortName);
            entry.SetByte(FunctionListEntry::kName + FunctionListEntry::kNameWidth - 1, 0);
            cache.Write(entry.data(), FunctionListEntry::kSize);
        });
    }
}

}  // namespace

void WriteFunctionListCache(int32_t counter, const char* folder) {
    CRetryFile cache;
    if (!cache.Open(FunctionListCacheName(), kFunctionCacheFlags)) return;
    const bool folderGiven = folder && *folder;
    const uint8_t groups = GroupsFlag();
    try {
        FunctionListHeader header;
        header.Put<int32_t>(FunctionListHeader::kCounter, counter);
        header.SetText(FunctionListHeader::kDataFolder, FunctionListHeader::kDataFolderWidth, DataFolder());
        header.SetByte(FunctionListHeader::kGroupsFlag, groups);
        header.SetText(FunctionListHeader::kFolder, FunctionListHeader::kFolderWidth, folderGiven ? folder : "");
        cache.Write(header.data(), FunctionListHeader::kSize);
        if (groups == 0 || folderGiven) WriteFunctionEntries(cache, FunctionFolder(folder));
        cache.Close();
    } catch (const CFileException&) {
        cache.Abort();
    }
}

void WriteLookupListCache(int32_t counter) {
    CRetryFile cache;
    if (!cache.Open(LookupListCacheName(), kLookupCacheFlags)) return;
    try {
        LookupListHeader header;
        header.Put<int32_t>(LookupListHeader::kCounter, counter);
        header.SetText(LookupListHeader::kDataFolder, LookupListHeader::kDataFolderWidth, DataFolder());
        cache.Write(header.data(), LookupListHeader::kSize);
        const CString folder = LookupFolder();
        ForEachHeaderFile(folder, 'L', static_cast<int>(LookupListEntry::kIdLength), [&](const CString& name) {
            LookupListEntry entry;
            image::PutBytes(entry.data(), LookupListEntry::kId, name.GetString() + 1, LookupListEntry::kIdLength);
            uint8_t* text = entry.data() + LookupListEntry::kName;
            if (ReadRecord(folder + name, kLookupNameTag, kLookupNameId, text, 1,
                           static_cast<int32_t>(LookupListEntry::kNameWidth), false) > 0) {
                entry.SetByte(LookupListEntry::kName + LookupListEntry::kNameWidth - 1, 0);
            } else {
                std::memset(text, 0, LookupListEntry::kNameWidth);  // nothing half-read stays
            }
            cache.Write(entry.data(), LookupListEntry::kSize);
        });
        cache.Close();
    } catch (const CFileException&) {
        cache.Abort();
    }
}
