// Saves what a window has painted, child windows, frame and the popups it owns included, as a PNG
// file through the Windows Imaging Component's PNG encoder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Repaints the window, copies it (testkit::CaptureWindow) and writes it to `path` as a PNG.
// False with the reason in `error`.
bool SaveWindowPng(HWND window, const std::string& path, std::string& error);
// The same for several windows at once (a dialog with its open popup menu): the smallest
// screen rectangle that holds them all (testkit::CaptureWindows).
bool SaveWindowsPng(const std::vector<HWND>& windows, const std::string& path, std::string& error);
