// CPickConfigurationDlg: the dialog of DorvaneDLLConfiguration, the host's place for managing
// records. It picks nothing for the host: four tabs (locations, functions, lookup tables, data)
// switch the tree between the kinds of records, and accepting an item opens its edit action
// while the dialog stays open. Its map may be edited, and it offers deleting data files. The
// export takes the mode of the last tab back, on OK and Cancel alike.
#pragma once

#include <cstdint>
#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickConfigurationDlg : public CPickVariantDlg {
public:
    // Tab parameters: the tab a parameter stands for.
    static constexpr LPARAM kLocationTab = 1;
    static constexpr LPARAM kDataTab = 2;
    static constexpr LPARAM kFunctionTab = 4;
    static constexpr LPARAM kLookupTab = 5;

    // The switches say which tabs exist (the export passes 1 for each).
    CPickConfigurationDlg(CImageList* imageList, COfficeTable* officeTable, int32_t mode, int locationTab, int dataTab,
                          int functionTab, int lookupTab);
    ~CPickConfigurationDlg() override;

    int m_bLocationTab;
    int m_bDataTab;
    int m_bFunctionTab;
    int m_bLookupTab;

    // --- hooks ---
    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    void OnTabSelected(LPARAM tabParam) override;
    void ShowLocationTab() override { OnTabSelected(kLocationTab); }
    void ShowFunctionTab() override { OnTabSelected(kFunctionTab); }
    // A classification (final 0) answers whether the mode is one of the nine, and touches no
    // database. An accept (final 1) stores the item's pick levels and opens its edit action;
    // it always answers 0, so the dialog stays open.
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;
    int CanDeleteData() override { return 1; }

    CString ResultText(int index) const override { return CString(); }

    // Deletes and inserts the tabs whose switches are set, makes the tab of the dialog's mode
    // current (none in modes 1024 and 2304) and sets the caption of the mode.
    void FillTabs();

    // The mode a tab parameter chooses, or 0 for an unknown parameter.
    int32_t TabMode(LPARAM tabParam) const;
    // The caption and the status word of a view mode (the status word of a tab's mode is the
    // tab's tooltip); an empty caption and 0 for any other value.
    CString CaptionOf(int32_t mode) const;
    static int StatusWordOf(int32_t mode);

private:
    bool ZonesInUse() const;
    bool GroupsInUse() const;
};

std::unique_ptr<PickCallDialog> MakePickConfigurationDlg(const PickDialogArgs& args);
