// CSaveLocationAsDlg: saves a copy of a location under a new zone, identity and name. The
// copy leaves out what belongs to the installed logger; a copy onto the location itself is a
// rename. RunSaveLocationAsDialog is how the item menus open it.
#pragma once

#include <vector>

#include "classlib/ccombo_box_ex.h"
#include "classlib/cdialog.h"
#include "classlib/cstring.h"

class CImageList;
class COfficeTable;

class CSaveLocationAsDlg : public CDialog {
public:
    // The source location is the zone code followed by the location number; the image list
    // and office table are not owned (either may be null).
    CSaveLocationAsDlg(const char* sourceZoneCode, const char* sourceNumber, CImageList* images, COfficeTable* offices,
                       CWnd* parent);
    ~CSaveLocationAsDlg() override;

    // The zone code chosen last (the source's until another zone is chosen).
    const CString& ChosenZoneCode() const { return m_strZoneCode; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SetTexts();
    void FillZoneCombo();
    void OnZoneChosen();
    void OnShowLocations();
    // The identity's length limit: the location-number length with zones (within 1-7), else 7.
    int IdentityLength() const;
    // The save behind OK; true when the location record was written.
    bool SaveCopy();

    CComboBoxEx m_cZones;
    CString m_strIdentity;
    CString m_strName;
    CString m_strSourceZone;
    CString m_strSourceNumber;
    CString m_strZoneCode;
    CImageList* m_pImages;
    COfficeTable* m_pOffices;
    std::vector<CString> m_zoneCodes;  // the record code of each combo entry, in entry order
};

// Runs the dialog modally; true when a location record was written (the pick's tree is then to
// be rebuilt).
bool RunSaveLocationAsDialog(const char* sourceZoneCode, const char* sourceNumber, CImageList* images,
                             COfficeTable* offices, CWnd* parent);
