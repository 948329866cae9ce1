/*
 * Holds one file open for reading and gives its bytes either copied into a buffer by Read or
 * through a single mapped view by Map. Open records the size that Map checks each range against.
 * Each Map first unmaps the previous view, so at most one view and one mapping handle exist at a
 * time. Close runs before each Open and from the destructor.
 */
#include "map/mapped_file.h"

bool MappedFile::Open(const char* path) {
    Close();
    if (!path) return false;
    file_ = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    if (file_ == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file_, &size) || size.QuadPart < 0) {
        Close();
        return false;
    }
    size_ = static_cast<uint64_t>(size.QuadPart);
    return true;
}

void MappedFile::Unmap() {
    if (view_) ::UnmapViewOfFile(view_);
    if (mapping_) ::CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
}

void MappedFile::Close() {
    Unmap();
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    size_ = 0;
}

size_t MappedFile::Read(uint64_t offset, void* buffer, size_t count) {
    // Offsets above INT64_MAX would turn negative in the signed file pointer, so they read
    // nothing.
    if (file_ == INVALID_HANDLE_VALUE || !buffer || offset > static_cast<uint64_t>(INT64_MAX)) return 0;
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file_, start, nullptr, FILE_BEGIN)) return 0;
    auto* to = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const size_t left = count - done;
        // ReadFile takes a DWORD count, so larger requests go in chunks; a zero-byte read means
        // end of file and ends the loop with a short count.
        const DWORD want = left > MAXDWORD ? MAXDWORD : static_cast<DWORD>(left);
        DWORD read = 0;
        if (!::ReadFile(file_, to + done, want, &read, nullptr) || read == 0) break;
        done += read;
    }
    return done;
}

const uint8_t* MappedFile::Map(uint64_t offset, uint64_t length) {
    Unmap();
    // Writing the test as length > size_ - offset keeps offset + length from overflowing.
    if (file_ == INVALID_HANDLE_VALUE || length == 0 || offset > size_ || length > size_ - offset) return nullptr;
    // A view starts at a multiple of the allocation granularity.
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    // E.g. with a granularity of 65536 and an offset of 70000, the view starts at 65536, spans
    // 4464 + length bytes, and the caller gets view + 4464.
    const uint64_t start = offset - offset % system.dwAllocationGranularity;
    const uint64_t span = offset - start + length;
    if (span > SIZE_MAX) return nullptr;
    mapping_ = ::CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping_) {
        view_ = ::MapViewOfFile(mapping_, FILE_MAP_READ, static_cast<DWORD>(start >> 32), static_cast<DWORD>(start),
                                static_cast<SIZE_T>(span));
    }
    if (!view_) {
        Unmap();
        return nullptr;
    }
    return static_cast<const uint8_t*>(view_) + (offset - start);
}
