// The steps of the scripted user: each finds its control in the active window and acts on it
// with posted mouse and keyboard messages, as a person's input would arrive.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "testing/scripted_user.h"

namespace testkit {
namespace {

// File dialogs: the file-name combo box (explorer style) and the file-name edit (old style).
constexpr int kFileNameCombo = 0x47C;
// Control ids of the file name fields in the common file dialogs; FillFileDialog tries the combo
// id first.
constexpr int kFileNameEdit = 0x480;

// Shared by FindById and FindByClass; each reads only its own key field and leaves found null when
// nothing matches.
struct ControlSearch {
    int id;
    const char* className;
    HWND found;
};

// EnumChildWindows walks descendants at every depth; returning FALSE stops it at the first visible
// match.
BOOL CALLBACK FindById(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (GetDlgCtrlID(child) == search->id && IsWindowVisible(child)) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// The class name must match exactly; hidden windows of that class are skipped.
BOOL CALLBACK FindByClass(HWND child, LPARAM param) {
    auto* search = reinterpret_cast<ControlSearch*>(param);
    if (IsWindowVisible(child) && ScriptedUser::ClassName(child) == search->className) {
        search->found = child;
        return FALSE;
    }
    return TRUE;
}

// Integer halves; for example, a rectangle from (10, 4) to (31, 20) gives (20, 12).
POINT CentreOf(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<short>(p.x), static_cast<short>(p.y)); }

// "Root/Sub/Leaf" gives three parts; an empty path gives none, and "A//B" gives an empty middle
// part that no item matches.
std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) parts.push_back(part);
    return parts;
}

std::string TreeItemText(HWND tree, HTREEITEM item) {
    char text[1024] = {};
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = text;
    // The buffer size is passed as the limit, so texts of 1024 characters or more are cut.
    info.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    text[sizeof text - 1] = '\0';  // a cut text may come without its terminator
    return text;
}

// A null parent lists the root items; otherwise the parent's children. The first item whose text
// equals the name exactly, letter case included, wins.
HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const std::string& text) {
    HTREEITEM item = reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, reinterpret_cast<LPARAM>(parent)));
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        if (TreeItemText(tree, item) == text) return item;
    }
    return nullptr;
}

