// CPickLocationDlg: the location pick of DorvaneDLLViewLocationSelect and
// DorvaneDLLFunctionSetLocationSelect, and the map's nested pick of a location to place. Zones
// then locations when zones are in use, else locations alone; its result is the zone code and
// name and the location number and name (PickResultTexts 0-3).
#pragma once

#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickLocationDlg : public CPickVariantDlg {
public:
    CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickLocationDlg() override;

    CString m_strZoneCode;
    CString m_strLocationNumber;
    CString m_strZoneName;
    CString m_strLocationName;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;

    CString ResultText(int index) const override;

private:
    CPickLocationDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                     const VariantSettings& settings);
};

std::unique_ptr<PickCallDialog> MakePickLocationDlg(const PickDialogArgs& args);
