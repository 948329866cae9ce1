#include "host/screenshot.h"

#include "host/image_writer.h"

#include <vector>

namespace {

// The screen rectangle's pixels as 32-bit BGR rows, top row first.
bool CapturePixels(const RECT& rect, int& width, int& height, std::vector<uint8_t>& pixels, std::string& error) {
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        error = "the window has no area";
        return false;
    }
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
        copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != 0;
        GdiFlush();
        if (copied) {
            const auto* begin = static_cast<const uint8_t*>(bits);
            pixels.assign(begin, begin + static_cast<size_t>(width) * height * 4);
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied) error = "the screen could not be copied";
    return copied;
}

}  // namespace

bool SaveWindowPng(HWND window, const std::string& path, std::string& error) {
    return SaveWindowsPng(std::vector<HWND>{window}, path, error);
}

bool SaveWindowsPng(const std::vector<HWND>& windows, const std::string& path, std::string& error) {
    RECT all{};
    bool any = false;
    for (const HWND window : windows) {
        if (!window || !IsWindow(window)) {
            error = "there is no window to capture";
            return false;
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        RECT rect;
        if (!GetWindowRect(window, &rect)) {
            error = "the window is gone";
            return false;
        }
        if (any) {
            UnionRect(&all, &all, &rect);
        } else {
            all = rect;
            any = true;
        }
    }
    if (!any) {
        error = "there is no window to capture";
        return false;
    }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    if (!CapturePixels(all, width, height, pixels, error)) return false;
    return WriteImageFile(width, height, pixels, path, ImageKind::Png, error);
}
