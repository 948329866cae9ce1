// CPickVariantDlg: what the pick variants add to CPickDlg alike: the caption they were given,
// their one tab with its two 32 x 32 icons, their please-wait box, and the view through which
// the export frame runs them and reads their mode.
#pragma once

#include <memory>

#include "classlib/cimage_list.h"
#include "pick/entry/pick_call_dialog.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/variants/pick_variant_support.h"

class CPickVariantDlg : public CPickDlg, public PickCallDialog {
public:
    ~CPickVariantDlg() override;

    CString m_strCaption;
    std::unique_ptr<CImageList> m_pTabImages;
    PleaseWaitBox m_Status;

    void ShowStatus(const char* text) override { m_Status.Show(text); }
    void HideStatus() override { m_Status.Hide(); }

    CPickViewDlg& Frame() override { return *this; }
    void ClearItemActions() override { m_bItemActions = 0; }
    int32_t FinalViewMode() const override { return m_nMode; }

protected:
    // A dialog in `mode` with the switches of the settings.
    CPickVariantDlg(int32_t mode, const VariantSettings& settings, const char* caption, CImageList* imageList,
                    COfficeTable* officeTable, const char* folder);

    // The variant's one tab, with the icons firstIcon and secondIcon, the text, and current when
    // the dialog shows the tab's own mode.
    void BuildSingleTab(UINT firstIcon, UINT secondIcon, const char* text, bool current);
};
