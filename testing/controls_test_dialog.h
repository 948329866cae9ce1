// ControlsTestDialog: the test template with one of each common control (IDD_TEST_CONTROLS of
// test_resources.rc), each bound to its member. Tests make it modeless (Create) to work on the
// controls directly, or run it modally under the scripted user.
#pragma once

#include "classlib/ccombo_box.h"
#include "classlib/ccombo_box_ex.h"
#include "classlib/cdata_exchange.h"
#include "classlib/cdate_time_ctrl.h"
#include "classlib/cdialog.h"
#include "classlib/cedit.h"
#include "classlib/clist_ctrl.h"
#include "classlib/ctab_ctrl.h"
#include "classlib/ctree_ctrl.h"
#include "testing/test_resource_ids.h"

namespace testkit {

class ControlsTestDialog : public CDialog {
public:
    ControlsTestDialog() : CDialog(IDD_TEST_CONTROLS) {}

    // The modeless dialog of the template; false when it was not made.
    bool Create() { return CDialog::Create(IDD_TEST_CONTROLS) != FALSE; }
    using CDialog::Create;

    CTreeCtrl tree;
    CListCtrl list;
    CTabCtrl tabs;
    CComboBox combo;
    CComboBoxEx comboEx;
    CDateTimeCtrl dateTime;
    CEdit edit;
    CListCtrl checkList;  // a report list without a header

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_TEST_TREE, tree);
        DDX_Control(dx, IDC_TEST_LIST, list);
        DDX_Control(dx, IDC_TEST_TABS, tabs);
        DDX_Control(dx, IDC_TEST_COMBO, combo);
        DDX_Control(dx, IDC_TEST_COMBOEX, comboEx);
        DDX_Control(dx, IDC_TEST_DATETIME, dateTime);
        DDX_Control(dx, IDC_TEST_EDIT, edit);
        DDX_Control(dx, IDC_TEST_CHECKLIST, checkList);
    }
};

}  // namespace testkit
