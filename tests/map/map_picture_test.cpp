// CMapPicture: pictures the system's loader reads (a GIF written byte by byte here), measured in
// pixels and drawn upright; empty, missing and unreadable files refused.
#include "map/map_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "classlib/cbitmap.h"
#include "map/memory_dc.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::WriteFileBytes;

// A 2 x 1 GIF: the left pixel red, the right one blue (two-colour table, LZW code size 2).
std::string TwoPixelGif() {
    const int width = 2, height = 1;
    std::string g = "GIF89a";
    g += {static_cast<char>(width), 0, static_cast<char>(height), 0};
    g += {'\x80', 0, 0};                // global table of 2 colours
    g += {'\xFF', 0, 0, 0, 0, '\xFF'};  // red, blue
    g += {',', 0, 0, 0, 0, static_cast<char>(width), 0, static_cast<char>(height), 0, 0};
    g += {2, 2, '\x44', '\x0A', 0};  // clear, 0, 1, end
    g += ';';
    return g;
}

class MapPictureTest : public testkit::TempFolderTest {};

TEST_F(MapPictureTest, AGifLoadsMeasuresAndDrawsUpright) {
    ASSERT_TRUE(WriteFileBytes(PathOf("two.gif"), TwoPixelGif()));
    CMapPicture picture;
    ASSERT_EQ(picture.Load(PathOf("two.gif").c_str()), 1);
    CMemoryDC dc;
    const CSize size = picture.SizeInPixels(&dc);
    EXPECT_EQ(size.cx, 2);
    EXPECT_EQ(size.cy, 1);
    CBitmap bitmap;
    const HDC screen = ::GetDC(nullptr);
    bitmap.CreateCompatibleBitmap(screen, 20, 10);
    ::ReleaseDC(nullptr, screen);
    const HGDIOBJ old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 20, 10, RGB(0, 255, 0));
    ASSERT_EQ(picture.Render(&dc, 0, 0, 20, 10), 1);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(17, 7), RGB(0, 0, 255));
    dc.SelectObject(old);
}

TEST_F(MapPictureTest, EmptyMissingAndUnreadablePicturesAreRefused) {
    ASSERT_TRUE(WriteFileBytes(PathOf("empty.jpg"), ""));
    ASSERT_TRUE(WriteFileBytes(PathOf("text.jpg"), "no picture here"));
    for (const char* name : {"empty.jpg", "text.jpg", "missing.gif"}) {
        CMapPicture picture;
        EXPECT_EQ(picture.Load(PathOf(name).c_str()), 0) << name;
        EXPECT_FALSE(picture.Loaded()) << name;
        CMemoryDC dc;
        EXPECT_EQ(picture.SizeInPixels(&dc).cx, 0) << name;
        EXPECT_EQ(picture.Render(&dc, 0, 0, 10, 10), 0) << name;
    }
}

}  // namespace
