// CPickDlg: whether its map may be edited.
#include "pick/dialog/pick_dlg.h"
#include "pick/entry/call_state.h"
#include "storage/hostside/user_rights.h"

bool CPickDlg::MayEditMap() {
    if (!m_bMapEditable || !m_bEditing || m_bReadOnly) return false;
    const UserRights* rights = CallUserRights();
    return !rights || rights->IsAllowed(1, 2) != 0;
}
