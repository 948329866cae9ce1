// CaptureWindow: the pixels of a top-level window, frame and child windows included, as the
// window has just painted them, with the windows it owns that lie above it (its tooltips and
// tip windows) drawn over it. Each window is repainted first and read from its own device
// context, not from the screen: the display shows a repaint only some time after it is done, so
// a copy of the screen taken at once can show a half-painted window. Windows of other owners
// that cover it are not in the picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgrx;  // 32-bit BGR rows, top row first

    // The colour at a point of the picture (black outside it).
    COLORREF At(int x, int y) const;
};

// False with the reason in `error` when the window is gone, has no area or cannot be copied.
bool CaptureWindow(HWND window, WindowPixels& pixels, std::string& error);
// Several windows at once (a dialog with its open popup menu): the smallest screen rectangle
// that holds them all, each window drawn over the ones before it; what lies between them is
// taken from the screen.
bool CaptureWindows(const std::vector<HWND>& windows, WindowPixels& pixels, std::string& error);

}  // namespace testkit
