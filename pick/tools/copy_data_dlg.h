// CCopyDataDlg: copies the chosen data sets of a location, with its zone and location records,
// into another database folder typed or chosen with Browse. OK ends the dialog only when the
// copy succeeded; every refusal or failure is shown and leaves the dialog open as it was.
#pragma once

#include "pick/tools/data_sets_tool_dlg.h"

class CCopyDataDlg : public CDataSetsToolDlg {
public:
    CCopyDataDlg(const DataSetLocation& location, DataSetListItems& sets, CImageList* images, CWnd* parent);
    ~CCopyDataDlg() override;

    // 0 when every file of the set was copied, else the failing copy's result.
    static int CopyDataSetFiles(const char* sourceFolder, const char* targetFolder, const char* setId);

    CString m_strFolder;  // the target folder (edit 4022)

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnBrowse();
};
