// CPickLocationDlg: the location pick of DorvaneDLLViewLocationSelect and
// DorvaneDLLFunctionSetLocationSelect, and the map's nested pick of a location to place. Zones
// then locations when zones are in use, else locations alone; its result is the zone code and
// name and the location number and name (PickResultTexts 0-3).
#pragma once

#include <memory>

#include "classlib/cimage_list.h"
#include "pick/pick_call_dialog.h"
#include "pick/pick_dlg.h"
#include "pick/pick_variant_support.h"

class CPickLocationDlg : public CPickDlg, public PickCallDialog {
public:
    CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickLocationDlg() override;

    CString m_strZoneCode;
    CString m_strLocationNumber;
    CString m_strZoneName;
    CString m_strLocationName;
    CString m_strCaption;
    std::unique_ptr<CImageList> m_pTabImages;
    PleaseWaitBox m_Status;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                    const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) override;
    void ShowStatus(const char* text) override { m_Status.Show(text); }
    void HideStatus() override { m_Status.Hide(); }

    // --- the export's view ---
    CPickViewDlg& Frame() override { return *this; }
    void ClearItemActions() override { m_bItemActions = 0; }
    int32_t FinalViewMode() const override { return m_nMode; }
    CString ResultText(int index) const override;

private:
    CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                     const VariantSettings& settings);
};

std::unique_ptr<PickCallDialog> MakePickLocationDlg(const PickDialogArgs& args);
