// CPickDataGenDlg: the pick of DorvaneDLLViewDataGenFunctionLocationSelect, a location or a
// function to generate data for. Locations with a data-generation setting show their logger
// type's normal icon, the others the alternative one; two tabs switch between locations and
// functions, and the result is four texts (zone code and name with location number and name,
// or group code and name with function ID and name).
#pragma once

#include <cstdint>
#include <memory>

#include "pick/variants/pick_variant_dlg.h"

class CPickDataGenDlg : public CPickVariantDlg {
public:
    static constexpr LPARAM kLocationTab = 0;
    static constexpr LPARAM kFunctionTab = 1;

    CPickDataGenDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                    int32_t mode);
    ~CPickDataGenDlg() override;

    CString m_strTexts[4];

    void GetTabTipText(int tab, CString& out) override;
    void BuildTabs() override;
    void OnTabSelected(LPARAM tabParam) override;
    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override;
    int FilterLocation(const LocationRecord& record, int* iconFlag) override;

    CString ResultText(int index) const override;

private:
    CPickDataGenDlg(const char* caption, CImageList* imageList, COfficeTable* officeTable, const char* folder,
                    int32_t mode, const VariantSettings& settings);
};

std::unique_ptr<PickCallDialog> MakePickDataGenDlg(const PickDialogArgs& args);
