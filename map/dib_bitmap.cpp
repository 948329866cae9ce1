#include "map/dib_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "classlib/cdc.h"

void CDibBitmap::Release() {
    file_.Close();
    copy_.clear();
    info_.clear();
    bits_ = nullptr;
    width_ = height_ = 0;
}

void CDibBitmap::Use(const bmp::Layout& layout, const uint8_t* head, const uint8_t* bits) {
    const size_t headerBytes = layout.tableEnd - layout.infoOffset;
    info_.assign(headerBytes / 4 + 1, 0);
    std::memcpy(info_.data(), head + layout.infoOffset, headerBytes);
    // The image size as the layout counted it (files often leave it 0).
    const auto size = static_cast<uint32_t>(layout.bitsSize);
    std::memcpy(reinterpret_cast<uint8_t*>(info_.data()) + offsetof(BITMAPINFOHEADER, biSizeImage), &size, 4);
    bits_ = bits;
    width_ = layout.width;
    height_ = static_cast<int>(std::abs(static_cast<int64_t>(layout.height)));
    stride_ = static_cast<size_t>(layout.bitsSize / static_cast<uint64_t>(height_));
    topDown_ = layout.height < 0;
}

bool CDibBitmap::CopyBits(size_t count) {
    try {
        copy_.resize(count);
        return true;
    } catch (const std::bad_alloc&) {
        // Tens of megabytes in one block may not be found in a 32-bit process.
        copy_ = {};
        return false;
    }
}

int CDibBitmap::LoadFile(const char* path) {
    Release();
    if (!path || !file_.Open(path)) return 0;
    path_ = CPathParts(path, 0);
    uint8_t head[bmp::kHeadBytes];
    const size_t read = file_.ReadHead(head, sizeof head);
    const std::optional<bmp::Layout> layout = bmp::ParseLayout({head, read}, file_.Size());
    if (!layout) {
        Release();
        return 0;
    }
    if (layout->bitsSize <= kCopiedBitsLimit && CopyBits(static_cast<size_t>(layout->bitsSize))) {
        // A picture of ordinary size is read once and the file let go: painting then never
        // touches the file, which may be replaced or sit on a share that goes away.
        const bool whole = file_.Read(layout->bitsOffset, copy_.data(), copy_.size()) == copy_.size();
        file_.Close();
        if (!whole) {
            Release();
            return 0;
        }
        Use(*layout, head, copy_.data());
        return 1;
    }
    // Larger bits, or bits the process found no room to copy, are drawn from the file.
    const uint8_t* bits = file_.Map(layout->bitsOffset, layout->bitsSize);
    if (!bits) {
        Release();
        return 0;
    }
    Use(*layout, head, bits);
    return 1;
}

int CDibBitmap::LoadBytes(const uint8_t* bytes, size_t length) {
    Release();
    if (!bytes) return 0;
    const std::optional<bmp::Layout> layout = bmp::ParseLayout({bytes, length});
    if (!layout) return 0;
    if (!CopyBits(static_cast<size_t>(layout->bitsSize))) {
        Release();
        return 0;
    }
    std::memcpy(copy_.data(), bytes + layout->bitsOffset, copy_.size());
    Use(*layout, bytes, copy_.data());
    return 1;
}

bool CDibBitmap::Draw(CDC& dc, int x, int y, int width, int height) const {
    if (!bits_) return false;
    const HDC target = dc.GetSafeHdc();
    const auto* info = reinterpret_cast<const BITMAPINFO*>(info_.data());
    const int oldMode = ::SetStretchBltMode(target, COLORONCOLOR);
    if (height >= height_) {
        // Enlarged or as it is: GDI reads only the part of the picture that shows.
        ::StretchDIBits(target, x, y, width, height, 0, 0, width_, height_, bits_, info, DIB_RGB_COLORS, SRCCOPY);
    } else if (height > 0) {
        // Shrunk: each row drawn is one row of the picture, given to GDI as a picture of one row.
        std::vector<uint32_t> rowInfo = info_;
        auto* header = reinterpret_cast<BITMAPINFOHEADER*>(rowInfo.data());
        header->biHeight = 1;
        header->biSizeImage = static_cast<DWORD>(stride_);
        RECT clip{};
        if (::GetClipBox(target, &clip) == ERROR) clip = {x, y, x + width, y + height};
        const int first = std::max(0, static_cast<int>(clip.top) - y);
        const int last = std::min(height, static_cast<int>(clip.bottom) - y);
        for (int row = first; row < last; ++row) {
            const int pictureRow = static_cast<int>(static_cast<int64_t>(row) * height_ / height);
            const size_t stored = topDown_ ? pictureRow : height_ - 1 - pictureRow;
            ::StretchDIBits(target, x, y + row, width, 1, 0, 0, width_, 1, bits_ + stored * stride_,
                            reinterpret_cast<const BITMAPINFO*>(rowInfo.data()), DIB_RGB_COLORS, SRCCOPY);
        }
    }
    if (oldMode) ::SetStretchBltMode(target, oldMode);
    return true;
}
