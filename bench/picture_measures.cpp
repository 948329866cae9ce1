/*
 * Measures one map picture against a plain viewer. MakeBenchPicture writes a made-up 24-bit BMP.
 * MeasurePicture builds a fresh visible host window and CKelMap on each repeat, then times the
 * load, a fitted paint and a 100 % paint. MeasurePictureFloor times a plain read and StretchDIBits
 * of the same file into an off-screen bitmap of the map's client size. Times are medians of the
 * repeats. Peak memory is read once for the whole process, so it covers every repeat and anything
 * the process did earlier.
 */
#include "bench/picture_measures.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "bench/peak_memory.h"
#include "bench/stopwatch.h"
#include "classlib/cwnd.h"
#include "map/bmp_layout.h"
#include "map/kel_map.h"
#include "storage/recdb/byte_image.h"

namespace {

// Runs this thread's waiting messages (the map's paints among them).
void Pump() {
    // PeekMessageA with PM_REMOVE returns at once on an empty queue, so this drains what is
    // already waiting and never blocks.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The pick dialog's stand-in: a visible top-level window holding the map window.
class MapHost : public CWnd {
public:
    MapHost() {
        // The frame is 40 by 60 pixels larger than the map so the map child fits inside it, and
        // WS_CLIPCHILDREN keeps the host's own painting off the map's area.
        CreateEx(0, nullptr, "dorvane-bench picture", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                 CRect(0, 0, kBenchMapWidth + 40, kBenchMapHeight + 60), nullptr, 0);
    }
    ~MapHost() override {
        // Destroys the window only if CreateEx produced one.
        if (m_hWnd) DestroyWindow();
    }
};

std::string FolderOf(const std::string& path) {
    // For example, "C:\pics\a.bmp" gives "C:\pics", "a.bmp" with no separator gives ".", and
    // "/a.bmp" gives an empty string.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

bool MakeBenchPicture(const std::string& path, int megabytes, std::string& error) {
    // For 1 MB: pixels = 333333.3, width = round(sqrt(500000)) = 707, height = 333333.3 / 707 =
    // 471, which is about 3 wide for 2 high. The stride rounds 707 * 3 = 2121 up to 2124, a
    // multiple of 4, so the file is 54 + 2124 * 471 = 1000458 bytes.
    const double pixels = megabytes * 1e6 / 3;
    const int width = static_cast<int>(std::lround(std::sqrt(pixels * 1.5)));
    const int height = static_cast<int>(pixels / width);
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
    // The 54 bytes are the standard 14-byte file header plus the 40-byte info header. Fields left
    // zero, such as compression and palette counts, mean uncompressed with no palette.
    std::vector<uint8_t> head(54, 0);
    head[0] = 'B';
    head[1] = 'M';
    image::Put<uint32_t>(head.data(), 2, static_cast<uint32_t>(54 + static_cast<uint64_t>(stride) * height));
    image::Put<uint32_t>(head.data(), 10, 54);
    image::Put<uint32_t>(head.data(), 14, 40);
    image::Put<int32_t>(head.data(), 18, width);
    // A positive height means the rows are stored bottom-up.
    image::Put<int32_t>(head.data(), 22, height);
    image::Put<uint16_t>(head.data(), 26, 1);
    image::Put<uint16_t>(head.data(), 28, 24);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot write " + path;
        return false;
    }
    DWORD written = 0;
    bool ok = WriteFile(file, head.data(), 54, &written, nullptr) != 0;
    // The padding past width * 3 is zeroed here and never overwritten.
    std::vector<uint8_t> row(stride, 0);
    for (int y = 0; ok && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // BMP pixels are stored blue, green, red: blue runs down the picture, green across it,
            // and red cycles every 256 along the diagonals.
            row[x * 3] = static_cast<uint8_t>(y * 255 / height);
            row[x * 3 + 1] = static_cast<uint8_t>(x * 255 / width);
            row[x * 3 + 2] = static_cast<uint8_t>((x + y) & 0xFF);
        }
        // Writing stops at the first failed or short write; the file is still closed and the
        // reason set.
        ok = WriteFile(file, row.data(), stride, &written, nullptr) != 0 && written == stride;
    }
    CloseHandle(file);
    if (!ok) error = "cannot write " + path;
    return ok;
}

PictureFigures MeasurePicture(const std::string& path, int repeat) {
    PictureFigures figures;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes)) {
        // Stays 0 if the attributes cannot be read.
        figures.fileBytes = (static_cast<int64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    }
    const std::string folder = FolderOf(path);
    std::vector<double> opens, firstPaints, fullPaints;
    for (int i = 0; i < repeat; ++i) {
        // Host and map are rebuilt on each repeat; the map, declared later, is destroyed before
        // its parent window.
        MapHost host;
        CKelMap map(folder.c_str(), nullptr, nullptr, &host);
        map.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kBenchMapWidth, kBenchMapHeight), &host, 0);
        map.ClearMarkers();
        // Paints queued by creating the windows run here, before the stopwatch starts, so they are
        // not counted in the open time.
        Pump();
        Stopwatch watch;
        const int loaded = map.LoadMap(path.c_str());
        opens.push_back(watch.Ms());
        // On failure this run's open time is already kept and the loop stops, so the medians cover
        // only the runs done so far.
        if (!loaded || !map.PictureLoaded()) {
            figures.problems.push_back("the map did not open its picture " + path);
            break;
        }
        figures.width = map.PictureSize().cx;
        figures.height = map.PictureSize().cy;
        watch.Restart();
        // Invalidating the client area and then calling UpdateWindow sends the paint
        // synchronously, so the stopwatch brackets exactly one paint.
        map.Invalidate(FALSE);
        map.UpdateWindow();
        firstPaints.push_back(watch.Ms());
        map.SetZoom(100, 100, 1);
        // Runs whatever SetZoom queued, so the next timed paint is only the forced one.
        Pump();
        watch.Restart();
        map.Invalidate(FALSE);
        map.UpdateWindow();
        fullPaints.push_back(watch.Ms());
    }
    figures.openMs = Median(opens);
    figures.firstPaintMs = Median(firstPaints);
    figures.fullSizePaintMs = Median(fullPaints);
    // The peak is process-wide, so it includes every repeat, not only the last.
    const PeakMemory peak = ProcessPeakMemory();
    figures.peakWorkingSet = peak.workingSet;
    figures.peakPrivate = peak.privateBytes;
    return figures;
}

