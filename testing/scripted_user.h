// ScriptedUser: drives the real windows of the calling thread as a person would, from a list
// of steps. It runs on a thread timer, so it acts only when the current modal loop (a dialog,
// a message box, a popup menu) has nothing else to do and the screen has settled. Each step
// acts on the active modal window through its controls, with posted mouse and keyboard
// messages, so the controls notify exactly as they do for a person and every handler runs
// after the step has returned (a handler may open the next modal window).
//
// What was shown is recorded for the test to check: every message box (owner, text, caption,
// icon, buttons, answer), every popup menu (entries with their ids, texts, checks and greying,
// and the entry chosen) and every dialog of the class library (template, caption, result).
//
// When the steps run out while a modal window still waits, or a step cannot act for too
// long, the failure is recorded and the window is closed, so a test fails instead of hanging.
// A step that never ran is a failure too, reported when the user finishes (Finish, at the
// latest its destructor): checks inside steps cannot pass unseen because a dialog never opened
// or closed early. Only a trailing "cancel if still open" step (CancelIfStillOpen) may be left.
// RunModal runs a dialog and fails when it does not open. Every failure is also written to
// stderr and handed to the process's failure sink (the test programs install one that fails
// the running test), unless the user expects failures.
//
// Each step has a one-line text form (Line/LoadScript), for scripts read from a file:
//   click ID                      press the button (or check box) with this id
//   type ID TEXT                  select the edit's text and type TEXT over it (the rest of the line)
//   key NAME|NUMBER               press a key on the focused control (enter, escape, tab, space,
//                                 up, down, left, right, home, end, delete, f4, or a virtual-key number)
//   choose-tree [@ID] A/B/C       click the tree item found by its text path (expanding on the way)
//   expand-tree [@ID] A/B         click the expand button of that item
//   dblclick-tree [@ID] A/B       double-click it;  rclick-tree [@ID] A/B  right-click it
//   choose-row [@ID] N            click row N of the list;  choose-rows [@ID] N,M,...  ctrl-click more
//   choose-row-text [@ID] TEXT    click the row whose first column is TEXT
//   dblclick-row [@ID] N          double-click row N;  rclick-row [@ID] N  right-click it
//   tab [@ID] N                   click tab N
//   combo ID TEXT                 open the combo box and click its entry TEXT
//   datetime ID YYYY-MM-DD [HH:MM:SS]  set the date-time picker, with its change notice, and
//                                 move the focus in and on (the picker cannot be typed into)
//   check-row [@ID] N on|off      check or clear the check box of list row N
//   menu ID                       click the entry with this command id in the open popup menu
//   command ID                    send the active dialog this command, as its host would
//   answer BUTTON                 answer the message box (ok, cancel, yes, no, retry, abort, ignore or an id)
//   file PATH                     type PATH into the open file dialog and press its OK
//   folder PATH                   choose PATH in the open folder browser and press its OK
//   cancel                        press Cancel (or Escape) on the active window
//   cancel-if-open                the same, when a window is still open; may be left at the end
//   wait MS                       let MS milliseconds of the modal loop pass (timers run)
//   map-click X Y                 click the map view's map at a client point (map-dblclick,
//                                 map-rclick alike)
//   bar-dblclick SIDE X Y         double-click a bar (left, right, top or bottom) at a client point
//   map-drag X1 Y1 X2 Y2          press on the map at the first point, move to the second, let go
//   map-wheel DELTA [left]        one wheel message over the map (with the left button held)
//   map-hover X Y MS              rest the mouse on the map at the point for MS milliseconds
// Without @ID the first visible control of that kind in the active window is used. Numbers are
// decimal (leading zeros change nothing), or hexadecimal after "0x". Blank lines and lines
// starting with '#' are skipped.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDialog;

namespace testkit {

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

// The windows of a pick dialog's map view: the map window and its four link bars.
enum class MapPart { Map, Left, Right, Top, Bottom };

struct ShownMessageBox {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    std::vector<int> buttons;  // the ids of its buttons (IDOK, IDCANCEL, IDYES, ...)
    int answer = 0;            // the button the scripted user chose (0: closed otherwise)
};

struct ShownMenuEntry {
    UINT id = 0;  // command id (0 for separators and submenus)
    std::string text;
    bool separator = false;
    bool checked = false;
    bool grayed = false;
    std::vector<ShownMenuEntry> submenu;
};

struct ShownMenu {
    HWND owner = nullptr;  // the window that was active when the menu opened
    std::vector<ShownMenuEntry> entries;
    UINT chosen = 0;  // the command id the scripted user clicked (0: none)

