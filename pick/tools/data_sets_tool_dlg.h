// CDataSetsToolDlg: what the copy and delete dialogs share: the zone and location lines, the
// list of the chosen data sets (set ID and dates, comment, the set's image) and the centring on
// the export call's parent window. The set list and image list belong to the caller.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/clist_ctrl.h"
#include "pick/tools/data_set_list_item.h"

class CImageList;

class CDataSetsToolDlg : public CDialog {
public:
    CDataSetsToolDlg(UINT templateId, UINT listId, const DataSetLocation& location, DataSetListItems& sets,
                     CImageList* images, CWnd* parent);
    ~CDataSetsToolDlg() override;

    // The location ID: the zone code followed by the location number.
    CString LocationId() const { return location_.zoneCode + location_.locationNumber; }
    const DataSetListItems& Sets() const { return sets_; }

    CListCtrl m_List;  // the chosen sets

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // After the base: the zone and location lines, the list's columns and rows; then centres.
    // The derived dialog sets its own texts first.
    BOOL OnInitDialog() override;

    CImageList* m_pImages;
    DataSetLocation location_;
    DataSetListItems& sets_;

private:
    void FillList();

    UINT listId_;
};
