// CDataTimePeriodDialog: asks, before the data view generates data for a location or a
// function, for the period (a type, days, dates), the channel, averaging with its sample rate,
// a daily time window, the day boundary and the sources to generate from; its ViewOptions hold
// the choice after OK. Its shortcut button puts a desktop shortcut to the same data view on
// the user's Desktop.
#pragma once

#include <cstdint>

#include "classlib/ccombo_box.h"
#include "classlib/ccombo_box_ex.h"
#include "classlib/cdialog.h"
#include "classlib/clist_ctrl.h"
#include "classlib/cstring.h"
#include "storage/datasets/view_options.h"

class CDataTimePeriodDialog : public CDialog {
public:
    // The days edit's range.
    static constexpr int32_t kMaxDays = 99999;

    // locationData 1: the IDs are zone code and location number; 0: function data, the IDs are
    // the function ID (and nothing), or group code and function ID. A missing or all-zero
    // record takes the settings' defaults; function data takes the function's own averaging,
    // window and sample rate.
    CDataTimePeriodDialog(int locationData, const char* firstId, const char* secondId, const ViewOptions* options,
                          CWnd* parent);
    ~CDataTimePeriodDialog() override;

    int m_bLocationData = 1;
    CString m_strFirstId;
    CString m_strSecondId;
    ViewOptions m_Options;
    bool m_bAdvanced = false;
    int m_bAverage = 0;
    int m_bWindow = 0;

    // The record as the dialog was built (the given one, or the defaults), before any control
    // was read: the data pick uses it when the period dialog is skipped.
    const ViewOptions& Options() const { return m_Options; }

    // Reads the controls into the record as OK does; false (and the record's controls part
    // unchanged) when averaging is on with a sample rate of all zeros.
    bool ReadControls();

    CComboBox m_PeriodCombo;
    CComboBox m_ChannelCombo;
    CComboBoxEx m_BoundaryCombo;
    CListCtrl m_GenerateList;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void FillPeriodCombo();
    void ShowPeriodControls();
    void ShowAdvancedControls();
    void EnableCheckedControls();
    // The checks of the days and sample-rate edits as on focus loss; false when one refused.
    bool CheckDaysEdit();
    bool CheckRateEdits();
    void ShowSecondDate();
    void OnShortcutButton();
    CString LocationId() const { return m_strFirstId + m_strSecondId; }

    bool m_bClosing = false;  // no focus-loss checks while the dialog goes
    int m_nChecking = 0;      // an edit's check is showing its message
};
