#include "host/screenshot.h"

#include <wincodec.h>

#include <vector>

namespace {

// An owning pointer to a COM interface.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    T** out() { return &p_; }

private:
    T* p_ = nullptr;
};

std::wstring Wide(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

bool Failed(HRESULT result, const char* step, std::string& error) {
    if (SUCCEEDED(result)) return false;
    char code[16];
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
    error = std::string(step) + " failed (" + code + ")";
    return true;
}

// The window's pixels as 32-bit BGR rows, top row first.
bool CapturePixels(HWND window, int& width, int& height, std::vector<uint8_t>& pixels, std::string& error) {
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        error = "the window is gone";
        return false;
    }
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

bool WritePng(int width, int height, std::vector<uint8_t>& pixels, const std::string& path, std::string& error) {
    ComPtr<IWICImagingFactory> factory;
    if (Failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.out())),
               "creating the imaging factory", error)) {
        return false;
    }
    ComPtr<IWICBitmap> source;
    const UINT stride = static_cast<UINT>(width) * 4;
    if (Failed(factory->CreateBitmapFromMemory(static_cast<UINT>(width), static_cast<UINT>(height),
                                               GUID_WICPixelFormat32bppBGR, stride, static_cast<UINT>(pixels.size()),
                                               pixels.data(), source.out()),
               "making the bitmap", error)) {
        return false;
    }
    ComPtr<IWICStream> stream;
    if (Failed(factory->CreateStream(stream.out()), "creating the file stream", error)) return false;
    const std::wstring widePath = Wide(path);
    if (Failed(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE), "opening the file", error)) {
        return false;
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (Failed(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out()), "creating the PNG encoder",
               error) ||
        Failed(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "starting the PNG encoder", error)) {
        return false;
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    if (Failed(encoder->CreateNewFrame(frame.out(), nullptr), "adding the frame", error) ||
        Failed(frame->Initialize(nullptr), "starting the frame", error) ||
        Failed(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "sizing the frame", error)) {
        return false;
    }
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (Failed(frame->SetPixelFormat(&format), "choosing the pixel format", error) ||
        Failed(frame->WriteSource(source.get(), nullptr), "writing the pixels", error) ||
        Failed(frame->Commit(), "finishing the frame", error) ||
        Failed(encoder->Commit(), "finishing the file", error)) {
        return false;
    }
    return true;
}

}  // namespace

bool SaveWindowPng(HWND window, const std::string& path, std::string& error) {
    if (!window || !IsWindow(window)) {
        error = "there is no window to capture";
        return false;
    }
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    if (!CapturePixels(window, width, height, pixels, error)) return false;
    return WritePng(width, height, pixels, path, error);
}
