// CDataFilePropertiesDlg: what the header files of one data set say, channel by channel (one
// list column per present channel), the logger parameters of the set through the sibling
// library, and, for a damaged set that may be repaired, Repair: each channel's header gets its
// real sample count and aligned start, what was written is read back, the mirror follows, and
// the set's part 001 headers are read again and checked, which decides the set's icon. A repair
// that fails, or that finds nothing to write, says so and leaves the dialog open.
#pragma once

#include <functional>
#include <vector>

#include "classlib/cdialog.h"
#include "classlib/clist_ctrl.h"
#include "classlib/cstring.h"
#include "storage/datasets/data_set_properties.h"
#include "storage/datasets/data_set_repair.h"

class CImageList;

struct DataFilePropertiesInput {
    CString setId;
    CString folder;      // the location folder, with its closing backslash
    CString locationId;  // for the mirror
    int icon = 0;        // the set's icon as the opener found it
    bool repairable = false;
    DataSetProperties properties;
    std::vector<ChannelRepair> repairs;  // one per present channel
    CImageList* images = nullptr;
    // Reads the set's part 001 headers again and runs the damage check: the icon the set has now.
    std::function<int()> recheckIcon;
    // Shows the logger parameters stored in a header (the sibling library's call).
    std::function<void(CWnd* parent, CImageList* images, const char* headerPath)> showParameters;
};

class CDataFilePropertiesDlg : public CDialog {
public:
    explicit CDataFilePropertiesDlg(DataFilePropertiesInput input);
    ~CDataFilePropertiesDlg() override;

    // After IDOK: the icon the set has after the repair.
    int ResultIcon() const { return resultIcon_; }
    const DataFilePropertiesInput& Input() const { return input_; }

    // The header file of channel c: "<folder><set ID>001.<cc>H".
    CString HeaderPath(int channel) const;

    CListCtrl m_List;  // 3001

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Repair (IDOK).
    void OnOK() override;

private:
    void OnRepair();
    void OnShowParameters();
    void FillList();

    DataFilePropertiesInput input_;
    int resultIcon_ = 0;
};
