// Putting copies of a data set's files in place of the set that another folder holds, so that the
// folder ends with the source's set whole or, when any step fails, with its own set as it was:
// the copies go in beside the set under staging names first, then the folder's own files of the
// set step aside, the copies take their names, and only then are the files that stepped aside
// removed.
#pragma once

// 0 when the target folder's files of the set are now exactly copies of the source folder's
// (under upper-case names, never read-only); otherwise the failing copy's result (or 0xFF for a
// rename that failed), with the target's files of the set as they were and no staging file left.
// A source folder without files of the set changes nothing and gives 0. Folders have no closing
// backslash.
int ReplaceDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId);

// The names a file of a set has while a replacement runs: its copy before it takes the name, and
// the target's own file while it stands aside. Neither is the name of a file of any set.
inline constexpr char kStagedCopyPrefix[] = "~new~";
inline constexpr char kSetAsidePrefix[] = "~old~";