bool TreeItemExpanded(HWND tree, HTREEITEM item) {
    return (SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The client rectangle of an item's text, scrolled into view first.
RECT TreeTextRect(HWND tree, HTREEITEM item) {
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    // TVM_GETITEMRECT takes the item handle in the rectangle's first bytes on input and overwrites
    // it with the rectangle on return.
    std::memcpy(&rect, &item, sizeof item);
    // TRUE asks for the text part only, whose left edge is where the search for the expand button
    // starts.
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// Clicks an item's expand button as a person would; without a button the item is expanded
// by message (a programmatic expansion).
void ClickTreeButton(HWND tree, HTREEITEM item) {
    const RECT text = TreeTextRect(tree, item);
    const int y = (text.top + text.bottom) / 2;
    // Tests each pixel leftward along the text's vertical middle until the hit test reports this
    // item's button; at x = 0 with no button found, the item is expanded by message instead.
    for (int x = text.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, y};
        const auto found =
            reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (found == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            ScriptedUser::PostClick(tree, hit.pt);
            return;
        }
    }
    PostMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

std::string ListItemText(HWND list, int row) {
    char text[1024] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    // Only column 0 is read, so ChooseListRowByText matches the first column only.
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    text[sizeof text - 1] = '\0';
    return text;
}

POINT ListRowPoint(HWND list, int row) {
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    RECT rect{};
    // On input, LVM_GETITEMRECT reads which part to measure from left; LVIR_LABEL gives the label,
    // so the click lands on the row's text.
    rect.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return CentreOf(rect);
}

std::string ComboEntryText(HWND combo, bool extended, int index) {
    char text[1024] = {};
    // A ComboBoxEx gives its text through CBEM_GETITEM; an ordinary combo box needs its length
    // checked first, since CB_GETLBTEXT takes no buffer size.
    if (extended) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = index;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        text[sizeof text - 1] = '\0';
        return text;
    }
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_ERR (-1) for a bad index, or a text too long for the buffer and its terminator, gives an
    // empty string.
    if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

void PostKey(HWND window, int virtualKey) {
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up adds bits 30
    // and 31 (key was down, key is being released).
    PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(1 | (scan << 16)));
    PostMessageA(window, WM_KEYUP, static_cast<WPARAM>(virtualKey),
                 static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
}

// The edit that typing goes to: the control itself, or the edit inside a combo box.
HWND EditOf(HWND control) {
    const std::string cls = ScriptedUser::ClassName(control);
    // Null when the ComboBoxEx has no edit, so Type then waits with "there is no edit".
    if (cls == "ComboBoxEx32") return reinterpret_cast<HWND>(SendMessageA(control, CBEM_GETEDITCONTROL, 0, 0));
    // A drop-down list combo box has no Edit child, so the result is null.
    if (cls == "ComboBox") return FindWindowExA(control, nullptr, "Edit", nullptr);
    return control;
}

// A click in an open menu: the menu's loop takes the point of a mouse message as a screen point.
void PostMenuClick(HWND menuWindow, POINT screen) {
    // The cursor is moved as well, since the menu's loop can track the real pointer position.
    SetCursorPos(screen.x, screen.y);
    PostMessageA(menuWindow, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(screen));
    PostMessageA(menuWindow, WM_LBUTTONUP, 0, PackPoint(screen));
}

// Null-safe: a missing control counts as unusable.
bool Usable(HWND control) { return control && IsWindowVisible(control) && IsWindowEnabled(control); }

}  // namespace

HWND ScriptedUser::FindControl(HWND window, int id) {
    // The window's own control first; then one inside a child window (a panel, a view).
    const HWND direct = GetDlgItem(window, id);
    // A hidden direct control does not stop the search: a visible one with the same id deeper down
    // is taken instead.
    if (direct && IsWindowVisible(direct)) return direct;
    ControlSearch search{id, nullptr, nullptr};
    EnumChildWindows(window, &FindById, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ScriptedUser::FindControlOfClass(HWND window, const char* className) {
    ControlSearch search{0, className, nullptr};
    EnumChildWindows(window, &FindByClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool ScriptedUser::ClickButton(HWND dialog, int id) {
    // Only direct children are looked at, as in a message box.
    const HWND button = GetDlgItem(dialog, id);
    if (!button) return false;
    // The dialog gets the notice a button click produces, rather than the button getting BM_CLICK;
    // false tells the caller the button is absent.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

void ScriptedUser::PostClick(HWND window, POINT client, UINT buttonDown, WPARAM keys) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    // Any message other than WM_LBUTTONDOWN is treated as the right button: WM_RBUTTONDOWN is
    // released with WM_RBUTTONUP.
    const bool left = buttonDown == WM_LBUTTONDOWN;
    PostMessageA(window, buttonDown, keys | (left ? MK_LBUTTON : MK_RBUTTON), PackPoint(client));
    // The release carries only the extra keys (such as MK_CONTROL), not the button's own flag.
    PostMessageA(window, left ? WM_LBUTTONUP : WM_RBUTTONUP, keys, PackPoint(client));
}

void ScriptedUser::PostDoubleClick(HWND window, POINT client) {
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    // The sequence a window receives for a double-click: down, up, the double-click message in
    // place of the second down, then up again.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, PackPoint(client));
    PostMessageA(window, WM_LBUTTONUP, 0, PackPoint(client));
    PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, PackPoint(client));
    PostMessageA(window, WM_LBUTTONUP, 0, PackPoint(client));
}

HWND ScriptedUser::Target(HWND active, int id, const char* className, const std::string& what) {
    // An id of 0 means "find by class", taking the first visible control of that class anywhere in
    // the window.
    const HWND control = id ? FindControl(active, id) : FindControlOfClass(active, className);
    if (!control) {
        // The reason goes to NotYet here; callers just return false on a null result.
        NotYet(id ? "there is no control " + std::to_string(id) : "there is no " + what);
        return nullptr;
    }
    if (!Usable(control)) {
        NotYet("the " + what + " is disabled");
        return nullptr;
    }
    return control;
}

ScriptedUser& ScriptedUser::AnswerMessageBox(int buttonId) {
    return Add("answer a message box with button " + std::to_string(buttonId), [this, buttonId](HWND active) {
        if (!IsMessageBox(active)) return NotYet("no message box is open");
        // The box is recorded before it is answered; recorded_ and boxes_ are matched by index, so
        // the answer lands on every entry recorded for this window.
        Record(active);
        if (!ClickButton(active, buttonId)) {
            // The box's text, from its control 0xFFFF, goes into the reason; the step then counts
            // as done.
            GiveUp(active, "the message box \"" + WindowText(GetDlgItem(active, 0xFFFF)) + "\" has no button " +
                               std::to_string(buttonId));
            return true;
        }
        for (size_t i = 0; i < recorded_.size(); ++i) {
            if (recorded_[i] == active) boxes_[i].answer = buttonId;
        }
        return true;
    });
}

ScriptedUser& ScriptedUser::Click(int controlId) {
    return Add("click control " + std::to_string(controlId), [this, controlId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND control = FindControl(active, controlId);
        if (!control) return NotYet("there is no control " + std::to_string(controlId));
        if (!IsWindowEnabled(control)) return NotYet("control " + std::to_string(controlId) + " is disabled");
        // Buttons get BM_CLICK; any other control gets a mouse click at the centre of its client
        // area.
        if (ClassName(control) == "Button") {
            PostMessageA(control, BM_CLICK, 0, 0);
        } else {
            RECT rect{};
            GetClientRect(control, &rect);
            PostClick(control, CentreOf(rect));
        }
        return true;
    });
}

ScriptedUser& ScriptedUser::Type(int editId, std::string text) {
    return Add("type \"" + text + "\" into control " + std::to_string(editId), [this, editId, text](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND control = FindControl(active, editId);
        const HWND edit = control ? EditOf(control) : nullptr;
        if (!edit) return NotYet("there is no edit " + std::to_string(editId));
        if (!Usable(edit)) return NotYet("edit " + std::to_string(editId) + " is disabled");
        // Into the field with all its text selected (as tabbing in), then the keystrokes.
        PostMessageA(GetAncestor(edit, GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
        // With nothing to type, Delete removes the selected text and leaves the field empty.
        if (text.empty()) PostKey(edit, VK_DELETE);
        // The cast keeps bytes above 127 from becoming negative character codes; the lParam is a
        // repeat count of 1.
        for (char ch : text) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 1);
        return true;
    });
}

ScriptedUser& ScriptedUser::PressKey(int virtualKey) {
    return Add("press key " + std::to_string(virtualKey), [virtualKey](HWND active) {
        HWND target = active;
        const HWND focus = GetFocus();
        // The key goes to the focused control only when it lies in the active window and no menu
        // is open; otherwise to the active window itself.
        if (!IsMenu(active) && focus && (focus == active || IsChild(active, focus))) target = focus;
        PostKey(target, virtualKey);
        return true;
    });
}

ScriptedUser& ScriptedUser::TreeStep(TreeAction action, std::string path, int treeId) {
    // Indexed by TreeAction, so the names must stay in the enum's order.
    static const char* const verbs[] = {"choose", "expand", "double-click", "right-click"};
    const std::string description = std::string(verbs[static_cast<int>(action)]) + " tree item \"" + path + "\"";
    return Add(description, [this, action, path, treeId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND tree = Target(active, treeId, WC_TREEVIEWA, "tree");
        if (!tree) return false;
        HTREEITEM item = nullptr;
        std::string walked;
        for (const std::string& part : SplitPath(path)) {
            const HTREEITEM next = TreeChild(tree, item, part);
            if (!next) {
                // A missing part under a collapsed item expands it and waits: on a later tick its
                // children exist. For example, "Root/Sub" with Root closed first expands Root, and
                // the next try finds Sub.
                if (item && !TreeItemExpanded(tree, item)) {
                    ClickTreeButton(tree, item);  // its children come with the expansion
                    return NotYet("expanding \"" + walked + "\"");
                }
                return NotYet("there is no item \"" + part + "\"" +
                              (walked.empty() ? "" : " under \"" + walked + "\""));
            }
            walked += (walked.empty() ? "" : "/") + part;
            item = next;
        }
        // Reached only when the path split into no parts.
        if (!item) return NotYet("the path is empty");
        switch (action) {
        case TreeAction::Choose: PostClick(tree, CentreOf(TreeTextRect(tree, item))); break;
        case TreeAction::Expand:
            // An item already open is left alone, so expanding twice does not close it again.
            if (!TreeItemExpanded(tree, item)) ClickTreeButton(tree, item);
            break;
        case TreeAction::DoubleClick: PostDoubleClick(tree, CentreOf(TreeTextRect(tree, item))); break;
        case TreeAction::RightClick: PostClick(tree, CentreOf(TreeTextRect(tree, item)), WM_RBUTTONDOWN); break;
        }
        return true;
    });
}

ScriptedUser& ScriptedUser::ChooseTreeItem(std::string path, int treeId) {
    return TreeStep(TreeAction::Choose, std::move(path), treeId);
}
ScriptedUser& ScriptedUser::ExpandTreeItem(std::string path, int treeId) {
    return TreeStep(TreeAction::Expand, std::move(path), treeId);
}
ScriptedUser& ScriptedUser::DoubleClickTreeItem(std::string path, int treeId) {
    return TreeStep(TreeAction::DoubleClick, std::move(path), treeId);
}
ScriptedUser& ScriptedUser::RightClickTreeItem(std::string path, int treeId) {
    return TreeStep(TreeAction::RightClick, std::move(path), treeId);
}

ScriptedUser& ScriptedUser::RowStep(RowAction action, int row, int listId) {
    static const char* const verbs[] = {"choose", "double-click", "right-click"};
    const std::string description = std::string(verbs[static_cast<int>(action)]) + " list row " + std::to_string(row);
    return Add(description, [this, action, row, listId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND list = Target(active, listId, WC_LISTVIEWA, "list");
        if (!list) return false;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        // A row outside the list waits rather than fails, since rows may still be loading; the
        // reason gives the current count.
        if (row < 0 || row >= count) return NotYet("the list has " + std::to_string(count) + " rows");
        const POINT point = ListRowPoint(list, row);
        if (action == RowAction::Choose) PostClick(list, point);
        else if (action == RowAction::DoubleClick) PostDoubleClick(list, point);
        else PostClick(list, point, WM_RBUTTONDOWN);
        return true;
    });
}

ScriptedUser& ScriptedUser::ChooseListRow(int row, int listId) { return RowStep(RowAction::Choose, row, listId); }
ScriptedUser& ScriptedUser::DoubleClickListRow(int row, int listId) {
    return RowStep(RowAction::DoubleClick, row, listId);
}
ScriptedUser& ScriptedUser::RightClickListRow(int row, int listId) {
    return RowStep(RowAction::RightClick, row, listId);
}

ScriptedUser& ScriptedUser::ChooseListRows(std::vector<int> rows, int listId) {
    return Add("choose " + std::to_string(rows.size()) + " list rows", [this, rows, listId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND list = Target(active, listId, WC_LISTVIEWA, "list");
        if (!list) return false;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        // Every row is checked first, so nothing is clicked unless all of them exist.
        for (int row : rows) {
            if (row < 0 || row >= count) return NotYet("the list has " + std::to_string(count) + " rows");
        }
        for (size_t i = 0; i < rows.size(); ++i)
            PostClick(list, ListRowPoint(list, rows[i]), WM_LBUTTONDOWN, i ? MK_CONTROL : 0);
        return true;
    });
}

ScriptedUser& ScriptedUser::ChooseListRowByText(std::string text, int listId) {
    return Add("choose the list row \"" + text + "\"", [this, text, listId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND list = Target(active, listId, WC_LISTVIEWA, "list");
        if (!list) return false;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            // The first row whose text equals the given text exactly is clicked.
            if (ListItemText(list, row) == text) {
                PostClick(list, ListRowPoint(list, row));
                return true;
            }
        }
        return NotYet("no row shows \"" + text + "\"");
    });
}

ScriptedUser& ScriptedUser::PickTab(int index, int tabId) {
    return Add("pick tab " + std::to_string(index), [this, index, tabId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND tabs = Target(active, tabId, WC_TABCONTROLA, "tab control");
        if (!tabs) return false;
        RECT rect{};
        // TCM_GETITEMRECT fails for an index past the last tab, which makes the step wait.
        if (!SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect))) {
            return NotYet("there is no tab " + std::to_string(index));
        }
        PostClick(tabs, CentreOf(rect));
        return true;
    });
}

ScriptedUser& ScriptedUser::ChooseComboEntry(int comboId, std::string text) {
    return Add("choose \"" + text + "\" in combo box " + std::to_string(comboId), [this, comboId, text](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND control = FindControl(active, comboId);
        if (!Usable(control)) return NotYet("there is no usable combo box " + std::to_string(comboId));
        const bool extended = ClassName(control) == "ComboBoxEx32";
        const HWND combo =
            extended ? reinterpret_cast<HWND>(SendMessageA(control, CBEM_GETCOMBOCONTROL, 0, 0)) : control;
        // Entries are counted and read through the outer control, so for a ComboBoxEx the texts
        // come from the extended control itself.
        const int count = static_cast<int>(SendMessageA(control, CB_GETCOUNT, 0, 0));
        int index = -1;
        for (int i = 0; i < count && index < 0; ++i) {
            if (ComboEntryText(control, extended, i) == text) index = i;
        }
        if (index < 0) return NotYet("it has no entry \"" + text + "\"");
        // Open the list, then click the entry in it.
        if (!SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) {
            PostMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
            return NotYet("opening its list");
        }
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(combo, &info);
        // Scrolls the entry to the top of the open list so its rectangle lies inside the visible
        // list before the click.
        SendMessageA(info.hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        RECT rect{};
        SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        PostClick(info.hwndList, CentreOf(rect));
        return true;
    });
}

ScriptedUser& ScriptedUser::SetDateTime(int pickerId, SYSTEMTIME value) {
    char text[64];
    // The description is formatted once, when the step is queued.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", value.wYear, value.wMonth, value.wDay,
                  value.wHour, value.wMinute, value.wSecond);
    return Add(std::string("set date-time picker ") + std::to_string(pickerId) + " to " + text, [this, pickerId,
                                                                                                 value](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND picker = FindControl(active, pickerId);
        if (!picker || ClassName(picker) != DATETIMEPICK_CLASSA) {
            return NotYet("there is no date-time picker " + std::to_string(pickerId));
        }
        if (!Usable(picker)) return NotYet("picker " + std::to_string(pickerId) + " is disabled");
        // The picker's own edit fields cannot be typed into under Wine: the value is
        // set, the picker's change notice sent as it sends it, then the focus moves
        // in and on, as tabbing through would.
        SYSTEMTIME shown = value;
        if (!SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&shown))) {
            return NotYet("picker " + std::to_string(pickerId) + " refuses the value");
        }
        NMDATETIMECHANGE change{};
        change.nmhdr.hwndFrom = picker;
        change.nmhdr.idFrom = static_cast<UINT_PTR>(pickerId);
        change.nmhdr.code = DTN_DATETIMECHANGE;
        change.dwFlags = GDT_VALID;
        // The notice carries the value the picker now holds, read back after setting.
        SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&change.st));
        // Sent, not posted: the notice points to a structure on this stack, which is valid only
        // during the call.
        SendMessageA(GetParent(picker), WM_NOTIFY, static_cast<WPARAM>(pickerId), reinterpret_cast<LPARAM>(&change));
        const HWND dialog = GetAncestor(picker, GA_ROOT);
        PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(picker), TRUE);
        // Focus moves into the picker and then on to the next control, so the dialog sees the
        // picker lose focus as after tabbing through it.
        PostMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
        return true;
    });
}

