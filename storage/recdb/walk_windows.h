// WalkWindows: the data files of a record database as the in-memory walk reads them, a few
// stretches ("windows") at a time instead of every file whole. A data file closes for new
// records at about 1 MB, so a window is normally the whole file; the walk asks for one record
// at a time, and a file is read only when no window held covers that record. Index order
// follows storage order (appends go to the last data file; a reused place keeps its entry's
// position), so each file is read once. Memory stays bounded whatever the database's size: a
// file larger than a window is read in windows, and a file read before and let go is read
// again record by record.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "classlib/cstring.h"
#include "storage/recdb/record_index.h"
#include "storage/recdb/record_walk.h"

class WalkWindows final : public recdb::WalkDataSource {
public:
    // The largest window read at once, and the most windows held.
    static constexpr int64_t kWindowBytes = 2 * 1024 * 1024;
    static constexpr size_t kHeldWindows = 2;
    // What a file read again after its window was let go reads at least.
    static constexpr int64_t kRevisitBytes = 64 * 1024;

    using PathOf = std::function<CString(int number)>;

    // The walk reads the files whose numbers were listed when it started (up to `highest`);
    // the others have no image and their records are passed over.
    void Start(PathOf pathOf, const std::bitset<recdb::kLastDataFile + 1>& listed, int highest);
    void Free();
    int Highest() const { return highest_; }

    // The `count` bytes at `offset` of data file `number`, valid until the next call; empty
    // when the file has no image (not listed, missing, empty, or not readable when first read)
    // or no such bytes.
    std::span<const uint8_t> Bytes(int number, int64_t offset, size_t count) override;

private:
    struct Window {
        int number = -1;  // none
        int64_t start = 0;
        std::vector<uint8_t> bytes;
        uint64_t lastUse = 0;

        bool Covers(int file, int64_t offset, int64_t count) const {
            return number == file && offset >= start && offset + count <= start + static_cast<int64_t>(bytes.size());
        }
        const uint8_t* At(int64_t offset) const { return bytes.data() + (offset - start); }
    };
    static constexpr int64_t kUnread = -2;   // the file's length is not known yet
    static constexpr int64_t kNoImage = -1;  // the file's records are passed over

    const Window* Covering(int number, int64_t offset, int64_t count);
    // Reads a window of the file that holds `count` bytes from `offset`; null when it cannot.
    const Window* Load(int number, int64_t offset, int64_t count);

    PathOf pathOf_;
    int highest_ = -1;
    std::vector<int64_t> lengths_;  // per file: its length when first read, kUnread or kNoImage
    std::vector<bool> read_;        // per file: a window of it was read
    std::array<Window, kHeldWindows> windows_;
    uint64_t uses_ = 0;
};
