/*
 * Holds a table of per-command rules and decides whether the dialog's editing state and the user's
 * rights allow a command. RuleOf finds a command's rule by linear search and falls back to a rule
 * that needs nothing. ActionAllowed checks the state first and only then the rights. Rights are
 * looked up through the open call's rights copy on every check, and nothing is cached here.
 */
#include "pick/actions/action_rules.h"

#include "pick/dialog/pick_messages.h"
#include "pick/entry/call_state.h"
#include "storage/hostside/user_rights.h"

namespace {

using namespace pick_cmd;

// Item -1 marks an unused right slot, which ActionRightsGiven skips.
constexpr UserRight kNone{0, -1};
constexpr ActionState kAlways = ActionState::Always;
constexpr ActionState kEditing = ActionState::Editing;
constexpr ActionState kCanEdit = ActionState::CanEdit;

// Group 1: 0 zones, 1 zone delete, 2 locations, 3 location delete, 4 data files, 5 lookup
// tables, 6 lookup-table delete, 7 functions and groups, 8 their delete. Group 2: 0 download
// wizard, 10 upload wizard, 2 or 11 advanced download.
constexpr ActionRule kRules[] = {
    {kEditZone, kAlways, {kNone, kNone}},
    {kNewZone, kCanEdit, {{1, 0}, kNone}},
    {kDeleteZone, kCanEdit, {{1, 1}, kNone}},
    {kNewLocation, kCanEdit, {{1, 2}, kNone}},
    {kNewLocationInGroup, kCanEdit, {{1, 2}, kNone}},
    {kEditLocation, kAlways, {kNone, kNone}},
    {kDeleteLocation, kCanEdit, {{1, 3}, kNone}},
    {kGlobalLocationUpdate, kCanEdit, {{1, 2}, kNone}},
    {kSaveAsDefaultLocation, kCanEdit, {{1, 2}, kNone}},
    {kSaveLocationAs, kCanEdit, {{1, 2}, kNone}},
    {kSearchFunctionsForLocation, kAlways, {kNone, kNone}},
    {kLocationPowerWindows, kAlways, {kNone, kNone}},
    {kDisplayLastKnownParams, kAlways, {kNone, kNone}},
    {kShowLocationOnMap, kAlways, {kNone, kNone}},
    {kLocationWizardDownload, kEditing, {{2, 0}, kNone}},
    {kLocationWizardUpload, kEditing, {{2, 10}, kNone}},
    {kLocationAdvancedDownload, kEditing, {{2, 2}, {2, 11}}},
    {kWizardDownload, kCanEdit, {{2, 0}, kNone}},
    {kWizardUpload, kCanEdit, {{2, 10}, kNone}},
    {kAdvancedDownload, kCanEdit, {{2, 2}, {2, 11}}},
    {kEditFunction, kAlways, {kNone, kNone}},
    {kNewFunctionInGroup, kEditing, {{1, 7}, kNone}},
    {kNewFunction, kEditing, {{1, 7}, kNone}},
    {kDeleteFunction, kEditing, {{1, 8}, kNone}},
    {kGlobalFunctionUpdate, kEditing, {{1, 7}, kNone}},
    {kGlobalFunctionUpdateAll, kEditing, {{1, 7}, kNone}},
    {kEditFunctionGroup, kEditing, {{1, 7}, kNone}},
    {kNewFunctionGroup, kEditing, {{1, 7}, kNone}},
    {kDeleteFunctionGroup, kEditing, {{1, 8}, kNone}},
    {kEditLookupTable, kAlways, {kNone, kNone}},
    {kNewLookupTable, kEditing, {{1, 5}, kNone}},
    {kDeleteLookupTable, kEditing, {{1, 6}, kNone}},
    {kDataFileProperties, kAlways, {kNone, kNone}},
    {kEditFileComment, kEditing, {{1, 4}, kNone}},
    {kDeleteDataFiles, kEditing, {{1, 4}, kNone}},
    {kCopyDataFiles, kEditing, {{1, 4}, kNone}},
    {kSwapChannels, kEditing, {{1, 4}, kNone}},
};

// Returned for commands missing from kRules: command 0, Always, no rights, so such commands are
// allowed in any state.
constexpr ActionRule kNoRule{0, kAlways, {kNone, kNone}};

}  // namespace

const ActionRule& RuleOf(UINT command) {
    for (const ActionRule& rule : kRules) {
        // The first matching entry wins, so a command listed twice takes its earlier rule.
        if (rule.command == command) return rule;
    }
    return kNoRule;
}

bool RightGiven(int group, int item) {
    const UserRights* rights = CallUserRights();
    return !rights || rights->IsAllowed(group, item) != 0;
}

bool ActionRightsGiven(UINT command) {
    const ActionRule& rule = RuleOf(command);
    bool any = false;
    // E.g. kAdvancedDownload with {2, 2} missing but {2, 11} held returns true at the second slot;
    // with both missing, any is true and the result is false; a rule with both slots unused
    // returns true.
    for (const UserRight& right : rule.rights) {
        if (right.item < 0) continue;
        if (RightGiven(right.group, right.item)) return true;
        any = true;
    }
    return !any;
}

bool ActionAllowed(UINT command, bool editing, bool readOnly) {
    switch (RuleOf(command).state) {
    case ActionState::Always: break;
    case ActionState::Editing:
        if (!editing) return false;
        break;
    case ActionState::CanEdit:
        // CanEdit refuses a read-only database even while editing is on.
        if (!editing || readOnly) return false;
        break;
    }
    return ActionRightsGiven(command);
}
