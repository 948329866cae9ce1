/*
 * Serves byte spans of numbered data files during a walk from a few cached read windows. Start
 * notes which files are listed; lengths_ holds kUnread for a file not yet opened, then its length,
 * or kNoImage when it has none. read_ notes whether a file has been read once. Bytes checks a
 * request against the known length, reuses a window that covers it, or has Load refill the window
 * used longest ago.
 */
#include "storage/recdb/walk_windows.h"

#include <algorithm>
#include <limits>

#include "storage/files/retry_file.h"

using namespace recdb;

namespace {

constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;

}  // namespace

// Start clears the state of any earlier walk itself. A negative highest gives no files, so every
// Bytes call then returns an empty span.
void WalkWindows::Start(PathOf pathOf, const std::bitset<kLastDataFile + 1>& listed, int highest) {
    Free();
    pathOf_ = std::move(pathOf);
    highest_ = highest;
    const size_t count = static_cast<size_t>(std::max(highest + 1, 0));
    lengths_.assign(count, kUnread);
    read_.assign(count, false);
    for (size_t number = 0; number < count; ++number) {
        if (!listed.test(number)) lengths_[number] = kNoImage;
    }
}

void WalkWindows::Free() {
    pathOf_ = nullptr;
    highest_ = -1;
    lengths_.clear();
    read_.clear();
    for (Window& window : windows_) window = Window();
    uses_ = 0;
}

std::span<const uint8_t> WalkWindows::Bytes(int number, int64_t offset, size_t count) {
    // Offsets inside the file header never give bytes.
    if (number < 0 || number > highest_ || offset < kHeaderSize) return {};
    const int64_t wanted = static_cast<int64_t>(count);
    const int64_t known = lengths_[static_cast<size_t>(number)];
    // Comparing wanted with known, and offset with known minus wanted, never forms offset plus
    // wanted, so it cannot overflow. For example, with known 1000 and wanted 100, offset 900
    // passes and 901 fails. An unread length is checked only after Load.
    if (known == kNoImage || (known >= 0 && (wanted > known || offset > known - wanted))) return {};
    const Window* window = Covering(number, offset, wanted);
    if (!window) window = Load(number, offset, wanted);
    // Checked again because the length of a file read for the first time is known only after Load,
    // and the request may run past its end.
    if (!window || !window->Covers(number, offset, wanted)) return {};
    return std::span<const uint8_t>(window->At(offset), count);
}

const WalkWindows::Window* WalkWindows::Covering(int number, int64_t offset, int64_t count) {
    for (Window& window : windows_) {
        if (window.Covers(number, offset, count)) {
            // Stamping lastUse makes this window the last one Load picks to refill.
            window.lastUse = ++uses_;
            return &window;
        }
    }
    return nullptr;
}

const WalkWindows::Window* WalkWindows::Load(int number, int64_t offset, int64_t count) {
    const size_t at = static_cast<size_t>(number);
    CRetryFile file;
    // pathOf_ is empty after Free.
    if (!pathOf_ || !file.Open(pathOf_(number), kReadFlags)) {
        // A file that cannot be opened when first read has no image; later it only misses
        // this record.
        if (!read_[at]) lengths_[at] = kNoImage;
        return nullptr;
    }
    Window* window = &*std::min_element(windows_.begin(), windows_.end(),
                                        [](const Window& a, const Window& b) { return a.lastUse < b.lastUse; });
    bool whole = false;
    try {
        if (lengths_[at] == kUnread) {
            const uint64_t length = file.GetLength();
            // An empty file, or one longer than the largest 32-bit offset, gets no image.
            lengths_[at] = length == 0 || length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                               ? kNoImage
                               : static_cast<int64_t>(length);
            if (lengths_[at] == kNoImage) {
                file.Close();
                return nullptr;
            }
        }
        const int64_t length = lengths_[at];
        // A small file is read whole the first time; a large one, or one read before, from the
        // record on.
        int64_t start = offset;
        // For example, the first read of a file longer than kWindowBytes takes kWindowBytes from
        // the record's offset, or count when that is more; later reads take kRevisitBytes.
        int64_t size = std::max(count, read_[at] ? kRevisitBytes : kWindowBytes);
        if (!read_[at] && length <= kWindowBytes) {
            start = 0;
            size = length;
            whole = true;
        }
        // The read is clipped at the file's end; when less than count is left, the record runs
        // past the end.
        size = std::min(size, length - start);
        if (size < count) {
            file.Close();
            return nullptr;
        }
        // The window is marked empty before it is refilled, so a throw or a short read leaves no
        // window that claims bytes it does not hold.
        window->number = -1;
        window->bytes.resize(static_cast<size_t>(size));
        file.Seek(start, CFile::begin);
        const UINT got = file.Read(window->bytes.data(), static_cast<UINT>(size));
        file.Close();
        read_[at] = true;
        if (got != static_cast<UINT>(size)) {
            // A file that cannot be read whole gets no image.
            if (whole) lengths_[at] = kNoImage;
            return nullptr;
        }
        window->number = number;
        window->start = start;
        window->lastUse = ++uses_;
        return window;
    } catch (const CFileException&) {
        // read_ is set here too, so that a later failure only misses that record and leaves the
        // file's image in place.
        file.Abort();
        window->number = -1;
        if (!read_[at]) lengths_[at] = kNoImage;
        read_[at] = true;
        return nullptr;
    }
}
