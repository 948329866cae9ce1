// CPickLookupTableDlg: the lookup-table pick of DorvaneDLLFunctionSetLookupSelect; its result
// is the table's ID and name (PickResultTexts 0 and 1).
#pragma once

#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickLookupTableDlg : public CPickVariantDlg {
public:
    CPickLookupTableDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickLookupTableDlg() override;

    // Set from code1 by StoreResult in lookup-table mode; it is empty until then and is returned
    // as result 0.
    CString m_strTableId;
    // Set from name1 together with the ID; it is returned as result 1.
    CString m_strTableName;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    // Only code1 and name1 are used and every other argument is ignored, final included, so the
    // values are stored whether or not the pick is final.
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;

    CString ResultText(int index) const override;
};

// Returns the dialog through its PickCallDialog base, owned by the caller.
std::unique_ptr<PickCallDialog> MakePickLookupTableDlg(const PickDialogArgs& args);
