// CDeleteDataDlg: deletes the data files of the chosen data sets of a location after asking, then
// brings the mirror database up to date for it (whatever the deletions gave). OK ends the dialog
// only when every file went; a failure, or a location that names no folder (nothing runs), is shown.
#pragma once

#include "pick/tools/data_sets_tool_dlg.h"

class CDeleteDataDlg : public CDataSetsToolDlg {
public:
    CDeleteDataDlg(const DataSetLocation& location, DataSetListItems& sets, CImageList* images, CWnd* parent);
    ~CDeleteDataDlg() override;

    // 1 when every file of the set was removed, else 0 after showing which folder kept files.
    int DeleteDataSetFiles(const char* locationFolder, const char* setId);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The error box that files of the sets stayed, naming where.
    void ShowNotDeleted(const char* where);
};
