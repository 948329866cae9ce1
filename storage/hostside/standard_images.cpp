#include "storage/hostside/standard_images.h"

#include <array>
#include <cstdint>

#include "classlib/cwin_app.h"

namespace {

constexpr int kIconSize = 16;

// Icon ids in image-index order.
constexpr std::array<uint16_t, kStandardImageCount> MakeTable() {
    std::array<uint16_t, kStandardImageCount> ids{};
    int i = 0;
    auto put = [&](std::initializer_list<int> list) {
        for (int id : list) ids[i++] = static_cast<uint16_t>(id);
    };
    auto run = [&](int first, int last) {
        for (int id = first; id <= last; ++id) ids[i++] = static_cast<uint16_t>(id);
    };
    auto placeholders = [&](int count) {
        for (int k = 0; k < count; ++k) ids[i++] = kPlaceholderIconId;
    };
    put({139, 141, 140, 143, 142});                           // 0-4
    run(144, 161);                                            // 5-22
    put({163, 164, 162, 165, 166, 167, 252, 169, 170});       // 23-31
    put({176, 177, 146, 171, 172, 175, 173, 174});            // 32-39
    run(179, 184);                                            // 40-45
    put({186, 185, 187, 188});                                // 46-49
    put({242, 245, 195, 198, 199, 200});                      // 50-55
    put({132, 133, 201, 136, 137, 189});                      // 56-61
    put({202, 204, 205, 208, 209});                           // 62-66
    put({225, 224, 227, 226, 230, 231, 229, 240});            // 67-74
    put({235, 237, 236, 239, 238});                           // 75-79
    put({250, 254, 255, 253, 256});                           // 80-84
    placeholders(16);                                         // 85-100
    put({3055, 3056, 3054, kPlaceholderIconId, 3057, 3058});  // 101-106
    put({257, 258, 259, 260, 3059, 3060});                    // 107-112
    put({3021, 3020, 3022, 3037});                            // 113-116
    placeholders(17);                                         // 117-133
    put({3047, 3048, 259, 260});                              // 134-137
    placeholders(6);                                          // 138-143
    put({3049, 3050, 3052, 3051});                            // 144-147
    placeholders(5);                                          // 148-152
    put({156, 188});                                          // 153-154
    return ids;
}

constexpr std::array<uint16_t, kStandardImageCount> kIconIds = MakeTable();
static_assert(kIconIds[kStandardImageCount - 1] == 188, "every index has its id");

// A fully transparent icon, for the slot of an icon that cannot be loaded at all.
HICON BlankIcon() {
    uint8_t andMask[kIconSize * kIconSize / 8];
    uint8_t xorMask[kIconSize * kIconSize / 8] = {};
    for (uint8_t& b : andMask) b = 0xFF;
    return CreateIcon(GetModuleInstance(), kIconSize, kIconSize, 1, 1, andMask, xorMask);
}

}  // namespace

int StandardIconId(int index) {
    if (index < 0 || index >= kStandardImageCount) return kPlaceholderIconId;
    return kIconIds[static_cast<size_t>(index)];
}

HICON LoadStandardIcon(int iconId) {
    return static_cast<HICON>(
        LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR));
}

bool FillStandardImageList(CImageList& list) { return FillStandardImageList(list, LoadStandardIcon); }

bool FillStandardImageList(CImageList& list, const IconLoader& load) {
    if (!list.Create(kIconSize, kIconSize, ILC_COLOR8 | ILC_MASK, kStandardImageCount, 0)) {
        return false;
    }
    for (int index = 0; index < kStandardImageCount; ++index) {
        HICON icon = load(StandardIconId(index));
        if (!icon) icon = load(kPlaceholderIconId);
        if (!icon) icon = BlankIcon();
        if (list.Add(icon) != index) {
            // Keep the index in place whatever happened to the icon.
            list.SetImageCount(static_cast<UINT>(index + 1));
        }
        if (icon) DestroyIcon(icon);
    }
    return true;
}

std::unique_ptr<CImageList> CreateStandardImageList() {
    auto list = std::make_unique<CImageList>();
    if (!FillStandardImageList(*list)) return nullptr;
    return list;
}
