// Shared pieces of the map view's tests: a message pump, BMP and map files written from their
// formats, location records with a map position, and a top-level window that stands in for
// the pick dialog and records the map's messages.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "map/map_file.h"
#include "pick/dialog/pick_messages.h"
#include "storage/locations/location_record.h"
#include "testing/temp_folder.h"

namespace maptest {

// Runs this thread's messages until done() or the time has passed; the result of done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 3000) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < milliseconds) {
        MSG msg;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
    return done();
}

inline void PumpFor(DWORD milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

// A 24-bit bottom-up BMP of one colour.
inline std::string BmpBytes(int width, int height, COLORREF colour) {
    const int stride = (width * 3 + 3) / 4 * 4;
    std::string b(54 + static_cast<size_t>(stride) * height, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            b[at] = static_cast<char>(GetBValue(colour));
            b[at + 1] = static_cast<char>(GetGValue(colour));
            b[at + 2] = static_cast<char>(GetRValue(colour));
        }
    }
    return b;
}

// A 16 x 16 icon file of one opaque colour: the icon directory with its one entry, then the
// entry's 32-bit bitmap (its height doubled for the mask) and the mask, all clear.
inline std::string IcoBytes(COLORREF colour) {
    constexpr int kSide = 16;
    constexpr uint32_t kImageBytes = 40 + kSide * kSide * 4 + kSide * 4;
    std::string b;
    auto put16 = [&](uint16_t v) { b += {static_cast<char>(v), static_cast<char>(v >> 8)}; };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
    };
    put16(0);  // the directory: reserved, type 1 (icon), one entry
    put16(1);
    put16(1);
    b += {static_cast<char>(kSide), static_cast<char>(kSide), 0, 0};  // the entry: size, colours, reserved
    put16(1);                                                         // planes
    put16(32);                                                        // bits per pixel
    put32(kImageBytes);
    put32(22);  // where the image starts
    put32(40);  // its info header
    put32(kSide);
    put32(kSide * 2);
    put16(1);
    put16(32);
    for (int i = 0; i < 6; ++i) put32(0);
    for (int i = 0; i < kSide * kSide; ++i) {
        b += {static_cast<char>(GetBValue(colour)), static_cast<char>(GetGValue(colour)),
              static_cast<char>(GetRValue(colour)), '\xFF'};
    }
    b.append(kSide * 4, '\0');  // the mask: every pixel drawn
    return b;
}

// A calibration whose corners are the picture's top-left (0, 0) and bottom-right (w, h)
// pixels at the given degrees.
inline MapCalibration CornerCalibration(int w, int h, double west, double north, double east, double south) {
    MapCalibration c;
    c.corner1X = 0;
    c.corner1Y = 0;
    c.corner2X = w;
    c.corner2Y = h;
    c.corner1Lon = west + 180;
    c.corner2Lon = east + 180;
    c.corner1Lat = north + 90;
    c.corner2Lat = south + 90;
    c.edges = {west + 180, north + 90, east + 180, south + 90};
    return c;
}

inline LocationRecord Located(const char* id, const char* name, double latitudeDegrees, double longitudeDegrees,
                              uint8_t loggerType = 1) {
    LocationRecord record;
    record.SetId(id);
    record.SetName(name);
    record.SetLoggerType(loggerType);
    record.Put<double>(LocationRecord::kLatitude, latitudeDegrees * 3600);
    record.Put<double>(LocationRecord::kLongitude, longitudeDegrees * 3600);
    record.SetByte(LocationRecord::kShownOnMap, 1);
    return record;
}

// The pick dialog's stand-in: a visible top-level window that counts the map's messages and
// runs a hook on each.
class DialogStandIn : public CWnd {
public:
    DialogStandIn() {
        CreateEx(0, nullptr, "map test", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 640, 480),
                 nullptr, 0);
    }
    ~DialogStandIn() override {
        if (m_hWnd) DestroyWindow();
    }
    int markerOpens = 0;
    int markerMenus = 0;
    int tipQueries = 0;
    std::function<void(UINT)> onMessage;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MAP_MARKEROPEN || message == WM_MAP_MARKERMENU || message == WM_HOVERTIP_QUERY) {
            if (message == WM_MAP_MARKEROPEN) ++markerOpens;
            if (message == WM_MAP_MARKERMENU) ++markerMenus;
            if (message == WM_HOVERTIP_QUERY) ++tipQueries;
            if (onMessage) onMessage(message);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace maptest
