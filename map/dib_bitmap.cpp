#include "map/dib_bitmap.h"

#include <cstring>
#include <vector>

#include "classlib/cfile.h"
#include "map/bmp_layout.h"

int CDibBitmap::LoadFile(const char* path) {
    CFile file;
    CFileException error;
    if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) return 0;
    path_ = CPathParts(path, 0);
    std::vector<uint8_t> bytes;
    try {
        const uint64_t length = file.GetLength();
        if (length > bmp::kMaxFileBytes) return 0;
        bytes.resize(static_cast<size_t>(length));
        if (!bytes.empty() && file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) return 0;
    } catch (const CFileException&) {
        return 0;
    }
    return LoadBytes(bytes.data(), bytes.size());
}

int CDibBitmap::LoadBytes(const uint8_t* bytes, size_t length) {
    if (!bytes) return 0;
    const std::optional<bmp::Layout> layout = bmp::ParseLayout({bytes, length});
    if (!layout) return 0;
    // GDI gets aligned copies: the info header with its masks and colour table, and the bits.
    const size_t headerBytes = layout->tableEnd - layout->infoOffset;
    std::vector<uint32_t> headers(headerBytes / 4 + 1, 0);
    std::memcpy(headers.data(), bytes + layout->infoOffset, headerBytes);
    std::vector<uint32_t> bits(static_cast<size_t>((layout->bitsSize + 3) / 4));
    std::memcpy(bits.data(), bytes + layout->bitsOffset, static_cast<size_t>(layout->bitsSize));
    const auto* aligned = reinterpret_cast<const BITMAPINFO*>(headers.data());
    const HDC screen = ::GetDC(nullptr);
    const HBITMAP made = ::CreateDIBitmap(screen, &aligned->bmiHeader, CBM_INIT, bits.data(), aligned, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (!made) return 0;
    DeleteObject();
    Attach(made);
    handle_ = made;
    return 1;
}
