#include "testing/window_capture.h"

namespace testkit {

namespace {

// True when `owner` owns `popup`, directly or through other owned windows.
bool IsOwnedBy(HWND popup, HWND owner) {
    for (HWND at = GetWindow(popup, GW_OWNER); at; at = GetWindow(at, GW_OWNER)) {
        if (at == owner) return true;
    }
    return false;
}

void Repaint(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
}

// Copies what `source` painted into `target` (a DC of the picture), at the source's place
// relative to `origin`, the picture's top-left corner on the screen.
bool CopyPainting(HWND source, HDC target, POINT origin) {
    RECT rect;
    if (!GetWindowRect(source, &rect)) return false;
    HDC dc = GetWindowDC(source);
    if (!dc) return false;
    const bool copied = BitBlt(target, rect.left - origin.x, rect.top - origin.y, rect.right - rect.left,
                               rect.bottom - rect.top, dc, 0, 0, SRCCOPY) != 0;
    ReleaseDC(source, dc);
    return copied;
}

// A window of the picture; a popup that cannot be copied (gone meanwhile) is left out.
struct Layer {
    HWND window;
    bool popup;
};

// The window and the visible windows it owns that lie above it, lowest first.
void AddWithOwnedPopups(HWND window, std::vector<Layer>& layers) {
    layers.push_back({window, false});
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (IsWindowVisible(above) && IsOwnedBy(above, window)) layers.push_back({above, true});
    }
}

}  // namespace

COLORREF WindowPixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return RGB(0, 0, 0);
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return RGB(bgrx[at + 2], bgrx[at + 1], bgrx[at]);
}

bool CaptureWindow(HWND window, WindowPixels& pixels, std::string& error) {
    return CaptureWindows(std::vector<HWND>{window}, pixels, error);
}

bool CaptureWindows(const std::vector<HWND>& windows, WindowPixels& pixels, std::string& error) {
    RECT all{};
    std::vector<Layer> layers;
    for (const HWND window : windows) {
        if (!window || !IsWindow(window)) {
            error = "there is no window to capture";
            return false;
        }
        RECT rect;
        if (!GetWindowRect(window, &rect)) {
            error = "the window is gone";
            return false;
        }
        if (layers.empty()) {
            all = rect;
        } else {
            UnionRect(&all, &all, &rect);
        }
        AddWithOwnedPopups(window, layers);
    }
    if (layers.empty()) {
        error = "there is no window to capture";
        return false;
    }
    const int width = all.right - all.left;
    const int height = all.bottom - all.top;
    if (width <= 0 || height <= 0) {
        error = "the window has no area";
        return false;
    }
    for (const Layer& layer : layers) Repaint(layer.window);

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The screen only fills what lies between the windows: each window is then drawn from
        // its own painting.
        BitBlt(memory, 0, 0, width, height, screen, all.left, all.top, SRCCOPY);
        const POINT origin{all.left, all.top};
        copied = true;
        for (const Layer& layer : layers) {
            if (!CopyPainting(layer.window, memory, origin) && !layer.popup) copied = false;
        }
        GdiFlush();
        if (copied) {
            const auto* begin = static_cast<const uint8_t*>(bits);
            pixels.width = width;
            pixels.height = height;
            pixels.bgrx.assign(begin, begin + static_cast<size_t>(width) * height * 4);
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) error = "the window could not be copied";
    return copied;
}

}  // namespace testkit
