// CPickLookupTableDlg: the lookup-table pick of DorvaneDLLFunctionSetLookupSelect; its result
// is the table's ID and name (PickResultTexts 0 and 1).
#pragma once

#include <memory>

#include "classlib/cimage_list.h"
#include "pick/pick_call_dialog.h"
#include "pick/pick_dlg.h"
#include "pick/pick_variant_support.h"

// Picks a lookup table. Like the other pick dialogs it joins CPickDlg with PickCallDialog, and the
// PickCallDialog members read the dialog's m_nMode and m_bItemActions directly.
class CPickLookupTableDlg : public CPickDlg, public PickCallDialog {
public:
    CPickLookupTableDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder);
    ~CPickLookupTableDlg() override;

    CString m_strTableId;
    CString m_strTableName;
    CString m_strCaption;
    PleaseWaitBox m_Status;
    std::unique_ptr<CImageList> m_pTabImages;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                    const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) override;
    // Routes the status texts that the shared CPickDlg code shows, such as its synchronising
    // message, into m_Status.
    void ShowStatus(const char* text) override { m_Status.Show(text); }
    void HideStatus() override { m_Status.Hide(); }

    CPickViewDlg& Frame() override { return *this; }
    // Sets the dialog's m_bItemActions to 0; nothing else is reset.
    void ClearItemActions() override { m_bItemActions = 0; }
    int32_t FinalViewMode() const override { return m_nMode; }
    CString ResultText(int index) const override;

private:
    CPickLookupTableDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                        const VariantSettings& settings);
};

// Gives the new dialog as a PickCallDialog in a unique_ptr that the caller owns.
std::unique_ptr<PickCallDialog> MakePickLookupTableDlg(const PickDialogArgs& args);
