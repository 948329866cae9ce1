// CMapPicture: a JPEG or GIF map picture (or anything else the system's picture loader reads:
// icons, metafiles, ...), loaded from a file through a memory stream into an OLE picture
// object, measured in pixels and drawn upright into a rectangle.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstdint>

#include "classlib/csize.h"

class CDC;

class CMapPicture {
public:
    // The system loader takes a stream's length as a LONG: longer files are not read.
    static constexpr uint64_t kMaxFileBytes = 0x7FFFFFFF;

    CMapPicture() = default;
    virtual ~CMapPicture() { Release(); }
    CMapPicture(const CMapPicture&) = delete;
    CMapPicture& operator=(const CMapPicture&) = delete;

    // 1 when the picture was loaded; 0 for a missing, empty or unreadable file, one the
    // process has no room for, or a picture of no size. The file is read once, straight into
    // the memory the loader's stream reads.
    int Load(const char* path);
    // Width and height in pixels on the device context; (0, 0) without a picture.
    CSize SizeInPixels(CDC* dc) const;
    // Draws the picture into the rectangle; 0 without a picture.
    int Render(CDC* dc, int x, int y, int width, int height) const;
    bool Loaded() const { return picture_ != nullptr; }

private:
    void Release();
    // Hands a movable memory block of `length` bytes to the system loader (the block is
    // freed either way); 1 when it made a picture of some size.
    int LoadFromBlock(HGLOBAL block, size_t length);

    IPicture* picture_ = nullptr;
};