    // The entry with this command id (submenus included), or null.
    const ShownMenuEntry* Find(UINT id) const;
};

struct ShownDialog {
    HWND window = nullptr;
    HWND owner = nullptr;  // its owner window (none for an owner-less dialog)
    UINT templateId = 0;
    std::string caption;  // after its initialisation
    bool ended = false;
    INT_PTR result = 0;  // the modal result (0 for a modeless dialog)
};

class ScriptedUser {
public:
    // A step acts on the active modal window; it returns true when it has done its work and
    // false to be tried again on a later tick (NotYet tells why, for the failure message).
    using Step = std::function<bool(HWND active)>;

    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // --- steps ---
    // Waits for a message box and presses its button with this id.
    ScriptedUser& AnswerMessageBox(int buttonId);
    ScriptedUser& Click(int controlId);
    ScriptedUser& Type(int editId, std::string text);
    ScriptedUser& PressKey(int virtualKey);
    ScriptedUser& ChooseTreeItem(std::string path, int treeId = 0);
    ScriptedUser& ExpandTreeItem(std::string path, int treeId = 0);
    ScriptedUser& DoubleClickTreeItem(std::string path, int treeId = 0);
    ScriptedUser& RightClickTreeItem(std::string path, int treeId = 0);
    ScriptedUser& ChooseListRow(int row, int listId = 0);
    // Clicks the first row, then ctrl-clicks the others.
    ScriptedUser& ChooseListRows(std::vector<int> rows, int listId = 0);
    ScriptedUser& ChooseListRowByText(std::string text, int listId = 0);
    ScriptedUser& DoubleClickListRow(int row, int listId = 0);
    ScriptedUser& RightClickListRow(int row, int listId = 0);
    ScriptedUser& PickTab(int index, int tabId = 0);
    ScriptedUser& ChooseComboEntry(int comboId, std::string text);
    // Sets a date-time picker's value, sends the change notice the picker sends (DTN_DATETIMECHANGE)
    // and moves the focus into the picker and on to the next control, as a person tabbing
    // through would leave it: Wine's picker takes no typed dates.
    ScriptedUser& SetDateTime(int pickerId, SYSTEMTIME value);
    // Checks or clears a row's check box in a list with check boxes: a click on the box, or
    // the space key on the row where the box cannot be hit.
    ScriptedUser& CheckListRow(int row, bool checked, int listId = 0);
    ScriptedUser& ChooseMenuEntry(UINT commandId);
    // Posts a command to the active dialog (not to a message box or a menu), as the host or a
    // shortcut sends a command that no menu offers.
    ScriptedUser& SendCommand(UINT commandId);
    ScriptedUser& FillFileDialog(std::string path);
    ScriptedUser& FillFolderDialog(std::string path);
    // Cancel on a dialog or message box (Escape on a menu).
    ScriptedUser& CancelActive();
    // The same step, left without a failure when it is still waiting at the end: the last
    // step of a script whose earlier steps may already have closed the dialog.
    ScriptedUser& CancelIfStillOpen();
    ScriptedUser& WaitMs(unsigned milliseconds);
    // --- the map view of the active pick dialog (the map and its bars inside the map frame) ---
    // Points are client points of the part, given or computed when the step runs; the cursor
    // is put there first, as Wine sends the windows moves of the real pointer.
    using PointSource = std::function<POINT()>;
    ScriptedUser& MapClick(POINT at, MapPart part = MapPart::Map);
    ScriptedUser& MapClick(PointSource at, MapPart part = MapPart::Map);
    ScriptedUser& MapDoubleClick(POINT at, MapPart part = MapPart::Map);
    ScriptedUser& MapDoubleClick(PointSource at, MapPart part = MapPart::Map);
    ScriptedUser& MapRightClick(POINT at, MapPart part = MapPart::Map);
    ScriptedUser& MapRightClick(PointSource at, MapPart part = MapPart::Map);
    // Presses the left button at `from` on the map, moves to `to` and lets go.
    ScriptedUser& MapDrag(POINT from, POINT to);
    // One wheel message over the middle of the map (negative: towards the user).
    ScriptedUser& MapWheel(int delta, bool leftHeld = false);
    // Moves the mouse to the point and lets it rest there for the time given.
    ScriptedUser& MapHover(POINT at, unsigned milliseconds, MapPart part = MapPart::Map);
    ScriptedUser& MapHover(PointSource at, unsigned milliseconds, MapPart part = MapPart::Map);
    // The map window or a bar of a dialog's map view, or null.
    static HWND MapWindow(HWND active, MapPart part);

