// Fixture of the tests that write on a real full volume: the 64 KB memory volume that a CTest
// fixture mounts as drive DORVANE_FULL_VOLUME of the test prefix (tests/full_volume.sh). Tests
// skip themselves where none was mounted; the volume is emptied before and after each test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/temp_folder.h"

namespace testkit {

inline constexpr size_t kVolumePage = 4096;  // the memory volume's unit of room

class FullVolumeTest : public ::testing::Test {
protected:
    static constexpr uint64_t kLargestTestVolume = 1 << 20;

    void SetUp() override {
        const char* letter = std::getenv("DORVANE_FULL_VOLUME");
        ULARGE_INTEGER total{};
        if (!letter || !GetDiskFreeSpaceExA((std::string(letter) + "\\").c_str(), nullptr, &total, nullptr) ||
            total.QuadPart > kLargestTestVolume) {
            GTEST_SKIP() << "no small volume to fill was mounted (the fixture needs root)";
        }
        root_ = std::string(letter) + "\\";
        Empty();
    }
    void TearDown() override {
        if (!root_.empty()) Empty();
    }

    std::string PathOf(const std::string& name) const { return root_ + name; }

    // Deletes every file of the volume.
    void Empty() {
        for (const auto& [name, bytes] : FilesIn(root_)) {
            SetFileAttributesA((root_ + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA((root_ + name).c_str());
        }
    }

    // Fills the volume's room with a file of its own ("filler"); true when the volume is then full.
    bool Fill() {
        HANDLE filler = CreateFileA(PathOf("filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (filler == INVALID_HANDLE_VALUE) return false;
        const std::vector<char> chunk(kVolumePage, 'f');
        for (const DWORD size : {DWORD{kVolumePage}, DWORD{512}, DWORD{1}}) {
            DWORD put = size;
            while (put == size && WriteFile(filler, chunk.data(), size, &put, nullptr)) {
            }
        }
        CloseHandle(filler);
        ULARGE_INTEGER free{};
        return GetDiskFreeSpaceExA(root_.c_str(), &free, nullptr, nullptr) && free.QuadPart == 0;
    }
    void MakeRoom() { ASSERT_TRUE(DeleteFileA(PathOf("filler").c_str())); }

    std::string root_;  // "<letter>\"
};

}  // namespace testkit
