/*
 * Captures one or several windows through testkit::CaptureWindows and writes their pixels as a
 * PNG; SaveWindowPng simply passes a one-element list to SaveWindowsPng.
 */
#include "host/screenshot.h"

#include "host/image_writer.h"
#include "testing/window_capture.h"

bool SaveWindowPng(HWND window, const std::string& path, std::string& error) {
    return SaveWindowsPng(std::vector<HWND>{window}, path, error);
}

bool SaveWindowsPng(const std::vector<HWND>& windows, const std::string& path, std::string& error) {
    testkit::WindowPixels pixels;
    if (!testkit::CaptureWindows(windows, pixels, error)) return false;
    return WriteImageFile(pixels.width, pixels.height, pixels.bgrx, path, ImageKind::Png, error);
}
