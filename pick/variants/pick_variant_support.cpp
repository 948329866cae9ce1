/*
 * Helpers the pick variants use while building their dialogs. CurrentVariantSettings reads the
 * switches from the current database, and MakeTabImageList loads the tab icons into a 32 x 32
 * list. ShowSingleTab resets the tab control to one tab with parameter 0, which TabParamAt and
 * SingleTabTip read back for the tooltip.
 */
#include "pick/variants/pick_variant_support.h"

#include <cstdint>

#include "classlib/ctab_ctrl.h"
#include "classlib/cwin_app.h"
#include "pick/dialog/pick_view_dlg.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"

namespace {

constexpr int kTabIconSize = 32;

// A fully transparent icon, for the slot of a tab icon that cannot be loaded.
HICON BlankTabIcon() {
    // One bit per pixel makes 32 x 32 / 8 = 128 bytes a mask. An AND mask of all ones over an XOR
    // mask of all zeros lets every pixel show the background.
    uint8_t andMask[kTabIconSize * kTabIconSize / 8];
    uint8_t xorMask[kTabIconSize * kTabIconSize / 8] = {};
    for (uint8_t& bits : andMask) bits = 0xFF;
    return ::CreateIcon(GetModuleInstance(), kTabIconSize, kTabIconSize, 1, 1, andMask, xorMask);
}

}  // namespace

VariantSettings CurrentVariantSettings() {
    VariantSettings settings;
    const HostDatabase* database = CurrentDatabase();
    if (!database) return settings;
    const HostSettings& block = database->Settings();
    settings.initialView = block.InitialView();
    settings.editing = block.EditingAllowed() != 0;
    settings.advancedDownload = block.AdvancedDownload() != 0;
    settings.countSamples = block.CountSamplesFromData() != 0;
    settings.zonesInUse = database->ZonesInUse();
    settings.groupsInUse = block.FunctionGroupsInUse() != 0;
    return settings;
}

std::unique_ptr<CImageList> MakeTabImageList(std::span<const UINT> icons) {
    auto list = std::make_unique<CImageList>();
    if (!list->Create(kTabIconSize, kTabIconSize, ILC_COLOR8 | ILC_MASK, static_cast<int>(icons.size()), 0)) {
        return nullptr;
    }
    // An icon that cannot be loaded leaves a transparent image, so the others keep their index.
    for (const UINT iconId : icons) {
        HICON icon = static_cast<HICON>(::LoadImageA(GetResourceHandle(), MAKEINTRESOURCEA(iconId), IMAGE_ICON,
                                                     kTabIconSize, kTabIconSize, LR_DEFAULTCOLOR));
        if (!icon) icon = BlankTabIcon();
        list->Add(icon);
        // The image list keeps its own copy of the image, so the handle is destroyed right after
        // Add. The null check also covers a blank icon that could not be made.
        if (icon) ::DestroyIcon(icon);
    }
    return list;
}

std::unique_ptr<CImageList> MakeTabImageList(UINT firstIcon, UINT secondIcon) {
    const UINT icons[] = {firstIcon, secondIcon};
    return MakeTabImageList(icons);
}

void ShowSingleTab(CPickViewDlg& dialog, const char* text, bool current, const char* caption) {
    dialog.m_Tabs.DeleteAllItems();
    dialog.m_Tabs.InsertItem(TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM, 0, text, 0, 0);
    if (current) {
        dialog.m_Tabs.SetCurSel(0);
        dialog.SetWindowText(caption ? caption : "");
    } else {
        dialog.SetWindowText("");
    }
}

LPARAM TabParamAt(const CTabCtrl& tabs, int tab) {
    // A negative index gives -1 without asking the control, and so does a tab that GetItem cannot
    // read.
    if (tab < 0) return -1;
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    return tabs.GetItem(tab, &item) ? item.lParam : -1;
}

void SingleTabTip(const CTabCtrl& tabs, int tab, int word, CString& out) {
    out.Empty();
    // Only the tab that ShowSingleTab inserts carries parameter 0, so a missing tab, which gives
    // -1, gets no tooltip.
    if (TabParamAt(tabs, tab) == 0) out = GetWord(word);
}

void PleaseWaitBox::Show(const char* text) {
    // The old box is destroyed before the new one is made, so two boxes are never shown together.
    Hide();
    box_ = std::make_unique<CUpdateingDlg>(text, nullptr);
}
