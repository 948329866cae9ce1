#include "storage/hostside/standard_images.h"

#include <cstdint>
#include <iterator>

#include <commctrl.h>

#include "classlib/cwin_app.h"

namespace {

constexpr int kIconSize = 16;

// Icon ids in image-index order: the table of resources/make_images.py, which draws the icons.
constexpr uint16_t kIconIds[] = {
#include "resources/standard_icon_ids.inc"
};
static_assert(std::size(kIconIds) == kStandardImageCount, "every index has its icon id");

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
    // The icons are loaded once per resource module; every list after that is a copy of the
    // first. Loading 155 icons costs tens of milliseconds where icons are objects of a window
    // server (as under Wine), and every dialog export that is given no image list makes one.
    struct Master {
        HINSTANCE module = nullptr;
        CImageList list;
    };
    static Master master;
    const HINSTANCE module = GetResourceHandle();
    if (!master.list.GetSafeHandle() || master.module != module) {
        master.list.DeleteImageList();
        if (!FillStandardImageList(master.list)) return nullptr;
        master.module = module;
    }
    auto list = std::make_unique<CImageList>();
    const HIMAGELIST copy = ImageList_Duplicate(master.list.GetSafeHandle());
    if (!copy) return nullptr;
    list->Attach(copy);
    return list;
}
