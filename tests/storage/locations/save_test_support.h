// Shared fixture of the location save, export and transfer tests: the location test fixture
// (data folder = the temp folder, key lengths 4 and 3, fake clock) with a word table large
// enough for the save's words, a builder of location records by field position, folder
// helpers, and the folders the test run shares with CTest (golden files, files left for the
// XML parser).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "storage/locations/location_record.h"
#include "tests/storage/locations/location_test_support.h"
#include "testing/temp_folder.h"

namespace savetest {

inline constexpr char kWord752[] = "Level \"Pro\" logger";
inline constexpr char kWord1187[] = "The folder cannot be made";
inline constexpr char kWord1194[] = "Change stamps are not used by this logger";
inline constexpr char kWord1296[] = "Location %s has the same number";

// A Linux path handed over by CTest, as the Wine program sees it (drive Z:); empty when the
// variable is not set.
inline std::string EnvironmentPath(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::string();
    std::string path = std::string("Z:") + value;
    for (char& ch : path) {
        if (ch == '/') ch = '\\';
    }
    return path;
}

inline bool MakeFolder(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The names in a folder (no "." or ".."), sorted, folders marked with a closing '\'.
inline std::string Listing(const std::string& folder) {
    std::string names;
    WIN32_FIND_DATAA found;
    const HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    std::vector<std::string> all;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        all.push_back(name + ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "\\" : ""));
    } while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(all.begin(), all.end());
    for (const std::string& name : all) names += (names.empty() ? "" : " ") + name;
    return names;
}

// A file opened without delete sharing: it cannot be deleted, nor can its folder be removed
// or renamed, while the object lives. Built from structure, so it holds for root too.
class HeldFile {
public:
    explicit HeldFile(const std::string& path) {
        handle_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~HeldFile() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A location record set field by field at the stored positions.
class RecordBuilder {
public:
    RecordBuilder(const char* id, const char* name) {
        Text(LocationRecord::kId, 8, id);
        Text(LocationRecord::kName, 51, name);
    }
    RecordBuilder& Byte(size_t at, uint8_t value) {
        record_.data()[at] = value;
        return *this;
    }
    RecordBuilder& Text(size_t at, size_t width, const char* text) {
        std::memset(record_.data() + at, 0, width);
        std::memcpy(record_.data() + at, text, std::min(std::strlen(text), width - 1));
        return *this;
    }
    template <typename T>
    RecordBuilder& Value(size_t at, T value) {
        std::memcpy(record_.data() + at, &value, sizeof value);
        return *this;
    }
    // Channel i: type text and class at 1788 + 32i, settings type byte at 348 + 90i + 10,
    // factor at +12, offset at +16, name at 10340 + 41i.
    RecordBuilder& Channel(int i, const char* typeText, uint8_t type, float factor, float offset, const char* name,
                           uint16_t channelClass = 0) {
        const size_t settings = 348 + 90 * static_cast<size_t>(i);
        Text(1788 + 32 * static_cast<size_t>(i), 30, typeText);
        Value<uint16_t>(1788 + 32 * static_cast<size_t>(i) + 30, channelClass);
        Byte(settings + 10, type);
        Value<float>(settings + 12, factor);
        Value<float>(settings + 16, offset);
        return Text(10340 + 41 * static_cast<size_t>(i), 41, name);
    }
    // Point files on (#11601) with the channel numbers listed at #11986.
    RecordBuilder& PointFiles(uint8_t on, std::initializer_list<int> channels) {
        Byte(11601, on);
        size_t slot = 0;
        for (int c : channels) Byte(11986 + slot++, static_cast<uint8_t>(c));
        return *this;
    }
    const LocationRecord& Get() const { return record_; }
    LocationRecord& Get() { return record_; }

private:
    LocationRecord record_;
};

class SaveTest : public loctest::LocationTest {
protected:
    void SetUp() override {
        LocationTest::SetUp();
        words_.With({{752, kWord752}, {1187, kWord1187}, {1194, kWord1194}, {1296, kWord1296}});
    }
};

}  // namespace savetest
