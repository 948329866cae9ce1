// CDibBitmap: a BMP map picture read by the map itself. Its layout is checked from the file's
// first bytes and its length (bmp::ParseLayout) before GDI sees any of it. Bits up to
// kCopiedBitsLimit are read into memory and the file let go; larger bits, and bits the process
// has no room to copy, are drawn straight from a read-only mapping of the file (MappedFile),
// never copied, so a picture opens whenever the process has room for the mapping. Such a file
// stays open while the picture is held: others may read, rename or delete it, not change it.
// Anything the check refuses is left to the system's picture loader.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "map/bmp_layout.h"
#include "map/mapped_file.h"
#include "map/path_parts.h"

class CDC;

class CDibBitmap {
public:
    // Pixel bits of at most this many bytes are copied; larger ones are mapped from the file.
    static constexpr uint64_t kCopiedBitsLimit = 64ull << 20;

    CDibBitmap() = default;
    virtual ~CDibBitmap() = default;
    CDibBitmap(const CDibBitmap&) = delete;
    CDibBitmap& operator=(const CDibBitmap&) = delete;

    // 1 when the picture can be drawn, else 0 (missing file, refused layout, no room for the
    // mapping of its bits).
    int LoadFile(const char* path);
    // The picture from bytes already in memory (the whole file), whose bits it copies; 1, or 0
    // for a refused layout or no room for the copy.
    int LoadBytes(const uint8_t* bytes, size_t length);
    bool Loaded() const { return bits_ != nullptr; }
    // The picture's width and height in pixels (0 without one).
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Draws the whole picture stretched into the rectangle with a plain copy; false without a
    // picture. A shrunk picture keeps one pixel of each group, as colour pictures are shrunk:
    // each row drawn (inside the clip box) takes one row of the picture, so only those rows are
    // read and converted, however large the picture.
    bool Draw(CDC& dc, int x, int y, int width, int height) const;
    const CPathParts& Path() const { return path_; }

private:
    // Keeps the layout's headers (an aligned copy for GDI) and the bits' address.
    void Use(const bmp::Layout& layout, const uint8_t* head, const uint8_t* bits);
    void Release();
    // Makes room for `count` bytes of bits in copy_; false (copy_ empty) when the process has
    // none.
    bool CopyBits(size_t count);

    CPathParts path_;
    MappedFile file_;
    std::vector<uint8_t> copy_;   // the bits of a picture loaded from memory
    std::vector<uint32_t> info_;  // BITMAPINFO: the info header, masks and colour table
    const uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;     // bytes of one row of bits
    bool topDown_ = false;  // the first row of bits is the picture's top row
};
