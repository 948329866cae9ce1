// The one rule of every item action: what the dialog must allow (nothing, the editing switch,
// or can-edit: editing on and a database of the current version) and which user rights give
// it (any one of them). The item menus grey an entry whose rights are not given, and every
// action hook checks the whole rule before it acts, so the New and Delete buttons, the map
// marker menus and the keyboard reach no action that the menu would grey or leave out.
#pragma once

#include <windows.h>

enum class ActionState {
    Always,   // no switch needed
    Editing,  // the dialog's editing switch
    CanEdit,  // editing on and the database not read-only
};

struct UserRight {
    int group;
    int item;
};

struct ActionRule {
    UINT command;
    ActionState state;
    UserRight rights[2];  // any one of them gives the action (item -1: unused)
};

// The rule of a command (Always and no rights for a command without one).
const ActionRule& RuleOf(UINT command);
// Whether the user holds one of the command's rights (a command without rights: yes). Rights
// are those of the open export call; without a rights copy everything is allowed.
bool ActionRightsGiven(UINT command);
// The whole rule: the state the dialog is in, then the rights.
bool ActionAllowed(UINT command, bool editing, bool readOnly);
// One right of the open call (allowed without a rights copy).
bool RightGiven(int group, int item);
