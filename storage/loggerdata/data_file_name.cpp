/*
 * Builds data file names and their wildcard patterns with printf-style formatting, maps kind
 * letters to indexes, and maps sample types to byte widths. Every builder writes the folder first,
 * using an empty one when it is null, so a null folder gives a name that starts with a backslash.
 */
#include "storage/loggerdata/data_file_name.h"

#include <cstring>

namespace {

// Five letters plus the terminator; each letter's position is its kind index.
constexpr char kKindLetters[kDataSetKindCount + 1] = "MAUIS";

}  // namespace

char DataSetKindLetter(int index) { return index >= 0 && index < kDataSetKindCount ? kKindLetters[index] : '\0'; }

// The match is case-sensitive, so 'a' gives -1.
int DataSetKindIndex(char letter) {
    for (int i = 0; i < kDataSetKindCount; ++i) {
        if (kKindLetters[i] == letter) return i;
    }
    return -1;
}

CString DataFileName(const char* folder, char kind, int set, int part, int channel, char letter) {
    CString name;
    // For example, folder "C:\d", 'A', set 12, part 1, channel 3 and 'H' give "C:\d\A0012001.03H".
    // The widths pad but never cut, so set 12345 gives a longer name.
    name.Format("%s\\%c%04d%03d.%02d%c", folder ? folder : "", kind, set, part, channel, letter);
    return name;
}

CString FirstPartFileName(const char* folder, char kind, int set, int channel, char letter) {
    return DataFileName(folder, kind, set, 1, channel, letter);
}

CString DataFilePartsPattern(const char* folder, char kind, int set, int channel, char letter) {
    CString pattern;
    pattern.Format("%s\\%c%04d???.%02d%c", folder ? folder : "", kind, set, channel, letter);
    return pattern;
}

CString DataSetFilesPattern(const char* folder, char kind, int set) {
    CString pattern;
    pattern.Format("%s\\%c%04d???.*", folder ? folder : "", kind, set);
    return pattern;
}

CString HeaderFileName(const char* setId, int channel) {
    CString name = DataSetIdOf(setId);
    // The header name is the ID plus "001." plus the channel and 'H'; for example, "A0012xyz" and
    // channel 3 give "A0012001.03H".
    name.AppendFormat("001.%02d%c", channel, kHeaderFileLetter);
    return name;
}

CString DataSetIdOf(const char* fileName) {
    if (!fileName) return CString();
    // strnlen stops at five characters, so nothing past the ID is read.
    return CString(fileName, static_cast<int>(strnlen(fileName, kDataSetIdLength)));
}

int SampleWidth(int sampleType) {
    switch (sampleType) {
    case 5:
    case 33:
    case 85:
    case 113: return 4;
    case 3:
    case 83: return 1;
    default: return 2;
    }
}
