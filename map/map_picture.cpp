/*
 * Loads a picture file into an OLE picture object held by CMapPicture, gives its size in device
 * pixels and draws it. Load reads the whole file once into a movable memory block. LoadFromBlock
 * then hands that block to a stream, which owns and frees it, and the system loader reads the
 * stream. GlobalBlock and LockedBlock tie the allocation and the lock to a scope, so every early
 * return frees or unlocks them. The IPicture pointer is the only state; Release drops it before
 * each load, so a failed load leaves no picture.
 */
#include "map/map_picture.h"

#include <utility>

#include "classlib/cdc.h"
#include "classlib/cfile.h"

// Can run any number of times: clearing the pointer keeps the destructor and the next Load from
// releasing the same object again.
void CMapPicture::Release() {
    if (picture_) picture_->Release();
    picture_ = nullptr;
}

namespace {

// A movable memory block freed with the object unless it was handed on.
class GlobalBlock {
public:
    explicit GlobalBlock(size_t length) : block_(::GlobalAlloc(GMEM_MOVEABLE, length)) {}
    ~GlobalBlock() {
        if (block_) ::GlobalFree(block_);
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    HGLOBAL Get() const { return block_; }
    // Gives up ownership, so the destructor frees nothing afterwards and the caller must free the
    // block or pass it on.
    HGLOBAL Release() { return std::exchange(block_, nullptr); }

private:
    HGLOBAL block_;
};

// The block's bytes while they are locked.
class LockedBlock {
public:
    explicit LockedBlock(HGLOBAL block) : block_(block), bytes_(block ? ::GlobalLock(block) : nullptr) {}
    ~LockedBlock() {
        if (bytes_) ::GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    void* Bytes() const { return bytes_; }

private:
    HGLOBAL block_;
    void* bytes_;
};

}  // namespace

int CMapPicture::Load(const char* path) {
    Release();
    CFile file;
    CFileException error;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) return 0;
    try {
        const uint64_t length = file.GetLength();
        if (length == 0 || length > kMaxFileBytes) return 0;
        GlobalBlock block(static_cast<size_t>(length));
        {
            // The inner scope unlocks the block before ownership passes to LoadFromBlock, so
            // nothing still refers to the locked bytes afterwards.
            LockedBlock target(block.Get());
            if (!target.Bytes()) return 0;
            if (file.Read(target.Bytes(), static_cast<UINT>(length)) != length) return 0;
        }
        // Release hands the block over before the call, so the GlobalBlock destructor does not
        // free a block that the stream now owns.
        return LoadFromBlock(block.Release(), static_cast<size_t>(length));
    } catch (const CFileException&) {
        return 0;
    }
}

int CMapPicture::LoadFromBlock(HGLOBAL block, size_t length) {
    IStream* stream = nullptr;
    // The stream frees the block when it is released.
    if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
        ::GlobalFree(block);
        return 0;
    }
    IPicture* picture = nullptr;
    const HRESULT loaded =
        ::OleLoadPicture(stream, static_cast<LONG>(length), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    // The stream reference is dropped whether or not loading succeeded, which lets the stream free
    // its block once nothing else holds it.
    stream->Release();
    if (FAILED(loaded) || !picture) return 0;
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    // A picture of no size cannot be fitted or zoomed.
    if (width <= 0 || height <= 0) {
        picture->Release();
        return 0;
    }
    picture_ = picture;
    return 1;
}

CSize CMapPicture::SizeInPixels(CDC* dc) const {
    if (!picture_ || !dc) return {};
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture_->get_Width(&width);
    picture_->get_Height(&height);
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch; e.g. a width of 25400 on a
    // 96 dots-per-inch device gives MulDiv(25400, 96, 2540) = 960 pixels.
    return {::MulDiv(width, dc->GetDeviceCaps(LOGPIXELSX), 2540),
            ::MulDiv(height, dc->GetDeviceCaps(LOGPIXELSY), 2540)};
}

int CMapPicture::Render(CDC* dc, int x, int y, int width, int height) const {
    if (!picture_ || !dc) return 0;
    OLE_XSIZE_HIMETRIC pictureWidth = 0;
    OLE_YSIZE_HIMETRIC pictureHeight = 0;
    picture_->get_Width(&pictureWidth);
    picture_->get_Height(&pictureHeight);
    // The source starts at the bottom with a negative height: the picture comes out upright.
    return SUCCEEDED(picture_->Render(dc->GetSafeHdc(), x, y, width, height, 0, pictureHeight, pictureWidth,
                                      -pictureHeight, nullptr))
               ? 1
               : 0;
}
