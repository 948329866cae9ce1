// CWordTable: the numbered words of the user's language that nearly every shown text comes
// from, loaded from binary word files (English ".eng", overridden by the language chosen in
// "default.lan"). Also the process-wide current table that the export frame installs for the
// length of an outermost export call, and GetWord over it.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "classlib/cstring.h"

// The text shown for a word that is missing or outside the table.
inline constexpr char kMissingWord[] = "*****";

// LoadWordFile results.
enum : int {
    kWordsLoaded = 0,
    kWordsNoLanguage = 254,  // English loaded cleanly, but no valid "default.lan"
    kWordsFailed = 255,      // a file missing or damaged
};

// One group of words: the word files' base name, and the word numbers first to first+count-1
// that the i-th entries of its files fill.
struct WordGroup {
    const char* name;
    int first;
    int count;
};

// The two groups of the suite's word files.
inline constexpr WordGroup kGeneralWordGroup{"gnrlword", 0, 788};
inline constexpr WordGroup kSetupWordGroup{"stupword", 788, 1379};

class CWordTable {
public:
    // An empty table (count 0). A null or empty folder means "no folder": the current folder
    // then holds "default.lan".
    explicit CWordTable(const char* folder = nullptr);
    CWordTable(const CWordTable&) = delete;
    CWordTable& operator=(const CWordTable&) = delete;

    // Makes room for every group's words (the count becomes the largest of the current count
    // and first+count; every slot is emptied), then loads each group from the first of these
    // places that does not fail: the table's folder, the current folder, the host program's
    // folder. Loading from the host program's folder makes it the process's current folder and
    // loads the group once more from there. A group with a negative first or count is skipped.
    void LoadWordTable(std::span<const WordGroup> groups);
    void LoadWordTable(std::initializer_list<WordGroup> groups) {
        LoadWordTable(std::span<const WordGroup>(groups.begin(), groups.size()));
    }

    // Loads one group from a folder (null or empty: the current folder): "<name>.eng", then,
    // when that loaded cleanly, the language's file "<name>.<ext>" over it. kWordsLoaded,
    // kWordsNoLanguage or kWordsFailed (the result of the last file loaded).
    int LoadWordFile(const char* folder, const char* name, int first, int count);

    // Reads "default.lan" (LanguageFilePath): true when it was read whole, its sum matches and
    // its extension is 1 to 3 ASCII letters or digits.
    bool ReadLanguageChoice(CString& name, CString& extension) const;
    // "<folder>\default.lan", or "default.lan" when the table has no folder.
    CString LanguageFilePath() const;

    // The word's text, owned by the table; kMissingWord when the number is outside 0 to
    // count-1 or the word is missing.
    const char* GetWord(int number) const;
    // As GetWord, with every backslash-t pair turned into a TAB character.
    CString GetWordText(int number) const;
    // Stores a converted copy of the first length bytes of text (up to a zero byte) as the word:
    // the first '&' removed, every "<TAB>" made a TAB, then every "<CR>" made CR LF. A number
    // outside 0 to count-1 is ignored.
    void SetWord(const char* text, int length, int number);

    int GetCount() const { return static_cast<int>(texts_.size()); }
    // The folder given at construction, or null.
    const char* GetFolder() const { return folder_ ? folder_->c_str() : nullptr; }

private:
    int LoadOneFile(const CString& path, int first, int count);
    int LoadGroup(const WordGroup& group);

    std::vector<std::optional<std::string>> texts_;
    std::optional<std::string> folder_;
};

// The folder of a program's full path: its drive and folder, without trailing backslashes;
// empty when the path names no folder.
CString ProgramFolderOf(const char* programPath);
// The host program's folder: that of the process's main module (never read from the command
// line, whose first item need not be quoted even when it holds blanks).
CString HostProgramFolder();

// The process-wide current word table (not owned here), or null.
CWordTable* CurrentWordTable();
void SetCurrentWordTable(CWordTable* table);
// The current table's word, or kMissingWord when there is no current table.
const char* GetWord(int number);