double MeasurePictureFloor(const std::string& path, int repeat) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        Stopwatch watch;
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // A file that cannot be opened or parsed makes the whole floor 0, even after earlier runs
        // succeeded.
        if (file == INVALID_HANDLE_VALUE) return 0;
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        const bool ok =
            ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
        CloseHandle(file);
        const std::optional<bmp::Layout> layout = ok ? bmp::ParseLayout(bytes) : std::nullopt;
        if (!layout) return 0;
        // Drawn as the map draws: fitted into the window's size, off-screen.
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP target = CreateCompatibleBitmap(screen, kBenchMapWidth, kBenchMapHeight);
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(memory, target);
        // Fits the whole picture inside 1000 x 700 while keeping its shape: 707 x 471 gives fit =
        // min(1.414, 1.486) = 1.414, drawn as 1000 x 666. The absolute height covers top-down
        // BMPs, whose height is negative.
        const double fit = std::min(static_cast<double>(kBenchMapWidth) / layout->width,
                                    static_cast<double>(kBenchMapHeight) / std::abs(layout->height));
        // COLORONCOLOR drops rows and columns when shrinking instead of blending them.
        SetStretchBltMode(memory, COLORONCOLOR);
        StretchDIBits(memory, 0, 0, static_cast<int>(layout->width * fit),
                      static_cast<int>(std::abs(layout->height) * fit), 0, 0, layout->width, std::abs(layout->height),
                      bytes.data() + layout->bitsOffset,
                      reinterpret_cast<const BITMAPINFO*>(bytes.data() + layout->infoOffset), DIB_RGB_COLORS, SRCCOPY);
        // The bitmap is selected out before it is deleted, since GDI will not delete a bitmap
        // still selected into a DC.
        SelectObject(memory, old);
        DeleteObject(target);
        DeleteDC(memory);
        // Each time covers opening, reading, parsing and drawing.
        times.push_back(watch.Ms());
    }
    return Median(times);
}
