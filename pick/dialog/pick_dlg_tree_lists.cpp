// CPickDlg: the fillers of the lookup-table, function and function-group nodes. Functions and
// lookup tables come from the list caches "funclist.tmp" and "looklist.tmp", rebuilt only when
// their update counter or the folders they were built for no longer match; function groups
// come from "functndb".
#include "pick/dialog/pick_dlg.h"

#include <cstring>

#include "classlib/cfile_exception.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/view_mode.h"
#include "storage/recdb/byte_image.h"
#include "storage/locations/function_group_cursor.h"
#include "storage/locations/function_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/locations/list_caches.h"
#include "storage/files/retry_file.h"

namespace {

constexpr unsigned kReadShared = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
constexpr int kLookupTableImage = 24;
constexpr int kFunctionImage = 22;
constexpr int kGroupImage = 28;
constexpr UINT kItemMask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;

// Reads as many bytes as the file gives, up to `count`; a read error counts as the end.
UINT ReadSome(CFile& file, void* buffer, UINT count) {
    try {
        return file.Read(buffer, count);
    } catch (const CFileException&) {
        return 0;
    }
}

// The first 4 bytes of an update counter file. False when they could not all be read; the
// counter is then 0, the value a rebuilt cache records.
bool ReadUpdateCounter(const char* path, int32_t& counter) {
    counter = 0;
    CRetryFile file;
    if (!file.OpenWithRetries(path, kReadShared)) return false;
    uint8_t bytes[4] = {};
    const bool whole = ReadSome(file, bytes, sizeof bytes) == sizeof bytes;
    file.Close();
    if (whole) counter = image::Get<int32_t>(bytes, 0);
    return whole;
}

// Opens a list cache and reads its header; true when the header was read whole.
template <typename Header>
bool OpenCache(CRetryFile& file, const char* name, Header& header) {
    header.Clear();
    if (!file.OpenWithRetries(name, kReadShared)) return false;
    return ReadSome(file, header.data(), Header::kSize) == Header::kSize;
}

// Each entry of an open cache after its header, in file order.
template <typename Entry, typename Visit>
void ForEachEntry(CRetryFile& file, Visit visit) {
    Entry entry;
    while (ReadSome(file, entry.data(), Entry::kSize) == Entry::kSize) visit(entry);
}

// Whether a function ID matches a listing pattern: the pattern's trailing '?' and '*' are
// dropped and it is cut at its first '*'; the rest must equal the ID at the same positions,
// '?' matching any character.
bool MatchesFunctionPattern(const char* pattern, const CString& id) {
    CString rest(pattern ? pattern : "");
    rest.TrimRight("?*");
    const int star = rest.Find('*');
    if (star >= 0) rest = rest.Left(star);
    if (rest.GetLength() > id.GetLength()) return false;
    for (int i = 0; i < rest.GetLength(); ++i) {
        if (rest[i] != '?' && rest[i] != id[i]) return false;
    }
    return true;
}

CString SettingsDataFolder() {
    const HostDatabase* database = CurrentDatabase();
    return database ? database->DataFolder() : CString();
}

}  // namespace

void CPickDlg::FillLookupTables(HTREEITEM item) {
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    const CString dataFolder = SettingsDataFolder();
    CString counterPath;
    counterPath.Format("%s\\lookup\\%s", dataFolder.GetString(), LookupUpdateFileName());
    int32_t counter = 0;
    const bool counted = ReadUpdateCounter(counterPath, counter);

    CRetryFile cache;
    LookupListHeader header;
    bool current = OpenCache(cache, LookupListCacheName(), header) &&
                   header.Text(LookupListHeader::kDataFolder, LookupListHeader::kDataFolderWidth) == dataFolder;
    if (current && counted && header.Get<int32_t>(LookupListHeader::kCounter) != counter) current = false;
    bool open = cache.IsOpen();
    if (!current) {
        cache.Close();
        WriteLookupListCache(counter);
        open = OpenCache(cache, LookupListCacheName(), header);
    }
    if (open) {
        ForEachEntry<LookupListEntry>(cache, [&](const LookupListEntry& entry) {
            if (entry.Byte(0) != 0) return;
            CString text;
            FormatItemText(text, entry.Text(LookupListEntry::kId, LookupListEntry::kIdLength),
                           entry.Text(LookupListEntry::kName, LookupListEntry::kNameWidth));
            m_Tree.InsertItem(kItemMask, text, kLookupTableImage, kLookupTableImage, 0, 0, m_nMode + 1, item, TVI_LAST);
        });
        cache.Close();
    }
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}

