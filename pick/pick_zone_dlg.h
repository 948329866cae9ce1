// CPickZoneDlg: the zone pick of DorvaneDLLViewZoneSelect. It lists every zone of the zone
// database, also zones without locations; a zone is kept only when its record can be read, and
// its result is the record's code and name (PickResultTexts 0 and 1).
#pragma once

#include <memory>

#include "classlib/cimage_list.h"
#include "pick/pick_call_dialog.h"
#include "pick/pick_dlg.h"
#include "pick/pick_variant_support.h"

class CPickZoneDlg : public CPickDlg, public PickCallDialog {
public:
    CPickZoneDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickZoneDlg() override;

    CString m_strZoneCode;
    CString m_strZoneName;
    CString m_strCaption;
    PleaseWaitBox m_Status;
    std::unique_ptr<CImageList> m_pTabImages;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                    const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) override;
    void ShowStatus(const char* text) override { m_Status.Show(text); }
    void HideStatus() override { m_Status.Hide(); }

    CPickViewDlg& Frame() override { return *this; }
    void ClearItemActions() override { m_bItemActions = 0; }
    int32_t FinalViewMode() const override { return m_nMode; }
    CString ResultText(int index) const override;

private:
    CPickZoneDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                 const VariantSettings& settings);
};

std::unique_ptr<PickCallDialog> MakePickZoneDlg(const PickDialogArgs& args);
