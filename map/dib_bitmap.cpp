#include "map/dib_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
}

int CDibBitmap::LoadFile(const char* path) {
    Release();
    if (!path || !file_.Open(path)) return 0;
    path_ = CPathParts(path, 0);
    uint8_t head[bmp::kHeadBytes];
    const size_t read = file_.ReadHead(head, sizeof head);
    const std::optional<bmp::Layout> layout = bmp::ParseLayout({head, read}, file_.Size());
    const uint8_t* bits = layout ? file_.Map(layout->bitsOffset, layout->bitsSize) : nullptr;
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
    copy_.assign(bytes + layout->bitsOffset, bytes + layout->bitsOffset + layout->bitsSize);
    Use(*layout, bytes, copy_.data());
    return 1;
}

bool CDibBitmap::Draw(CDC& dc, int x, int y, int width, int height) const {
    if (!bits_) return false;
    const HDC target = dc.GetSafeHdc();
    const int oldMode = ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchDIBits(target, x, y, width, height, 0, 0, width_, height_, bits_,
                    reinterpret_cast<const BITMAPINFO*>(info_.data()), DIB_RGB_COLORS, SRCCOPY);
    if (oldMode) ::SetStretchBltMode(target, oldMode);
    return true;
}
