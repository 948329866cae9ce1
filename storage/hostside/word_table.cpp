/*
 * Keeps numbered word texts in a vector of optional strings. LoadWordTable sizes the vector first,
 * then loads each group through LoadGroup, LoadWordFile and LoadOneFile. Each file is read whole,
 * checked with IsWordFileHeader and walked with WordEntryReader, and its entries go through
 * SetWord to consecutive numbers from the group's first. The language file named by "default.lan"
 * is loaded over the English words. A process-wide pointer, set by callers, lets the free GetWord
 * reach the current table.
 */
#include "storage/hostside/word_table.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "storage/files/file_bytes.h"
#include "storage/hostside/word_file.h"

namespace {

// No word file comes near this; a larger file is not read (it would only cost memory).
constexpr uint64_t kLargestWordFile = 64u << 20;

// Not owned here. The free GetWord reads it, and SetCurrentWordTable replaces it.
CWordTable* g_currentTable = nullptr;

bool HasText(const char* text) { return text && *text; }

// With no folder, the bare name is resolved against the process's current folder.
CString JoinPath(const char* folder, const char* name) {
    CString path;
    if (HasText(folder)) {
        path.Format("%s\\%s", folder, name);
    } else {
        path = name;
    }
    return path;
}

}  // namespace

CWordTable::CWordTable(const char* folder) {
    if (HasText(folder)) folder_ = folder;
}

void CWordTable::LoadWordTable(std::span<const WordGroup> groups) {
    // Starting from GetCount means the table never shrinks. With the two suite groups, the count
    // becomes the larger of 0+788 and 788+1379, which is 2167.
    int64_t count = GetCount();
    for (const WordGroup& group : groups) {
        if (group.first < 0 || group.count < 0) continue;
        // The sum is formed in 64 bits, so first+count cannot overflow int.
        const int64_t end = int64_t{group.first} + group.count;
        if (end > count) count = end;
    }
    // assign empties every slot, so no word from an earlier load survives.
    texts_.assign(static_cast<size_t>(count), std::nullopt);
    for (const WordGroup& group : groups) {
        if (group.first < 0 || group.count < 0) continue;
        LoadGroup(group);
    }
}

int CWordTable::LoadGroup(const WordGroup& group) {
    int result = kWordsFailed;
    if (folder_) result = LoadWordFile(folder_->c_str(), group.name, group.first, group.count);
    // kWordsNoLanguage counts as success here, so English words alone stop the search.
    if (result != kWordsFailed) return result;
    result = LoadWordFile(nullptr, group.name, group.first, group.count);
    if (result != kWordsFailed) return result;
    const CString host = HostProgramFolder();
    if (host.IsEmpty()) return kWordsFailed;
    result = LoadWordFile(host, group.name, group.first, group.count);
    if (result == kWordsFailed) return result;
    // The words lie beside the host program: that folder becomes the current folder (the
    // files the system keeps in the current folder follow it), and the group is read again
    // from there, "default.lan" included.
    SetCurrentDirectoryA(host);
    // The current folder is now the host folder, so the null folder reads from there. When the
    // table has no folder, ReadLanguageChoice also finds "default.lan" there.
    return LoadWordFile(nullptr, group.name, group.first, group.count);
}

int CWordTable::LoadWordFile(const char* folder, const char* name, int first, int count) {
    if (!name) return kWordsFailed;
    const CString base = JoinPath(folder, name);
    // The language file overwrites the same numbers afterwards. A word it lacks keeps its English
    // text.
    const int english = LoadOneFile(base + ".eng", first, count);
    if (english != kWordsLoaded) return english;
    CString language;
    CString extension;
    // The choice comes from LanguageFilePath, which depends on the table's folder and not on
    // `folder`.
    if (!ReadLanguageChoice(language, extension)) return kWordsNoLanguage;
    return LoadOneFile(base + "." + extension, first, count);
}

int CWordTable::LoadOneFile(const CString& path, int first, int count) {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(path, kLargestWordFile, kLargestWordFile, bytes) != FileBytes::Read) return kWordsFailed;
    if (!IsWordFileHeader(bytes)) return kWordsFailed;
    WordEntryReader reader(bytes);
    std::string_view text;
    // Entries past count are still walked, so damage in the tail still fails the file, but they
    // are not stored. Entry i becomes word first+i. Words stored before damage is found stay in
    // the table even though the file counts as failed.
    for (int index = 0; reader.Next(text); ++index) {
        if (index < count) SetWord(text.data(), static_cast<int>(text.size()), first + index);
    }
    return reader.Damaged() ? kWordsFailed : kWordsLoaded;
}

bool CWordTable::ReadLanguageChoice(CString& name, CString& extension) const {
    std::vector<uint8_t> bytes;
    if (ReadFileBytes(LanguageFilePath(), kLanguageChoiceSize, UINT64_MAX, bytes) != FileBytes::Read) return false;
    LanguageChoice choice;
    if (!ParseLanguageChoice(bytes, choice)) return false;
    name = CString(std::move(choice.name));
    extension = CString(std::move(choice.extension));
    return true;
}

CString CWordTable::LanguageFilePath() const { return JoinPath(GetFolder(), "default.lan"); }

const char* CWordTable::GetWord(int number) const {
    if (number < 0 || number >= GetCount()) return kMissingWord;
    const auto& text = texts_[static_cast<size_t>(number)];
    // A slot that no file filled stays nullopt and shows as kMissingWord.
    return text ? text->c_str() : kMissingWord;
}

CString CWordTable::GetWordText(int number) const {
    // The word is copied because ReplaceAllText edits in place; the pattern is a literal backslash
    // followed by 't'.
    std::string text = GetWord(number);
    ReplaceAllText(text, "\\t", "\t");
    return CString(std::move(text));
}

void CWordTable::SetWord(const char* text, int length, int number) {
    if (number < 0 || number >= GetCount()) return;
    texts_[static_cast<size_t>(number)] = ConvertWordText(text, length);
}

// Examples: "C:\Prog\host.exe" gives "C:\Prog"; "C:\host.exe" gives "C:"; "C:host.exe" gives "C:";
// "host.exe" gives an empty result. Only backslashes are stripped, so "a/b.exe" gives "a/".
CString ProgramFolderOf(const char* programPath) {
    const std::string_view item(programPath ? programPath : "");
    // Drive and folder part: everything up to the last separator, or the drive alone.
    std::string_view folder;
    if (const size_t slash = item.find_last_of("\\/"); slash != std::string_view::npos) {
        folder = item.substr(0, slash + 1);
    } else if (item.size() >= 2 && item[1] == ':') {
        folder = item.substr(0, 2);
    }
    while (!folder.empty() && folder.back() == '\\') folder.remove_suffix(1);
    return CString(folder);
}

CString HostProgramFolder() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return CString();
        // When the buffer is too small, GetModuleFileNameA fills it and returns its size, so a
        // length below the size means the path fit.
        if (length < path.size()) return ProgramFolderOf(path.data());
        // The buffer doubles from MAX_PATH and stops once it reaches 32768 characters.
        if (path.size() >= 32768) return CString();
        path.resize(path.size() * 2);
    }
}

CWordTable* CurrentWordTable() { return g_currentTable; }

void SetCurrentWordTable(CWordTable* table) { g_currentTable = table; }

const char* GetWord(int number) { return g_currentTable ? g_currentTable->GetWord(number) : kMissingWord; }
