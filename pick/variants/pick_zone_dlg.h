// CPickZoneDlg: the zone pick of DorvaneDLLViewZoneSelect. It lists every zone of the zone
// database, also zones without locations; a zone is kept only when its record can be read, and
// its result is the record's code and name (PickResultTexts 0 and 1).
#pragma once

#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickZoneDlg : public CPickVariantDlg {
public:
    CPickZoneDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickZoneDlg() override;

    CString m_strZoneCode;
    CString m_strZoneName;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;

    CString ResultText(int index) const override;
};

std::unique_ptr<PickCallDialog> MakePickZoneDlg(const PickDialogArgs& args);
