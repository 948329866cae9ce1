// Names of logger data files in a location folder: kind letter, four-digit set number,
// three-digit part number, a point, two-digit channel number and the file letter
// ("A0012001.03H"), with the wildcard forms that find them; the kinds of data sets; and the
// widths of the sample types stored in the sample (D) files.
#pragma once

#include "classlib/cstring.h"

// Kinds of data sets, by index; the letter starts the set's file names.
inline constexpr int kDataSetKindCount = 5;
// 'M', 'A', 'U', 'I', 'S' for the indexes 0 to 4; '\0' for any other index.
char DataSetKindLetter(int index);
// The index of a kind letter (upper case), -1 when it is none.
int DataSetKindIndex(char letter);

// The last letter of a data file's name.
inline constexpr char kSampleFileLetter = 'D';
inline constexpr char kHeaderFileLetter = 'H';
inline constexpr char kStatusFileLetter = 'S';

// Length of a data file's name, and of the data-set ID at its start (kind letter and set).
inline constexpr int kDataFileNameLength = 12;
inline constexpr int kDataSetIdLength = 5;

// "<folder>\<kind><set %04d><part %03d>.<channel %02d><letter>"; channel 1 is the first
// channel, part 1 the first part.
CString DataFileName(const char* folder, char kind, int set, int part, int channel, char letter);
// The same name for part 001.
CString FirstPartFileName(const char* folder, char kind, int set, int channel, char letter);
// "<folder>\<kind><set>???.<channel><letter>": every part of one channel's file.
CString DataFilePartsPattern(const char* folder, char kind, int set, int channel, char letter);
// "<folder>\<kind><set>???.*": every file of one data set.
CString DataSetFilesPattern(const char* folder, char kind, int set);
// Endings that, after a folder and a set ID or "*", find header files: of any part, or of the
// first part only.
inline constexpr const char kAnyPartHeaderSuffix[] = "???.??H";
inline constexpr const char kFirstPartHeaderSuffix[] = "001.??H";
// The first part's header file name of channel `channel` of a set: the set ID (its first
// five characters), "001.", the channel as two digits and 'H'. No folder.
CString HeaderFileName(const char* setId, int channel);
// The data-set ID of a data file name: its first five characters (fewer when shorter).
CString DataSetIdOf(const char* fileName);

// Bytes per sample of a sample type (the record id of the data records of a D file): 4 for
// the types 5, 33, 85 and 113, 1 for 3 and 83, 2 for every other type.
int SampleWidth(int sampleType);
