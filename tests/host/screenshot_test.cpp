// The screenshot: a window of a known colour is saved as a PNG file that WIC's own decoder
// reads back with the window's size and colour.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "host/screenshot.h"
#include "testing/temp_folder.h"

namespace {

constexpr COLORREF kFill = RGB(200, 40, 90);

LRESULT CALLBACK FillProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(kFill);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WNDCLASSA wc{};
        wc.lpfnWndProc = FillProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ScreenshotTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "shot", WS_POPUP | WS_VISIBLE, 50, 60, 160, 90,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        UpdateWindow(window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    void TearDown() override {
        if (window) DestroyWindow(window);
        CoUninitialize();
    }

    // Decodes the PNG with WIC: its size and its pixels as 32-bit BGRA rows.
    static bool Decode(const std::string& path, UINT& width, UINT& height, std::vector<uint8_t>& pixels) {
        IWICImagingFactory* factory = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(&factory)))) {
            return false;
        }
        std::wstring wide(path.begin(), path.end());
        IWICBitmapDecoder* decoder = nullptr;
        IWICBitmapFrameDecode* frame = nullptr;
        IWICFormatConverter* converter = nullptr;
        GUID format{};
        bool ok = SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                               WICDecodeMetadataCacheOnDemand, &decoder)) &&
                  SUCCEEDED(decoder->GetContainerFormat(&format)) && format == GUID_ContainerFormatPng &&
                  SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)) &&
                  SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
                  SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                                  0.0, WICBitmapPaletteTypeCustom));
        if (ok) {
            pixels.assign(static_cast<size_t>(width) * height * 4, 0);
            ok = SUCCEEDED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()));
        }
        if (converter) converter->Release();
        if (frame) frame->Release();
        if (decoder) decoder->Release();
        factory->Release();
        return ok;
    }

    HWND window = nullptr;
    testkit::TempFolder folder;
};

TEST_F(Screenshot, SavesThePixelsOfTheWindowAsPng) {
    const std::string path = folder.File("shot.png");
    std::string error;
    ASSERT_TRUE(SaveWindowPng(window, path, error)) << error;
    const std::string bytes = testkit::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    UINT width = 0;
    UINT height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Decode(path, width, height, pixels));
    EXPECT_EQ(width, 160u);
    EXPECT_EQ(height, 90u);
    const size_t middle = (static_cast<size_t>(height / 2) * width + width / 2) * 4;
    EXPECT_EQ(pixels[middle + 0], GetBValue(kFill));
    EXPECT_EQ(pixels[middle + 1], GetGValue(kFill));
    EXPECT_EQ(pixels[middle + 2], GetRValue(kFill));
}

// A dialog with its popup menu: one picture of the rectangle that holds both windows.
TEST_F(Screenshot, SavesSeveralWindowsInTheRectangleThatHoldsThemAll) {
    // The second window lies right of and below the first (50, 60, 160 x 90), overlapping it.
    const HWND second = CreateWindowExA(WS_EX_TOPMOST, "ScreenshotTestWindow", "menu", WS_POPUP | WS_VISIBLE, 150, 120,
                                        100, 80, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(second, nullptr);
    const std::string path = folder.File("both.png");
    std::string error;
    const bool saved = SaveWindowsPng({window, second}, path, error);
    DestroyWindow(second);
    ASSERT_TRUE(saved) << error;
    UINT width = 0;
    UINT height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Decode(path, width, height, pixels));
    EXPECT_EQ(width, 200u);   // 50 to 250
    EXPECT_EQ(height, 140u);  // 60 to 200
    // Inside each window its colour; the corner that neither covers is not theirs to check.
    for (const auto& [x, y] : {std::pair{10u, 10u}, std::pair{190u, 130u}}) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        EXPECT_EQ(pixels[at + 0], GetBValue(kFill)) << x << "," << y;
        EXPECT_EQ(pixels[at + 2], GetRValue(kFill)) << x << "," << y;
    }

    EXPECT_FALSE(SaveWindowsPng({}, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
    EXPECT_FALSE(SaveWindowsPng({window, nullptr}, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
}

TEST_F(Screenshot, ReportsWhatCannotBeSaved) {
    std::string error;
    EXPECT_FALSE(SaveWindowPng(nullptr, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
    EXPECT_FALSE(SaveWindowPng(window, folder.File("no\\such\\folder\\shot.png"), error));
    EXPECT_NE(error.find("opening the file"), std::string::npos) << error;
}

}  // namespace
