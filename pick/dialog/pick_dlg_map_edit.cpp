// CPickDlg: whether its map may be edited.
#include "pick/actions/action_rules.h"
#include "pick/dialog/pick_dlg.h"

// Map edits write location records: the map must be editable, the dialog must allow record
// edits (editing on, a database of the current version) and the user must hold the location
// right, as for every other location edit.
bool CPickDlg::MayEditMap() { return m_bMapEditable != 0 && CanEditRecords() && RightGiven(1, 2); }
