// CPickDataDlg: the data view of DorvaneDLLViewDataSelect. The user picks a data set (then a
// load confirmation asks for the channel and how to load it), or a location or a function to
// generate data for (then the data period dialog asks for the period). Its result is the
// DataPickResult (the set's base path, its icon, live update and load-stored-text) and the
// 88-byte ViewOptions; up to three tabs (data sets, locations, functions) switch the mode.
#pragma once

#include <cstdint>
#include <memory>

#include "pick/variants/pick_variant_dlg.h"
#include "storage/datasets/view_options.h"

class CPickDataDlg : public CPickVariantDlg {
public:
    // The tab parameters.
    static constexpr LPARAM kDataSetTab = 0;
    static constexpr LPARAM kLocationTab = 1;
    static constexpr LPARAM kFunctionTab = 2;

    CPickDataDlg(CImageList* imageList, COfficeTable* officeTable, int showDataTab, int showLocationTab,
                 int showFunctionTab, int fullLoadDialog, int32_t mode, const ViewOptions& options);
    ~CPickDataDlg() override;

    int m_bFullLoadDialog = 0;
    CString m_strResultPath;
    int m_nResultIcon = 0;
    ViewOptions m_ViewOptions;
    int m_bLiveUpdate = 0;
    int m_bLoadStoredText = 0;
    int m_bShowDataTab = 0;
    int m_bShowLocationTab = 0;
    int m_bShowFunctionTab = 0;

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    void OnTabSelected(LPARAM tabParam) override;
    void ShowLocationTab() override { OnTabSelected(kDataSetTab); }
    void ShowFunctionTab() override { OnTabSelected(kFunctionTab); }
    void AddDataMenuItems(CMenu* menu) override;
    void AddLocationMenuItems(CMenu* menu) override;
    void AddFunctionMenuItems(CMenu* menu) override { AddLocationMenuItems(menu); }
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;

    CString ResultText(int) const override { return CString(); }
    DataPickOutcome DataResult() const override;
    void CopyViewOptions(uint8_t* options) const override { m_ViewOptions.CopyTo(options); }

private:
    CPickDataDlg(CImageList* imageList, COfficeTable* officeTable, int showDataTab, int showLocationTab,
                 int showFunctionTab, int fullLoadDialog, int32_t mode, const ViewOptions& options,
                 const VariantSettings& settings);
    int StorePeriod(const char* code1, const char* code2);
    int StoreDataSet(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                     const char* dataSetName, HTREEITEM item, int final);
    int32_t ModeOfTab(LPARAM tabParam) const;
    LPARAM TabOfMode(int32_t mode) const;

    int m_bLoadStoredTextPreset = 0;  // byte 479 of the host's second block
};

std::unique_ptr<PickCallDialog> MakePickDataDlg(const PickDialogArgs& args);
