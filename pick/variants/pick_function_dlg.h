// CPickFunctionDlg: the function pick of DorvaneDLLViewFunctionSelect and
// DorvaneDLLFunctionSetFunctionSelect. Function groups then functions when groups are in use,
// else functions alone; its result is the function ID and name (PickResultTexts 2 and 3).
#pragma once

#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickFunctionDlg : public CPickVariantDlg {
public:
    CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickFunctionDlg() override;

    CString m_strGroupCode;
    CString m_strGroupName;
    CString m_strFunctionId;
    CString m_strFunctionName;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;

    CString ResultText(int index) const override;

private:
    CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                     const VariantSettings& settings);
};

std::unique_ptr<PickCallDialog> MakePickFunctionDlg(const PickDialogArgs& args);
