// WriteImageFile: writes pixels as a PNG, BMP or JPEG file through the Windows Imaging
// Component's encoders (the screenshots and the sample site's map pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ImageKind { Png, Bmp, Jpeg };

// `pixels` are 32-bit BGR rows, top row first, width x height of them. False with the reason in
// `error`.
bool WriteImageFile(int width, int height, std::vector<uint8_t>& pixels, const std::string& path, ImageKind kind,
                    std::string& error);