ScriptedUser& ScriptedUser::CheckListRow(int row, bool checked, int listId) {
    return Add(std::string(checked ? "check" : "uncheck") + " list row " + std::to_string(row), [this, row, checked,
                                                                                                 listId](HWND active) {
        if (IsMenu(active)) return NotYet("a popup menu is open");
        const HWND list = Target(active, listId, WC_LISTVIEWA, "list");
        if (!list) return false;
        const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        if (row < 0 || row >= count) return NotYet("the list has " + std::to_string(count) + " rows");
        const auto state =
            static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
        // The state image index sits in bits 12 to 15; with list-view check boxes, index 2 means
        // checked and 1 unchecked.
        const bool isChecked = (state >> 12) == 2;
        // Already in the wanted state: done without any input.
        if (isChecked == checked) return true;
        // A click on the row's check box, where the row has one; else the space key
        // on the row, which toggles it too.
        RECT bounds{};
        bounds.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
        LVHITTESTINFO hit{};
        // Tests a point 8 pixels into the row, where a check box's state icon sits when the row
        // has one.
        hit.pt = {bounds.left + 8, (bounds.top + bounds.bottom) / 2};
        SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.iItem == row && (hit.flags & LVHT_ONITEMSTATEICON)) {
            PostClick(list, hit.pt);
        } else {
            LVITEMA focus{};
            focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
            focus.state = LVIS_FOCUSED | LVIS_SELECTED;
            // Without a check box, the row is made focused and selected so that the space key
            // toggles this row.
            SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&focus));
            PostMessageA(GetAncestor(list, GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
            PostKey(list, VK_SPACE);
        }
        return true;
    });
}

