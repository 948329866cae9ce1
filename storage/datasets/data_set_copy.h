// Copying data sets into another database folder: the location's zone record and location
// record go into that folder's "zonedb" and "loggerdb" (created with the host's key lengths
// when the folder has none), then the chosen sets' files into the location's folder there, each
// set's files over the same-named files of that set there, all or none; the files of a set there
// that the source does not have (other parts and channels) stay as they are.
// Refusals and failures are told through a message callback, each as the text to show.
#pragma once

#include <functional>
#include <vector>

#include "classlib/cstring.h"
#include "storage/datasets/data_set_replace.h"

// Words of the messages.
inline constexpr int kCopyFolderBadWord = 1185;
inline constexpr int kCopyDriveUnusableWord = 1186;
inline constexpr int kCopyFolderNotMadeWord = 1187;
inline constexpr int kCopyZoneLengthWord = 1188;
inline constexpr int kCopyIntoDataFolderWord = 1189;
inline constexpr int kCopyFilesFailedWord = 1190;
inline constexpr int kCopyTargetOldWord = 1846;
inline constexpr int kCopyTargetVersionWord = 542;  // a format with the stored version (x 100)

// The copy of one set's files into another location folder, under the name the copy dialog
// calls: ReplaceDataSetFiles says what it does and gives.
inline int CopyDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId) {
    return ReplaceDataSetFiles(sourceFolder, targetFolder, setId).result;
}

struct DataSetCopyRequest {
    CString targetFolder;  // as typed
    CString zoneCode;
    CString locationNumber;
    std::vector<CString> setIds;
};

using CopyMessageSink = std::function<void(const CString& text)>;

// Copies as the header describes, from the data folder of the call's host database. True when
// everything was copied; false after a refusal (the target is the data folder itself however
// written, cannot be made, keeps another zone-code length, is of an older version, or a file of a
// chosen set there that the copy would overwrite is read-only, which the message names: nothing
// is written then, and a read-only file is never made writable to take a copy; a read-only file
// the copy leaves alone refuses nothing) or a failure part-way (what was written stays; the set
// whose copy failed is as it was, or the message names what could not be put back). Each refusal
// or failure shows one message; a set whose target still holds files of a copy that did not end
// is refused, and the message names them.
bool CopyDataSetsToFolder(const DataSetCopyRequest& request, const CopyMessageSink& show);
