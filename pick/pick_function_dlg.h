// CPickFunctionDlg: the function pick of DorvaneDLLViewFunctionSelect and
// DorvaneDLLFunctionSetFunctionSelect. Function groups then functions when groups are in use,
// else functions alone; its result is the function ID and name (PickResultTexts 2 and 3).
#pragma once

#include <memory>

#include "classlib/cimage_list.h"
#include "pick/pick_call_dialog.h"
#include "pick/pick_dlg.h"
#include "pick/pick_variant_support.h"

// It is both the pick dialog and the call interface. The PickCallDialog overrides below answer
// from the dialog's own state, and Frame hands back the object itself as its CPickViewDlg.
class CPickFunctionDlg : public CPickDlg, public PickCallDialog {
public:
    CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickFunctionDlg() override;

    CString m_strGroupCode;
    CString m_strGroupName;
    CString m_strFunctionId;
    CString m_strFunctionName;
    CString m_strCaption;
    // The please-wait box that ShowStatus and HideStatus drive. The shared CPickDlg code calls
    // them around its database reads and remote fetches, so their texts appear in this box.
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
    // Also takes the VariantSettings; being private, only the class's own code can call it.
    CPickFunctionDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                     const VariantSettings& settings);
};

// Returns the new dialog behind its PickCallDialog interface, owned by the caller through the
// unique_ptr.
std::unique_ptr<PickCallDialog> MakePickFunctionDlg(const PickDialogArgs& args);
