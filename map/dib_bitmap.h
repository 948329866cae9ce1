// CDibBitmap: a BMP map picture read by the map itself. The file is read once, under a size
// cap, and its layout checked (bmp::ParseLayout) before GDI makes a bitmap of it; anything
// the check refuses is left to the system's picture loader.
#pragma once

#include <windows.h>

#include "classlib/cbitmap.h"
#include "map/path_parts.h"

class CDibBitmap : public CBitmap {
public:
    ~CDibBitmap() override = default;

    // 1 when the bitmap was made, else 0 (missing file, refused layout, GDI failure).
    int LoadFile(const char* path);
    // The bitmap made from bytes already in memory (the whole file); 1 or 0.
    int LoadBytes(const uint8_t* bytes, size_t length);
    int Width() const { return GetSize().cx; }
    int Height() const { return GetSize().cy; }
    const CPathParts& Path() const { return path_; }

private:
    CPathParts path_;
    HBITMAP handle_ = nullptr;
};
