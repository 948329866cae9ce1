// CMapPicture: a JPEG or GIF map picture (or anything else the system's picture loader reads),
// loaded from a file through a memory stream into an OLE picture object, measured in pixels
// and drawn upright into a rectangle.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstdint>

#include "classlib/csize.h"

class CDC;

class CMapPicture {
public:
    // Files larger than this are not read.
    static constexpr uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

    CMapPicture() = default;
    virtual ~CMapPicture() { Release(); }
    CMapPicture(const CMapPicture&) = delete;
    CMapPicture& operator=(const CMapPicture&) = delete;

    // 1 when the picture was loaded; 0 for a missing, empty, too large or unreadable file, or
    // a picture of no size.
    int Load(const char* path);
    // 1 when the system loader made a picture of some size from the bytes, else 0.
    int LoadFromMemory(const void* bytes, size_t length);
    // Width and height in pixels on the device context; (0, 0) without a picture.
    CSize SizeInPixels(CDC* dc) const;
    // Draws the picture into the rectangle; 0 without a picture.
    int Render(CDC* dc, int x, int y, int width, int height) const;
    bool Loaded() const { return picture_ != nullptr; }

private:
    void Release();

    IPicture* picture_ = nullptr;
};
