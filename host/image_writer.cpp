/*
 * Encodes a 32-bit BGR pixel buffer into a PNG, BMP or JPEG file through the Windows Imaging
 * Component: a factory wraps the buffer as a bitmap, opens a stream on the file, and drives an
 * encoder and its one frame. Each step stops at the first failing HRESULT and puts the step's name
 * in the error. COM must be initialised on the calling thread before the call.
 */
#include "host/image_writer.h"

#include <windows.h>

#include <wincodec.h>

#include "classlib/com_ptr.h"

namespace {

std::wstring Wide(const std::string& text) {
    // The first call returns the length including the terminating null; on failure the string
    // becomes empty.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? static_cast<size_t>(length) : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

bool Failed(HRESULT result, const char* step, std::string& error) {
    if (SUCCEEDED(result)) return false;
    char code[16];
    // Ten characters, prefix included, plus the null fit in the 16-byte buffer.
    wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
    error = std::string(step) + " failed (" + code + ")";
    return true;
}

}  // namespace

bool WriteImageFile(int width, int height, std::vector<uint8_t>& pixels, const std::string& path, ImageKind kind,
                    std::string& error) {
    // Any kind other than Png or Bmp gets the JPEG container.
    const GUID container = kind == ImageKind::Png   ? GUID_ContainerFormatPng
                           : kind == ImageKind::Bmp ? GUID_ContainerFormatBmp
                                                    : GUID_ContainerFormatJpeg;
    ComPtr<IWICImagingFactory> factory;
    if (Failed(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.OutVoid()),
               "creating the imaging factory", error)) {
        return false;
    }
    ComPtr<IWICBitmap> source;
    // Rows are packed four bytes per pixel, so a width of 800 gives a 3200-byte stride.
    const UINT stride = static_cast<UINT>(width) * 4;
    if (Failed(factory->CreateBitmapFromMemory(static_cast<UINT>(width), static_cast<UINT>(height),
                                               GUID_WICPixelFormat32bppBGR, stride, static_cast<UINT>(pixels.size()),
                                               pixels.data(), source.Out()),
               "making the bitmap", error)) {
        return false;
    }
    ComPtr<IWICStream> stream;
    if (Failed(factory->CreateStream(stream.Out()), "creating the file stream", error)) return false;
    const std::wstring widePath = Wide(path);
    if (Failed(stream->InitializeFromFilename(widePath.c_str(), GENERIC_WRITE), "opening the file", error)) {
        return false;
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (Failed(factory->CreateEncoder(container, nullptr, encoder.Out()), "creating the encoder", error) ||
        Failed(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache), "starting the encoder", error)) {
        return false;
    }
    ComPtr<IWICBitmapFrameEncode> frame;
    if (Failed(encoder->CreateNewFrame(frame.Out(), nullptr), "adding the frame", error) ||
        Failed(frame->Initialize(nullptr), "starting the frame", error) ||
        Failed(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)), "sizing the frame", error)) {
        return false;
    }
    // The requested format is in-out: the frame may replace it with the nearest one the encoder
    // supports, and WriteSource converts the 32-bit source to it.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (Failed(frame->SetPixelFormat(&format), "choosing the pixel format", error) ||
        Failed(frame->WriteSource(source.Get(), nullptr), "writing the pixels", error) ||
        Failed(frame->Commit(), "finishing the frame", error) ||
        Failed(encoder->Commit(), "finishing the file", error)) {
        return false;
    }
    return true;
}
