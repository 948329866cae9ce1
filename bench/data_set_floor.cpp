/*
 * Times plain reads of a location's data-set files, as a floor for the measures that go through
 * the storage code. A wildcard search finds the files, ReadWhole reads each one into a shared
 * buffer, and a FloorRead collects the time, the file count and the bytes.
 */
#include "bench/data_set_floor.h"

#include <windows.h>

#include <vector>

#include "bench/stopwatch.h"
#include "host/host_files.h"

namespace {

// Reads a file whole with as few reads as its size allows; false when it cannot be opened.
bool ReadWhole(const std::string& path, std::vector<char>& buffer, FloorRead& read) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    // The buffer only grows, up to the largest file so far, so a file can be read in one call. The
    // loop still reads on while bytes are left.
    if (static_cast<int64_t>(buffer.size()) < size.QuadPart) buffer.resize(static_cast<size_t>(size.QuadPart));
    int64_t left = size.QuadPart;
    DWORD got = 0;
    // A failed read or a read of 0 bytes ends the loop, so a file that shrank meanwhile does not
    // keep it running.
    while (left > 0 && ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0) {
        left -= got;
        read.bytes += got;
    }
    CloseHandle(file);
    // A file that opens is counted even if reading it stopped early.
    ++read.files;
    return true;
}

// Every file name the search finds (no folders).
template <typename Visit>
void ForEachFound(const std::string& pattern, Visit visit) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) visit(std::string(found.cFileName));
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

FloorRead ReadDataSetFloor(const std::string& folder, bool samples) {
    FloorRead read;
    std::vector<char> buffer(64 * 1024);
    Stopwatch watch;
    ForEachFound(JoinPath(folder, "?????001.??H"), [&](const std::string& name) {
        const std::string header = JoinPath(folder, name);
        if (!ReadWhole(header, buffer, read) || !samples) return;
        std::string sample = header;
        // The last character, H, becomes D to name the header's sample file. If that file is
        // missing, ReadWhole fails and nothing is counted.
        sample.back() = 'D';
        ReadWhole(sample, buffer, read);
    });
    // The time includes the search itself, not only the reads.
    read.ms = watch.Ms();
    return read;
}

FloorRead ReadOneSetFloor(const std::string& folder, const std::string& setId) {
    FloorRead read;
    std::vector<char> buffer(64 * 1024);
    Stopwatch watch;
    ForEachFound(JoinPath(folder, setId + "???.*"),
                 [&](const std::string& name) { ReadWhole(JoinPath(folder, name), buffer, read); });
    read.ms = watch.Ms();
    return read;
}