void CPickDlg::FillFunctions(HTREEITEM item, int level) {
    HTREEITEM first = m_Tree.GetChildItem(item);
    if (first && m_Tree.GetItemText(first) == kPlaceholderText) m_Tree.DeleteItem(first);
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    if (m_nMode == view_mode::kGroupsThenFunctions) {
        CString code, name;
        SplitItemText(m_Tree.GetItemText(item), code, name);
        const HostDatabase* database = CurrentDatabase();
        CString folder;
        // Only a well-formed group code names the folder of its functions.
        if (database && FunctionFilePath(database->Settings().FunctionsFolder(), code, folder)) {
            ListFunctions("*", folder, item, level);
        }
    } else {
        ListFunctions("*", nullptr, item, level);
    }
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}

void CPickDlg::ListFunctions(const char* pattern, const char* folder, HTREEITEM parent, int level) {
    const HostDatabase* database = CurrentDatabase();
    if (!database) return;
    const CString dataFolder = database->DataFolder();
    const uint8_t groupsOn = database->Settings().FunctionGroupsInUse();
    const bool folderGiven = folder && *folder;
    CString counterPath;
    counterPath.Format("%s\\%s", FunctionFolder(folder).GetString(), FunctionUpdateFileName());
    int32_t counter = 0;
    const bool counted = ReadUpdateCounter(counterPath, counter);

    CRetryFile cache;
    FunctionListHeader header;
    bool current = OpenCache(cache, FunctionListCacheName(), header) &&
                   header.Text(FunctionListHeader::kDataFolder, FunctionListHeader::kDataFolderWidth) == dataFolder;
    if (current) {
        const uint8_t builtWithGroups = header.Byte(FunctionListHeader::kGroupsFlag);
        const bool sameFolder =
            folderGiven && header.Text(FunctionListHeader::kFolder, FunctionListHeader::kFolderWidth) == folder;
        current = (builtWithGroups == 0 && groupsOn == 0) || (builtWithGroups == groupsOn && sameFolder);
    }
    if (current && counted && header.Get<int32_t>(FunctionListHeader::kCounter) != counter) current = false;
    bool open = cache.IsOpen();
    if (!current) {
        cache.Close();
        WriteFunctionListCache(counter, folderGiven ? folder : nullptr);
        open = OpenCache(cache, FunctionListCacheName(), header);
    }
    if (!open) return;
    ForEachEntry<FunctionListEntry>(cache, [&](const FunctionListEntry& entry) {
        if (entry.Byte(0) != 0) return;
        const CString id = entry.Text(FunctionListEntry::kId, FunctionListEntry::kIdWidth);
        if (!MatchesFunctionPattern(pattern, id)) return;
        CString padded;
        if (!PadFunctionId(id, padded)) return;
        CString text;
        FormatItemText(text, padded, entry.Text(FunctionListEntry::kName, FunctionListEntry::kNameWidth));
        m_Tree.InsertItem(kItemMask, text, kFunctionImage, kFunctionImage, 0, 0, m_nMode + level + 1, parent, TVI_LAST);
    });
    cache.Close();
}

void CPickDlg::FillFunctionGroups(HTREEITEM item) {
    if (!BeginFill(item)) return;
    SuspendTreeRedraw(0);
    const bool withFunctions = m_nMode == view_mode::kGroupsThenFunctions;
    FunctionGroupCursor cursor;
    for (int more = cursor.First(); more == 1; more = cursor.Next()) {
        const FunctionGroupRecord* record = cursor.Record();
        const CString code = record ? record->Code() : CString();
        if (code.IsEmpty()) continue;
        HTREEITEM group = nullptr;
        for (HTREEITEM child = m_Tree.GetChildItem(item); child; child = m_Tree.GetNextSiblingItem(child)) {
            CString first, second;
            SplitItemText(m_Tree.GetItemText(child), first, second);
            if (first == code) {
                group = child;
                break;
            }
        }
        if (group) continue;
        CString text;
        FormatItemText(text, code, record->Name());
        group = m_Tree.InsertItem(kItemMask, text, kGroupImage, kGroupImage, 0, 0, m_nMode + 1, item, TVI_LAST);
        if (withFunctions && group) {
            m_Tree.InsertItem(kItemMask, kPlaceholderText, kGroupImage, kGroupImage, 0, 0, m_nMode + 2, group,
                              TVI_LAST);
        }
    }
    cursor.Free();
    SortChildrenOf(item);
    SuspendTreeRedraw(1);
}
