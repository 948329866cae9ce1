#include "storage/hostside/word_table.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "storage/files/retry_file.h"
#include "storage/hostside/word_file.h"

namespace {

// No word file comes near this; a larger file is not read (it would only cost memory).
constexpr uint64_t kLargestWordFile = 64u << 20;

CWordTable* g_currentTable = nullptr;

bool HasText(const char* text) { return text && *text; }

// Reads the first `limit` bytes of a file (all of it when it is shorter) through the
// retrying file. False when the file cannot be opened or read, or is larger than maxSize.
bool ReadFileHead(const char* path, uint64_t limit, uint64_t maxSize, std::vector<uint8_t>& bytes) {
    CRetryFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    try {
        const uint64_t length = file.GetLength();
        if (length > maxSize) {
            file.Close();
            return false;
        }
        bytes.resize(static_cast<size_t>(length < limit ? length : limit));
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
        file.Close();
        return true;
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
}

// Replaces every occurrence of `from` (not empty) by `to`, scanning left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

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
    int64_t count = GetCount();
    for (const WordGroup& group : groups) {
        if (group.first < 0 || group.count < 0) continue;
        const int64_t end = int64_t{group.first} + group.count;
        if (end > count) count = end;
    }
    texts_.assign(static_cast<size_t>(count), std::nullopt);
    for (const WordGroup& group : groups) {
        if (group.first < 0 || group.count < 0) continue;
        LoadGroup(group);
    }
}

int CWordTable::LoadGroup(const WordGroup& group) {
    int result = kWordsFailed;
    if (folder_) result = LoadWordFile(folder_->c_str(), group.name, group.first, group.count);
    if (result != kWordsFailed) return result;
    result = LoadWordFile(nullptr, group.name, group.first, group.count);
    if (result != kWordsFailed) return result;
    const CString host = ProgramFolderFromCommandLine(GetCommandLineA());
    if (host.IsEmpty()) return kWordsFailed;
    result = LoadWordFile(host, group.name, group.first, group.count);
    if (result == kWordsFailed) return result;
    // The words lie beside the host program: that folder becomes the current folder (the
    // files the system keeps in the current folder follow it), and the group is read again
    // from there, "default.lan" included.
    SetCurrentDirectoryA(host);
    return LoadWordFile(nullptr, group.name, group.first, group.count);
}

int CWordTable::LoadWordFile(const char* folder, const char* name, int first, int count) {
    if (!name) return kWordsFailed;
    const CString base = JoinPath(folder, name);
    const int english = LoadOneFile(base + ".eng", first, count);
    if (english != kWordsLoaded) return english;
    CString language;
    CString extension;
    if (!ReadLanguageChoice(language, extension)) return kWordsNoLanguage;
    return LoadOneFile(base + "." + extension, first, count);
}

int CWordTable::LoadOneFile(const CString& path, int first, int count) {
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(path, kLargestWordFile, kLargestWordFile, bytes)) return kWordsFailed;
    if (!IsWordFileHeader(bytes)) return kWordsFailed;
    WordEntryReader reader(bytes);
    std::string_view text;
    for (int index = 0; reader.Next(text); ++index) {
        if (index < count) SetWord(text.data(), static_cast<int>(text.size()), first + index);
    }
    return reader.Damaged() ? kWordsFailed : kWordsLoaded;
}

bool CWordTable::ReadLanguageChoice(CString& name, CString& extension) const {
    std::vector<uint8_t> bytes;
    if (!ReadFileHead(LanguageFilePath(), kLanguageChoiceSize, UINT64_MAX, bytes)) return false;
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
    return text ? text->c_str() : kMissingWord;
}

CString CWordTable::GetWordText(int number) const {
    std::string text = GetWord(number);
    ReplaceAll(text, "\\t", "\t");
    return CString(std::move(text));
}

void CWordTable::SetWord(const char* text, int length, int number) {
    if (number < 0 || number >= GetCount()) return;
    std::string copy;
    if (text && length > 0) {
        // The word ends at its first zero byte, if any.
        copy.assign(text, strnlen(text, static_cast<size_t>(length)));
    }
    if (const size_t amp = copy.find('&'); amp != std::string::npos) copy.erase(amp, 1);
    ReplaceAll(copy, "<TAB>", "\t");
    ReplaceAll(copy, "<CR>", "\r\n");
    texts_[static_cast<size_t>(number)] = std::move(copy);
}

CString ProgramFolderFromCommandLine(const char* commandLine) {
    if (!commandLine) return CString();
    std::string_view line(commandLine);
    std::string_view item;
    if (!line.empty() && line.front() == '"') {
        line.remove_prefix(1);
        item = line.substr(0, line.find('"'));
    } else {
        item = line.substr(0, line.find_first_of(" \t"));
    }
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

CWordTable* CurrentWordTable() { return g_currentTable; }

void SetCurrentWordTable(CWordTable* table) { g_currentTable = table; }

const char* GetWord(int number) { return g_currentTable ? g_currentTable->GetWord(number) : kMissingWord; }
