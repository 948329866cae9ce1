// The standard image list, built from the icons of resources/dorvane.rc, which this test
// program carries as its own resources (tests/CMakeLists.txt).
#include "storage/hostside/standard_images.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "storage/loggerdata/logger_types.h"

namespace {

// The pixels of one image of a list, drawn over a fixed background.
std::vector<uint32_t> Pixels(HIMAGELIST list, int index) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    std::vector<uint32_t> pixels(256, 0);
    if (bits) {
        std::fill_n(static_cast<uint32_t*>(bits), 256, 0x00ABCDEF);
        ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
        GdiFlush();
        std::copy_n(static_cast<const uint32_t*>(bits), 256, pixels.begin());
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// The pixels of a resource icon put through a list made like the standard one.
std::vector<uint32_t> IconPixels(int iconId) {
    CImageList single;
    EXPECT_TRUE(single.Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0));
    HICON icon = LoadStandardIcon(iconId);
    EXPECT_NE(icon, nullptr) << "icon " << iconId;
    EXPECT_EQ(single.Add(icon), 0);
    DestroyIcon(icon);
    return Pixels(single, 0);
}

TEST(StandardIconId, Table) {
    struct Case {
        int index;
        int id;
    };
    const Case cases[] = {
        {0, 139},   {1, 141},    {2, 140},    {3, 143},    {4, 142},    {5, 144},   {22, 161},   {23, 163},
        {25, 162},  {29, 252},   {34, 146},   {37, 175},   {40, 179},   {45, 184},  {46, 186},   {49, 188},
        {50, 242},  {56, 132},   {61, 189},   {66, 209},   {67, 225},   {74, 240},  {79, 238},   {84, 256},
        {85, 139},  {90, 139},   {100, 139},  {101, 3055}, {103, 3054}, {104, 139}, {105, 3057}, {107, 257},
        {110, 260}, {112, 3060}, {113, 3021}, {116, 3037}, {117, 139},  {133, 139}, {134, 3047}, {137, 260},
        {138, 139}, {143, 139},  {144, 3049}, {147, 3051}, {148, 139},  {152, 139}, {153, 156},  {154, 188},
        {-1, 139},  {155, 139},  {200, 139},
    };
    for (const Case& c : cases) EXPECT_EQ(StandardIconId(c.index), c.id) << c.index;
}

TEST(StandardIconId, EveryIconResourceExists) {
    std::set<int> ids;
    for (int i = 0; i < kStandardImageCount; ++i) ids.insert(StandardIconId(i));
    for (int id : ids) {
        HICON icon = LoadStandardIcon(id);
        EXPECT_NE(icon, nullptr) << "icon " << id;
        if (icon) DestroyIcon(icon);
    }
}

TEST(StandardImageList, HoldsTheIconsInIndexOrder) {
    std::unique_ptr<CImageList> list = CreateStandardImageList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetImageCount(), 155);
    int cx = 0, cy = 0;
    ASSERT_TRUE(list->GetIconSize(&cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    for (int index : {0, 1, 2, 29, 90, 101, 136, 153, 154}) {
        EXPECT_EQ(Pixels(*list, index), IconPixels(StandardIconId(index))) << index;
    }
    EXPECT_NE(Pixels(*list, 1), Pixels(*list, 2)) << "distinct icons must look distinct";
}

// What the pick tree shows must be told apart by its picture: the root, the mode node, zones,
// function groups, functions, lookup tables, each kind of data set and its damaged form, and each
// logger-type family in both its forms. Indexes that share an icon resource share a picture.
TEST(StandardImageList, EveryPictureInUseIsDistinct) {
    std::unique_ptr<CImageList> list = CreateStandardImageList();
    ASSERT_NE(list, nullptr);
    std::map<int, int> indexOfIcon;  // icon resource id -> an image index that shows it
    for (int index : {75, 58, 18, 28, 22, 24, 19, 20, 21, 113, 114, 115}) indexOfIcon[StandardIconId(index)] = index;
    for (const LoggerTypeRow& row : LoggerTypeTable()) {
        for (int iconSet : {0, 1}) {
            const int index = LoggerTypeIcon(row.code, iconSet);
            indexOfIcon[StandardIconId(index)] = index;
        }
    }
    ASSERT_GE(indexOfIcon.size(), 12u + 50u);
    std::map<std::vector<uint32_t>, int> iconOfPicture;
    for (const auto& [icon, index] : indexOfIcon) {
        const auto [seen, added] = iconOfPicture.emplace(Pixels(*list, index), icon);
        EXPECT_TRUE(added) << "icons " << seen->second << " and " << icon << " look the same";
    }
}

TEST(StandardImageList, EachCallGivesAListOfItsOwn) {
    std::unique_ptr<CImageList> first = CreateStandardImageList();
    std::unique_ptr<CImageList> second = CreateStandardImageList();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->GetSafeHandle(), second->GetSafeHandle());
    const std::vector<uint32_t> icon = Pixels(*second, 90);
    // Changing or destroying one list leaves the others as they were.
    first->SetImageCount(3);
    EXPECT_EQ(first->GetImageCount(), 3);
    first.reset();
    EXPECT_EQ(second->GetImageCount(), 155);
    EXPECT_EQ(Pixels(*second, 90), icon);
    std::unique_ptr<CImageList> third = CreateStandardImageList();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetImageCount(), 155);
    for (int index : {0, 75, 154}) EXPECT_EQ(Pixels(*third, index), IconPixels(StandardIconId(index))) << index;
}

TEST(StandardImageList, AnIconThatFailsToLoadKeepsItsSlot) {
    CImageList list;
    std::vector<int> asked;
    ASSERT_TRUE(FillStandardImageList(list, [&](int id) -> HICON {
        asked.push_back(id);
        return id == 141 ? nullptr : LoadStandardIcon(id);
    }));
    EXPECT_EQ(list.GetImageCount(), 155);
    EXPECT_EQ(Pixels(list, 1), IconPixels(139)) << "the placeholder takes the slot";
    EXPECT_EQ(Pixels(list, 2), IconPixels(140)) << "later indexes do not shift";
    EXPECT_EQ(Pixels(list, 154), IconPixels(188));
    EXPECT_EQ(asked.at(1), 141);
    EXPECT_EQ(asked.at(2), 139);

    CImageList none;
    ASSERT_TRUE(FillStandardImageList(none, [](int) -> HICON { return nullptr; }));
    EXPECT_EQ(none.GetImageCount(), 155);
}

}  // namespace