    // A step of any kind, with a description for failure messages.
    ScriptedUser& Then(std::string description, Step step);
    // One step in its text form (see the top of this file); a line that cannot be read is
    // recorded as a failure. LoadScript adds every line of a script.
    ScriptedUser& Line(const std::string& line);
    ScriptedUser& LoadScript(const std::string& script);

    // --- what was shown ---
    const std::vector<ShownMessageBox>& MessageBoxes() const { return boxes_; }
    const std::vector<ShownMenu>& Menus() const { return menus_; }
    const std::vector<ShownDialog>& Dialogs() const { return dialogs_; }
    // True when every step has been done (a trailing CancelIfStillOpen aside).
    bool Done() const { return StepsNotRun().empty(); }
    // The descriptions of the steps still waiting, a trailing CancelIfStillOpen aside.
    std::vector<std::string> StepsNotRun() const;
    // What went wrong (script ran out, a step could not act, a step never ran, a dialog did
    // not open); empty when all went well.
    const std::vector<std::string>& Failures() const { return failures_; }

    // Runs the dialog modally while the steps act on it and returns its result; a dialog that
    // does not open (DoModal gives -1) is a failure. A trailing CancelIfStillOpen that the
    // dialog no longer needed is dropped when it ends.
    INT_PTR RunModal(CDialog& dialog);
    // Ends the script: every step that never ran is a failure, and is dropped. The destructor
    // finishes a user that was not finished.
    void Finish();

    // How long a modal window may wait for a step that cannot act, or with no step left.
    void SetPatienceMs(unsigned milliseconds) { patienceMs_ = milliseconds; }
    // Failures are then only recorded (for tests of the failures themselves).
    ScriptedUser& ExpectFailures() {
        expectFailures_ = true;
        return *this;
    }
    // Where failures go besides the record (null: nowhere); process-wide. Returns the sink
    // that was set before.
    using FailureSink = std::function<void(const std::string& failure)>;
    static FailureSink SetFailureSink(FailureSink sink);

    // --- helpers for steps ---
    static bool IsMessageBox(HWND window);
    static bool IsMenu(HWND window);
    static std::string WindowText(HWND window);
    static std::string ClassName(HWND window);
    static HWND ActiveModalWindow();
    // The visible control with this id: the window's own, else one at any depth; or null.
    static HWND FindControl(HWND window, int id);
    // The first visible control of this window class inside the window, or null.
    static HWND FindControlOfClass(HWND window, const char* className);
    // Presses a button of a dialog as a click would; false when there is no such button.
    static bool ClickButton(HWND dialog, int id);
    // Posts a mouse click (button down and up) at a client point of the window, with the
    // cursor moved there first. Button: WM_LBUTTONDOWN or WM_RBUTTONDOWN; keys: MK_CONTROL...
    static void PostClick(HWND window, POINT client, UINT buttonDown = WM_LBUTTONDOWN, WPARAM keys = 0);
    static void PostDoubleClick(HWND window, POINT client);
    // Records why the current step cannot act yet and returns false.
    bool NotYet(std::string why);

private:
    struct PendingStep {
        std::string description;
        Step step;
        unsigned extraPatienceMs = 0;
        bool mayBeLeft = false;  // may be left at the end (CancelIfStillOpen)
    };
    enum class TreeAction { Choose, Expand, DoubleClick, RightClick };
    enum class RowAction { Choose, DoubleClick, RightClick };

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    static LRESULT CALLBACK WatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Tick();
    void Record(HWND box);
    void RecordMenu(HWND menuWindow);
    void GiveUp(HWND active, const std::string& why);
    void Fail(std::string why);
    ScriptedUser& Add(std::string description, Step step, unsigned extraPatienceMs = 0);
    Step CancelStep();
    ScriptedUser& TreeStep(TreeAction action, std::string path, int treeId);
    ScriptedUser& RowStep(RowAction action, int row, int listId);
    ScriptedUser& MapStep(const std::string& what, MapPart part, std::function<void(HWND)> act);
    // The control the step means: by id, or the first visible one of the class.
    HWND Target(HWND active, int id, const char* className, const std::string& what);

    UINT_PTR timer_ = 0;
    HWND watcher_ = nullptr;
    std::deque<PendingStep> steps_;
    std::vector<ShownMessageBox> boxes_;
    std::vector<HWND> recorded_;
    std::vector<ShownMenu> menus_;
    std::vector<HMENU> recordedMenus_;
    std::vector<ShownDialog> dialogs_;
    std::vector<std::string> failures_;
    std::string notYet_;
    unsigned patienceMs_ = 8000;
    bool expectFailures_ = false;
    DWORD waitingSince_ = 0;
    bool inTick_ = false;
};

}  // namespace testkit
