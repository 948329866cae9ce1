/*
 * Finds a data set's files with a wildcard search and keeps only the names that fit the exact
 * set-file pattern. IsDataSetId checks the ID. IsDataSetFileName checks each found name without
 * regard to case, position by position. ListDataSetFiles collects the accepted names and returns
 * them all at once.
 */
#include "storage/datasets/data_set_files.h"

#include <cctype>
#include <cstring>

#include "storage/files/file_finder.h"
#include "storage/loggerdata/data_file_name.h"
#include "storage/locations/location_rules.h"

namespace {

constexpr int kPartLength = 3;
// Five ID characters and three part characters put the point at index 8, as in "MAB1C001.00H".
constexpr int kPointPosition = kDataSetIdLength + kPartLength;  // 8
constexpr int kLongestExtension = 3;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameLetters(const char* a, const char* b, int count) {
    for (int i = 0; i < count; ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

}  // namespace

bool IsDataSetId(const char* setId) {
    return setId && IsValidIdText(setId, kDataSetIdLength) && DataSetKindIndex(Upper(setId[0])) >= 0;
}

bool IsDataSetFileName(const char* name, const char* setId, DataSetFileScope scope) {
    if (!name || !IsDataSetId(setId)) return false;
    const int length = static_cast<int>(std::strlen(name));
    // The number of characters after the point: a 12-character name gives 12 - 8 - 1 = 3, and a
    // name of 9 characters or fewer gives less than 1, so it is rejected.
    const int extension = length - kPointPosition - 1;
    if (extension < 1 || extension > kLongestExtension) return false;
    if (!SameLetters(name, setId, kDataSetIdLength)) return false;
    // None of the three part characters may be a point, so the only point is the one at index 8.
    for (int i = kDataSetIdLength; i < kPointPosition; ++i) {
        if (name[i] == '.') return false;
    }
    if (name[kPointPosition] != '.' || std::strchr(name + kPointPosition + 1, '.')) return false;
    if (scope == DataSetFileScope::kHeaderFiles) {
        // A header file has a full three-character extension whose last letter is the header
        // letter.
        return extension == kLongestExtension && Upper(name[length - 1]) == kHeaderFileLetter;
    }
    return true;
}

std::vector<CString> ListDataSetFiles(const char* folder, const char* setId, DataSetFileScope scope) {
    std::vector<CString> names;
    if (!folder || !*folder || !IsDataSetId(setId)) return names;
    CString pattern;
    pattern.Format("%s\\%s???.*", folder, setId);
    CFileFinder finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        // Each entry is read after the finder advances to it, and `more` turning false still lets
        // that last entry through the body.
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name(finder.GetFoundName(true));
        if (IsDataSetFileName(name, setId, scope)) names.push_back(name);
    }
    finder.Close();
    return names;
}