ScriptedUser& ScriptedUser::SendCommand(UINT commandId) {
    return Add("send command " + std::to_string(commandId), [this, commandId](HWND active) {
        if (IsMessageBox(active) || IsMenu(active)) return NotYet("a message box or menu is open");
        // A notice code of 0 and no control handle: the form a menu command takes.
        PostMessageA(active, WM_COMMAND, MAKEWPARAM(commandId, 0), 0);
        return true;
    });
}

ScriptedUser& ScriptedUser::ChooseMenuEntry(UINT commandId) {
    return Add("choose menu entry " + std::to_string(commandId), [this, commandId](HWND active) {
        if (!IsMenu(active)) return NotYet("no popup menu is open");
        const HMENU menu = reinterpret_cast<HMENU>(SendMessageA(active, MN_GETHMENU, 0, 0));
        // The entry, or the submenu entry that leads to it, in the open menu.
        std::function<bool(HMENU)> holds = [&](HMENU m) {
            for (int i = 0, n = GetMenuItemCount(m); i < n; ++i) {
                const HMENU sub = GetSubMenu(m, i);
                if (sub ? holds(sub) : GetMenuItemID(m, i) == commandId) return true;
            }
            return false;
        };
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            const HMENU sub = GetSubMenu(menu, i);
            const bool isEntry = !sub && GetMenuItemID(menu, i) == commandId;
            // Top-level entries that neither are the command nor lead to it are skipped.
            if (!isEntry && !(sub && holds(sub))) continue;
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            if (isEntry && (state & (MF_GRAYED | MF_DISABLED))) {
                GiveUp(active, "menu entry " + std::to_string(commandId) + " is greyed");
                return true;
            }
            RECT rect{};
            // With no window handle, GetMenuItemRect gives the item's screen rectangle in the open
            // menu, which PostMenuClick needs.
            GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &rect);
            if (isEntry) {
                // The choice is noted on the latest open menu before the click is posted.
                if (!menus_.empty()) menus_.back().chosen = commandId;
                PostMenuClick(active, CentreOf(rect));
                return true;
            }
            // A submenu opens when its entry is clicked; the entry is then in the new menu.
            PostMenuClick(active, CentreOf(rect));
            return NotYet("opening a submenu");
        }
        // Perhaps in a submenu window that is open already.
        HWND other = nullptr;
        // "#32768" is the class of popup menu windows; any other visible one is searched for the
        // entry as a direct item.
        while ((other = FindWindowExA(nullptr, other, "#32768", nullptr)) != nullptr) {
            if (other == active || !IsWindowVisible(other)) continue;
            const HMENU sub = reinterpret_cast<HMENU>(SendMessageA(other, MN_GETHMENU, 0, 0));
            for (int i = 0, n = GetMenuItemCount(sub); i < n; ++i) {
                if (GetSubMenu(sub, i) || GetMenuItemID(sub, i) != commandId) continue;
                if (GetMenuState(sub, static_cast<UINT>(i), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) {
                    GiveUp(active, "menu entry " + std::to_string(commandId) + " is greyed");
                    return true;
                }
                RECT rect{};
                GetMenuItemRect(nullptr, sub, static_cast<UINT>(i), &rect);
                if (!menus_.empty()) menus_.back().chosen = commandId;
                PostMenuClick(other, CentreOf(rect));
                return true;
            }
        }
        // The entry was found nowhere: the step ends and gives up.
        GiveUp(active, "the popup menu has no entry " + std::to_string(commandId));
        return true;
    });
}

