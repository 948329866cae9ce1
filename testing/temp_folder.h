// TempFolder: a fresh, uniquely named folder under the Windows temporary path, removed with
// everything in it when the object goes.
#pragma once

#include <map>
#include <string>

namespace testkit {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's full path, without a closing backslash.
    const std::string& path() const { return path_; }
    // path() + "\" + name.
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

// Removes a folder and everything beneath it, read-only files included.
bool RemoveTree(const std::string& path);
// Writes bytes to a file (replacing it); false when it cannot be written.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool PathExists(const std::string& path);

// Every file of a folder (folders aside) with its bytes, by name: a test states in one comparison
// that a folder holds exactly these files, byte for byte, and nothing else.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles FilesIn(const std::string& folder);
// Every entry of a folder by name, with its attributes, last-write time and (a file's) bytes: the
// same comparison that also finds an attribute or a time changed.
std::map<std::string, std::string> EntryStates(const std::string& folder);

// Everything beneath a folder, by path relative to it ("sub\name"): folders (no bytes) and files
// with their bytes, attributes and last-write time. A test takes one before an operation and puts
// it back before running the operation again from the same files.
struct SnapshotEntry {
    bool folder = false;
    std::string bytes;
    unsigned long attributes = 0;
    unsigned long long writeTime = 0;
    bool operator==(const SnapshotEntry&) const = default;
};
using FolderSnapshot = std::map<std::string, SnapshotEntry>;
FolderSnapshot TakeSnapshot(const std::string& folder);
// Empties the folder and makes it hold the snapshot again; false when any of it failed.
bool PutSnapshot(const std::string& folder, const FolderSnapshot& snapshot);
// The relative paths of the snapshot's files, for messages: "a.rec, sub\b.rec".
std::string Names(const FolderSnapshot& snapshot);

}  // namespace testkit
