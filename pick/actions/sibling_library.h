// SiblingLibrary: one of the suite's sibling DLLs (kestrin.dll, welvor.dll) as the library
// loads it: by full path from the folder of the module that holds this code (dorvane.dll),
// else from the host program's folder, and never by a bare name: the current folder is the
// site's data folder, and a DLL planted there must not load. The module stays loaded for the
// life of the process once found; a library or function that is missing shows one error box
// naming both, and the caller counts the call as 0.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class SiblingLibrary {
public:
    explicit SiblingLibrary(const char* fileName) : fileName_(fileName) {}
    // A loaded library stays loaded to the end of the process (no FreeLibrary while unloading).
    ~SiblingLibrary() = default;
    SiblingLibrary(const SiblingLibrary&) = delete;
    SiblingLibrary& operator=(const SiblingLibrary&) = delete;

    const std::string& FileName() const { return fileName_; }
    // The function's address, loading the library first when needed; null after an error
    // box (owned by `owner`) that names the library and the function.
    FARPROC Function(const char* name, HWND owner);
    // The full path the library was loaded from (empty while it is not loaded).
    const std::string& LoadedPath() const { return path_; }
    void Unload();

private:
    bool Load();

    std::string fileName_;
    std::string path_;
    HMODULE module_ = nullptr;
};

SiblingLibrary& KestrinLibrary();
SiblingLibrary& WelvorLibrary();

// The folders searched for a sibling library, in order: the folder of the module holding this
// code, then the host program's folder (once when they are the same).
std::vector<std::string> DefaultSiblingSearchFolders();
// The folders searched now: the default ones, or those a ScopedSiblingFolders put in place.
std::vector<std::string> SiblingSearchFolders();

// Puts other folders in place of the search folders for the life of the object and unloads
// both libraries on the way in and out (tests).
class ScopedSiblingFolders {
public:
    explicit ScopedSiblingFolders(std::vector<std::string> folders);
    ~ScopedSiblingFolders();
    ScopedSiblingFolders(const ScopedSiblingFolders&) = delete;
    ScopedSiblingFolders& operator=(const ScopedSiblingFolders&) = delete;

private:
    std::vector<std::string> previous_;
    bool hadPrevious_;
};