ScriptedUser& ScriptedUser::FillFileDialog(std::string path) {
    return Add("fill the file dialog with \"" + path + "\"", [this, path](HWND active) {
        if (IsMenu(active) || IsMessageBox(active)) return NotYet("no file dialog is open");
        // The explorer-style combo is tried first, then the old-style edit.
        HWND name = FindControl(active, kFileNameCombo);
        if (!name) name = FindControl(active, kFileNameEdit);
        const HWND edit = name ? EditOf(name) : nullptr;
        if (!edit) return NotYet("no file dialog is open");
        // The name is set in one message, not typed; OK is then clicked to accept it.
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        const HWND ok = FindControl(active, IDOK);
        if (!ok) return NotYet("the file dialog has no OK button");
        PostMessageA(ok, BM_CLICK, 0, 0);
        return true;
    });
}

namespace {

// The tree item the folder browser shows chosen.
HTREEITEM ChosenTreeItem(HWND tree) {
    // TVGN_CARET gives the selected item; null when none is selected.
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// Chooses the child of the chosen tree item that has this name, as a person clicks it.
void ChooseChildItem(HWND tree, const std::string& name) {
    const HTREEITEM parent = ChosenTreeItem(tree);
    // With nothing selected there is no parent to look under, and nothing happens.
    if (!parent) return;
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    // The child is matched by exact text, letter case included; with no match the selection stays.
    if (const HTREEITEM child = TreeChild(tree, parent, name)) {
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
    }
}

}  // namespace

ScriptedUser& ScriptedUser::FillFolderDialog(std::string path) {
    return Add("choose the folder \"" + path + "\"", [this, path](HWND active) {
        const HWND tree = IsMenu(active) || IsMessageBox(active) ? nullptr : FindControlOfClass(active, WC_TREEVIEWA);
        if (!tree) return NotYet("no folder browser is open");
        // The browser may not take the folder at once (a busy machine, a slow shell enumeration):
        // it is chosen again on each tick until the tree shows it, and only then is OK clicked.
        const size_t slash = path.find_last_of('\\');
        // Only the last part after the final backslash is compared: for "a\\b\\c" that is "c", in
        // any letter case.
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const std::string shown = TreeItemText(tree, ChosenTreeItem(tree));
        if (lstrcmpiA(shown.c_str(), name.c_str()) != 0) {
            // TRUE tells the browser that lParam is a path string rather than an item list.
            SendMessageA(active, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
            if (lstrcmpiA(TreeItemText(tree, ChosenTreeItem(tree)).c_str(), name.c_str()) != 0) {
                // When the path alone does not move the selection, a child of the shown item with
                // that name is chosen instead.
                ChooseChildItem(tree, name);
            }
            // Waits in either case, so the tree is checked again on the next tick before OK is
            // clicked.
            return NotYet("the folder browser shows \"" + shown + "\" chosen, not \"" + path + "\"");
        }
        const HWND ok = FindControl(active, IDOK);
        if (!ok) return NotYet("the folder browser has no OK button");
        PostMessageA(ok, BM_CLICK, 0, 0);
        return true;
    });
}

ScriptedUser& ScriptedUser::CancelActive() { return Add("cancel", CancelStep()); }

ScriptedUser& ScriptedUser::CancelIfStillOpen() {
    Add("cancel if still open", CancelStep());
    // Sets mayBeLeft on the step just added, so it must come straight after that Add.
    steps_.back().mayBeLeft = true;
    return *this;
}

ScriptedUser::Step ScriptedUser::CancelStep() {
    return [this](HWND active) {
        // Menus close with Escape; message boxes get Cancel, else No, else OK; dialogs get their
        // usable Cancel button; anything else gets Escape.
        if (IsMenu(active)) {
            PostKey(active, VK_ESCAPE);
        } else if (IsMessageBox(active)) {
            // The box is recorded before it is dismissed, as AnswerMessageBox does.
            Record(active);
            if (!ClickButton(active, IDCANCEL) && !ClickButton(active, IDNO)) ClickButton(active, IDOK);
        } else if (const HWND cancel = FindControl(active, IDCANCEL); Usable(cancel)) {
            PostMessageA(cancel, BM_CLICK, 0, 0);
        } else {
            PostKey(active, VK_ESCAPE);
        }
        // Every branch returns true, so the cancel is tried once and not retried.
        return true;
    };
}

ScriptedUser& ScriptedUser::WaitMs(unsigned milliseconds) {
    // Shared so the start time outlives each call of the copied step; 0 means "not started yet".
    auto started = std::make_shared<DWORD>(0);
    return Add(
        "wait " + std::to_string(milliseconds) + " ms",
        [started, milliseconds](HWND) {
            const DWORD now = GetTickCount();
            // A tick count of exactly 0 is stored as 1, so it is not mistaken for "not started".
            if (!*started) *started = now ? now : 1;
            // The unsigned difference stays right when the tick count wraps; started at 1000 with
            // 500 ms, the step ends once now reaches 1500.
            return now - *started >= milliseconds;
        },
        milliseconds);
}

}  // namespace testkit
