/*
 * Shared construction and tab building for the pick variants. The constructor passes the mode and
 * the settings' switches on to CPickDlg and keeps the caption. BuildSingleTab gives the tab
 * control a fresh two-icon list before filling its one tab.
 */
#include "pick/variants/pick_variant_dlg.h"

CPickVariantDlg::CPickVariantDlg(int32_t mode, const VariantSettings& settings, const char* caption,
                                 CImageList* imageList, COfficeTable* officeTable, const char* folder)
    : CPickDlg(mode, settings.initialView, imageList, officeTable, settings.editing, folder, settings.zonesInUse,
               settings.advancedDownload, settings.countSamples),
      m_strCaption(caption) {}

CPickVariantDlg::~CPickVariantDlg() = default;

void CPickVariantDlg::BuildSingleTab(UINT firstIcon, UINT secondIcon, const char* text, bool current) {
    m_pTabImages = MakeTabImageList(firstIcon, secondIcon);
    m_Tabs.SetImageList(m_pTabImages.get());
    ShowSingleTab(*this, text, current, m_strCaption);
}
