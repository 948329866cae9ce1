// CPickDlg: whether its locations, and with them its map, may be edited.
#include "pick/actions/action_rules.h"
#include "pick/dialog/pick_dlg.h"

bool CPickDlg::MayEditLocations() const { return CanEditRecords() && RightGiven(1, 2); }

// Map edits write location records: the rule of every other location edit, on an editable map.
bool CPickDlg::MayEditMap() { return m_bMapEditable != 0 && MayEditLocations(); }
