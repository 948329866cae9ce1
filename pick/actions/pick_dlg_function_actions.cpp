// CPickDlg: the actions on functions, function groups and lookup tables through kestrin.dll:
// create, edit (which renames the chosen item with the description the library hands back),
// delete (which removes the chosen item and its row) and the global function update. In the
// function-group mode the group is level 0 of the CurrentPick and the function level 1.
#include "pick/actions/kestrin_calls.h"
#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/pick_messages.h"
#include "pick/dialog/view_mode.h"
#include "storage/locations/location_record.h"

namespace {

using namespace pick_cmd;

}  // namespace

const char* CPickDlg::PickFunctionGroup() const {
    return m_nMode == view_mode::kGroupsThenFunctions ? CurrentPick().levels[0] : nullptr;
}

const char* CPickDlg::PickFunctionId() const {
    return CurrentPick().levels[m_nMode == view_mode::kGroupsThenFunctions ? 1 : 0];
}

void CPickDlg::EditFunction() {
    CString id, name;
    if (!MayRun(kEditFunction) || !ChosenParts(id, name)) return;
    const CString function = PickFunctionId();
    CString description;
    if (kestrin_call::EditFunction(Caller(), PickFunctionGroup(), function, description, m_pImageList)) {
        RetextChosen(function, description);
    }
}

void CPickDlg::NewFunctionInGroup() {
    if (!MayRun(kNewFunctionInGroup)) return;
    // In the group mode with zones in use, the new function goes into the group shown in the
    // current-level bar; otherwise into the CurrentPick's group.
    if (m_nMode == view_mode::kGroupsThenFunctions && CallUsesZones()) StorePickLevel(0, LevelBarCode());
    if (kestrin_call::CreateNewFunction(Caller(), PickFunctionGroup(), m_pImageList)) RebuildAfterChange();
}

void CPickDlg::NewFunction() {
    CString id, name;
    if (!MayRun(kNewFunction) || !ChosenParts(id, name)) return;
    StorePickLevel(0, id);
    if (kestrin_call::CreateNewFunction(Caller(), id, m_pImageList)) RebuildAfterChange();
}

void CPickDlg::DeleteFunction() {
    CString id, name;
    if (!MayRun(kDeleteFunction) || !ChosenParts(id, name)) return;
    if (kestrin_call::DeleteFunction(Caller(), PickFunctionGroup(), PickFunctionId(), name)) RemoveChosen();
}

void CPickDlg::GlobalFunctionUpdate(int allFunctions) {
    if (!MayRun(allFunctions ? kGlobalFunctionUpdateAll : kGlobalFunctionUpdate)) return;
    const bool groups = m_nMode == view_mode::kGroupsThenFunctions;
    const char* function = (groups || !allFunctions) ? PickFunctionId() : nullptr;
    kestrin_call::GlobalFunctionUpdate(Caller(), PickFunctionGroup(), function, m_pImageList, allFunctions);
}

void CPickDlg::EditFunctionGroup() {
    CString id, name;
    if (!MayRun(kEditFunctionGroup) || !ChosenParts(id, name)) return;
    FunctionGroupRecord group;
    if (kestrin_call::EditFunctionGroup(Caller(), id, group)) RetextChosen(id, group.Name());
}

void CPickDlg::NewFunctionGroup() {
    if (!MayRun(kNewFunctionGroup)) return;
    if (kestrin_call::CreateNewFunctionGroup(Caller())) RebuildAfterChange();
}

void CPickDlg::DeleteFunctionGroup() {
    CString id, name;
    if (!MayRun(kDeleteFunctionGroup) || !ChosenParts(id, name)) return;
    if (kestrin_call::DeleteFunctionGroup(Caller(), id)) RemoveChosen();
}

void CPickDlg::EditLookupTable() {
    CString id, name;
    if (!MayRun(kEditLookupTable) || !ChosenParts(id, name)) return;
    CString description;
    if (kestrin_call::EditLookupTable(Caller(), id, m_pImageList, description)) RetextChosen(id, description);
}

void CPickDlg::NewLookupTable() {
    if (!MayRun(kNewLookupTable)) return;
    if (kestrin_call::CreateNewLookupTable(Caller(), m_pImageList)) RebuildAfterChange();
}

void CPickDlg::DeleteLookupTable() {
    CString id, name;
    if (!MayRun(kDeleteLookupTable) || !ChosenParts(id, name)) return;
    if (kestrin_call::DeleteLookupTable(Caller(), id, m_pImageList)) RemoveChosen();
}
