// What the four simple pick variants (locations, zones, functions, lookup tables) share: the
// switches they read from the settings, their one tab with a 32 x 32 image list of two icons,
// its tooltip, and the please-wait box of their remote fetches.
#pragma once

#include <windows.h>

#include <memory>
#include <span>

#include "classlib/cimage_list.h"
#include "classlib/cstring.h"
#include "pick/helpers/updateing_dlg.h"

class CTabCtrl;
class CPickViewDlg;

// The settings the variants construct their dialog with (all 0 without a database of the call).
struct VariantSettings {
    int initialView = 0;       // settings word 48054
    int editing = 0;           // settings byte 34038 not 0
    int advancedDownload = 0;  // settings byte 34039 not 0
    int countSamples = 0;      // settings byte 34041 not 0
    int zonesInUse = 0;
    int groupsInUse = 0;  // settings byte 16318 not 0
};
VariantSettings CurrentVariantSettings();

// A 32 x 32 image list (8-bit colour, mask) of icons of the library's resources, image i for
// icon i. A missing icon leaves its image empty, so the others keep their index. Null when the
// list cannot be made.
std::unique_ptr<CImageList> MakeTabImageList(std::span<const UINT> icons);
// The list of two icons, images 0 and 1.
std::unique_ptr<CImageList> MakeTabImageList(UINT firstIcon, UINT secondIcon);

// The variant's one tab: every tab is deleted and tab 0 is inserted with the text, image 0 and
// parameter 0; with `current` it becomes the current tab and the window takes the caption,
// otherwise the window's caption is emptied.
void ShowSingleTab(CPickViewDlg& dialog, const char* text, bool current, const char* caption);

// The parameter of tab `tab`, or -1 when there is no such tab.
LPARAM TabParamAt(const CTabCtrl& tabs, int tab);

// The tooltip of a tab: the word when the tab exists and its parameter is 0, else empty.
void SingleTabTip(const CTabCtrl& tabs, int tab, int word, CString& out);

// The modeless please-wait box of a variant; a box still shown goes with its holder.
class PleaseWaitBox {
public:
    // Replaces a box already shown by a new one with the text (centred, no owner).
    void Show(const char* text);
    void Hide() { box_.reset(); }
    bool IsShown() const { return box_ != nullptr; }
    // The box's window, or null.
    HWND Window() const { return box_ ? box_->m_hWnd : nullptr; }

private:
    std::unique_ptr<CUpdateingDlg> box_;
};
