// The screenshot: a window of a known colour is saved as a PNG file that WIC's own decoder
// reads back with the window's size and colour, with the popups it owns and without other
// windows that cover it.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <string>
#include <vector>

#include "host/screenshot.h"
#include "testing/temp_folder.h"

namespace {

constexpr COLORREF kFill = RGB(200, 40, 90);
constexpr COLORREF kCoverFill = RGB(20, 160, 60);

template <COLORREF fill>
LRESULT CALLBACK FillProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(fill);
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
        wc.lpfnWndProc = FillProc<kFill>;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ScreenshotTestWindow";
        RegisterClassA(&wc);
        wc.lpfnWndProc = FillProc<kCoverFill>;
        wc.lpszClassName = "ScreenshotTestCover";
        RegisterClassA(&wc);
        window = CreateWindowExA(WS_EX_TOPMOST, "ScreenshotTestWindow", "shot", WS_POPUP | WS_VISIBLE, 50, 60, 160, 90,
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

    struct Picture {
        UINT width = 0;
        UINT height = 0;
        std::vector<uint8_t> pixels;  // 32-bit BGRA rows

        COLORREF At(UINT x, UINT y) const {
            const size_t at = (static_cast<size_t>(y) * width + x) * 4;
            return RGB(pixels[at + 2], pixels[at + 1], pixels[at]);
        }
    };
    // Saves the windows' picture as a PNG file, destroys `shown` (the window made for the shot)
    // and decodes the file.
    void Shoot(const std::vector<HWND>& windows, HWND shown, const std::string& name, Picture& picture) {
        std::string error;
        const bool saved = SaveWindowsPng(windows, folder.File(name), error);
        DestroyWindow(shown);
        ASSERT_TRUE(saved) << error;
        ASSERT_TRUE(Decode(folder.File(name), picture.width, picture.height, picture.pixels));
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
    Picture picture;
    ASSERT_NO_FATAL_FAILURE(Shoot({window, second}, second, "both.png", picture));
    EXPECT_EQ(picture.width, 200u);   // 50 to 250
    EXPECT_EQ(picture.height, 140u);  // 60 to 200
    // Inside each window its colour; the corner that neither covers is not theirs to check.
    for (const auto& [x, y] : {std::pair{10u, 10u}, std::pair{190u, 130u}}) {
        EXPECT_EQ(picture.At(x, y), kFill) << x << "," << y;
    }

    std::string error;
    EXPECT_FALSE(SaveWindowsPng({}, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
    EXPECT_FALSE(SaveWindowsPng({window, nullptr}, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
}

TEST_F(Screenshot, APopupOfTheWindowIsInThePictureAWindowOfAnotherOwnerIsNot) {
    // A popup over the middle of the window (screen 90,90 to 170,130: picture 40,30 to 120,70),
    // owned by the window or by nobody.
    struct Case {
        bool owned;
        COLORREF middle;
    };
    for (const Case& c : {Case{true, kCoverFill}, Case{false, kFill}}) {
        SCOPED_TRACE(c.owned ? "owned" : "not owned");
        HWND cover = CreateWindowExA(WS_EX_TOPMOST, "ScreenshotTestCover", "", WS_POPUP | WS_VISIBLE, 90, 90, 80, 40,
                                     c.owned ? window : nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(cover, nullptr);
        UpdateWindow(cover);
        Picture picture;
        ASSERT_NO_FATAL_FAILURE(Shoot({window}, cover, "covered.png", picture));
        ASSERT_EQ(picture.width, 160u);
        EXPECT_EQ(picture.At(80, 45), c.middle);
        EXPECT_EQ(picture.At(20, 45), kFill);  // beside the popup
    }
}

TEST_F(Screenshot, ReportsWhatCannotBeSaved) {
    std::string error;
    EXPECT_FALSE(SaveWindowPng(nullptr, folder.File("none.png"), error));
    EXPECT_EQ(error, "there is no window to capture");
    EXPECT_FALSE(SaveWindowPng(window, folder.File("no\\such\\folder\\shot.png"), error));
    EXPECT_NE(error.find("opening the file"), std::string::npos) << error;
}

}  // namespace
