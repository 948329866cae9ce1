/*
 * Base of the copy and delete dialogs. The constructor keeps a reference to the caller's set list
 * and a non-owning image list. OnInitDialog writes the zone and location lines, fills the list and
 * centres the dialog on the call's parent. FillList shortens each item's labelHead to the set ID
 * in the caller's vector, so Sets() afterwards yields set IDs.
 */
#include "pick/tools/data_sets_tool_dlg.h"

#include "classlib/cdata_exchange.h"
#include "classlib/cimage_list.h"
#include "pick/entry/call_state.h"
#include "pick/helpers/dialog_helpers.h"
#include "resources/resource_ids.h"
#include "storage/hostside/word_table.h"
#include "storage/loggerdata/data_file_name.h"

namespace {
constexpr int kZoneWord = 121;
constexpr int kLocationWord = 128;
constexpr int kSetColumnWord = 1727;
constexpr int kCommentColumnWord = 1728;
}  // namespace

// sets_ is a reference, so the caller's vector must outlive the dialog. images may be null.
CDataSetsToolDlg::CDataSetsToolDlg(UINT templateId, UINT listId, const DataSetLocation& location,
                                   DataSetListItems& sets, CImageList* images, CWnd* parent)
    : CDialog(templateId, parent), m_pImages(images), location_(location), sets_(sets), listId_(listId) {}

CDataSetsToolDlg::~CDataSetsToolDlg() = default;

void CDataSetsToolDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // The list's control ID comes from the constructor, so each derived template may place the
    // list under its own ID.
    DDX_Control(dx, static_cast<int>(listId_), m_List);
}

BOOL CDataSetsToolDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDialogWords(*this, {{IDC_DATA_ZONE_LABEL, kZoneWord}, {IDC_DATA_LOCATION_LABEL, kLocationWord}});
    SetDlgItemText(IDC_DATA_ZONE_CODE, location_.zoneCode);
    SetDlgItemText(IDC_DATA_ZONE_NAME, location_.zoneName);
    SetDlgItemText(IDC_DATA_LOCATION_NUMBER, location_.locationNumber);
    SetDlgItemText(IDC_DATA_LOCATION_NAME, location_.locationName);
    FillList();
    CenterWindow(CallParentWindow());
    return TRUE;
}

void CDataSetsToolDlg::FillList() {
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (m_pImages) m_List.SetImageList(m_pImages, LVSIL_SMALL);
    // Widths are in twelfths of the client width. For 600 pixels a twelfth is 50, so the columns
    // get 250 and 330 pixels.
    const int twelfth = m_List.GetClientRect().Width() / 12;
    m_List.InsertColumn(0, GetWord(kSetColumnWord), LVCFMT_LEFT, twelfth * 5);
    m_List.InsertColumn(1, GetWord(kCommentColumnWord), LVCFMT_LEFT, static_cast<int>(twelfth * 6.6));
    m_List.DeleteAllItems();
    int row = 0;
    for (DataSetListItem& set : sets_) {
        // Rows follow the order of sets_, and each row shows the item's full head with its image.
        const int index = m_List.InsertItem(row++, set.labelHead, set.icon);
        m_List.SetItemText(index, 1, set.comment);
        // From here on the head is the set ID alone.
        set.labelHead = set.labelHead.Left(kDataSetIdLength);
    }
}
