// CViewLocationsListDlg: shows the existing locations (ID with its logger type's icon, and
// name), those of one zone when zones are in use, so that a new identity can be chosen beside
// them. It only shows; it returns nothing. The list shares the caller's image list.
#pragma once

#include "classlib/cdialog.h"
#include "classlib/clist_ctrl.h"
#include "classlib/cstring.h"

class CImageList;

class CViewLocationsListDlg : public CDialog {
public:
    // The image list is not owned (may be null); the list never destroys it.
    CViewLocationsListDlg(const char* zoneCodeFilter, CImageList* images, CWnd* parent);
    ~CViewLocationsListDlg() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

private:
    void FillList();

    CImageList* m_pImages;
    CString m_strZoneFilter;
    CListCtrl m_cList;
};

// Runs the dialog modally.
void RunLocationsListDialog(const char* zoneCodeFilter, CImageList* images, CWnd* parent);
