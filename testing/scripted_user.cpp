// The scripted user's timer, the record of what was shown and giving up. The steps themselves
// are in scripted_user_steps.cpp, their text form in scripted_user_script.cpp.
#include "testing/scripted_user.h"

#include <algorithm>
#include <cstdio>

#include "classlib/cdialog.h"
#include "classlib/dialog_events.h"

namespace testkit {
namespace {

// Period of the thread timer; a tick runs at most one step, so ten steps take at least 400 ms.
constexpr UINT kTickMs = 40;
// The ids of the text and icon of a message box (Windows and Wine use the same).
constexpr int kBoxTextId = 0xFFFF;
// Tried in order; the first that shows one of the four system icons decides.
constexpr int kBoxIconIds[] = {0x0014, 0x0440};
constexpr char kWatcherClass[] = "DorvaneScriptedUserWatcher";

// A thread timer's callback gets no object, so OnTimer reaches the user through this; a newer user
// on the same thread replaces an older one.
thread_local ScriptedUser* t_user = nullptr;

// Process-wide, shared by every user on every thread, and created on first use.
ScriptedUser::FailureSink& Sink() {
    static ScriptedUser::FailureSink sink;
    return sink;
}

// Compares the shown handle with the shared system icons; any other icon gives None.
BoxIcon IconOf(HWND box) {
    for (int id : kBoxIconIds) {
        const HWND icon = GetDlgItem(box, id);
        if (!icon) continue;
        const HICON shown = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
        if (!shown) continue;
        if (shown == LoadIcon(nullptr, IDI_HAND)) return BoxIcon::Stop;
        if (shown == LoadIcon(nullptr, IDI_QUESTION)) return BoxIcon::Question;
        if (shown == LoadIcon(nullptr, IDI_EXCLAMATION)) return BoxIcon::Exclamation;
        if (shown == LoadIcon(nullptr, IDI_ASTERISK)) return BoxIcon::Information;
    }
    return BoxIcon::None;
}

// EnumChildWindows callback: appends the id of each visible Button descendant and always
// continues.
BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    if (ScriptedUser::ClassName(child) == "Button" && IsWindowVisible(child)) {
        reinterpret_cast<std::vector<int>*>(param)->push_back(GetDlgCtrlID(child));
    }
    return TRUE;
}

struct ModalSearch {
    const char* className;
    HWND found;
};

// Stops at the first visible, enabled thread window of the wanted class, so an owner disabled
// under a modal window is passed over.
BOOL CALLBACK FindVisibleOfClass(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<ModalSearch*>(param);
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    if (ScriptedUser::ClassName(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// Recurses into submenus; items that cannot be read are skipped, and an item holding a submenu
// keeps id 0.
std::vector<ShownMenuEntry> ReadMenu(HMENU menu) {
    std::vector<ShownMenuEntry> entries;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text - 1;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        ShownMenuEntry entry;
        entry.separator = (info.fType & MFT_SEPARATOR) != 0;
        entry.checked = (info.fState & MFS_CHECKED) != 0;
        entry.grayed = (info.fState & (MFS_GRAYED | MFS_DISABLED)) != 0;
        entry.text = entry.separator ? "" : text;
        if (info.hSubMenu) entry.submenu = ReadMenu(info.hSubMenu);
        else entry.id = info.wID;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool MenuContains(HMENU menu, HMENU wanted) {
    if (menu == wanted) return true;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const HMENU sub = GetSubMenu(menu, i);
        if (sub && MenuContains(sub, wanted)) return true;
    }
    return false;
}

// Depth-first, so the first match in menu order wins; separators and submenu holders keep id 0 and
// are never matched, even for id 0.
const ShownMenuEntry* FindEntry(const std::vector<ShownMenuEntry>& entries, UINT id) {
    for (const ShownMenuEntry& entry : entries) {
        if (!entry.separator && entry.submenu.empty() && entry.id == id) return &entry;
        if (const ShownMenuEntry* inner = FindEntry(entry.submenu, id)) return inner;
    }
    return nullptr;
}

}  // namespace

const ShownMenuEntry* ShownMenu::Find(UINT id) const { return FindEntry(entries, id); }

// Sets t_user before the timer starts, so the first tick finds this user; the class is registered
// once per process, and the message-only watcher keeps this in its user data for WatcherProc.
ScriptedUser::ScriptedUser() {
    t_user = this;
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ScriptedUser::WatcherProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kWatcherClass;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    watcher_ = CreateWindowExA(0, kWatcherClass, dialog_events::kWatcherTitle, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(watcher_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    timer_ = SetTimer(nullptr, 0, kTickMs, &ScriptedUser::OnTimer);
}

// Finish comes first, so steps that never ran are reported; then the timer stops, so no tick
// reaches a half-destroyed user.
ScriptedUser::~ScriptedUser() {
    Finish();
    KillTimer(nullptr, timer_);
    if (watcher_) DestroyWindow(watcher_);
    if (t_user == this) t_user = nullptr;
}

// wParam is the dialog, and lParam is its template id when it is shown and its result when it
// ends. An end marks the newest record of that handle that has not yet ended, so a handle reused
// by a later dialog closes the right record.
LRESULT CALLBACK ScriptedUser::WatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* user = reinterpret_cast<ScriptedUser*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (user && message == dialog_events::ShownMessage()) {
        ShownDialog shown;
        shown.window = reinterpret_cast<HWND>(wParam);
        shown.templateId = static_cast<UINT>(lParam);
        shown.owner = GetWindow(shown.window, GW_OWNER);
        shown.caption = WindowText(shown.window);
        user->dialogs_.push_back(std::move(shown));
        return 0;
    }
    if (user && message == dialog_events::EndedMessage()) {
        for (auto it = user->dialogs_.rbegin(); it != user->dialogs_.rend(); ++it) {
            if (it->window == reinterpret_cast<HWND>(wParam) && !it->ended) {
                it->ended = true;
                it->result = static_cast<INT_PTR>(lParam);
                break;
            }
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

ScriptedUser& ScriptedUser::Add(std::string description, Step step, unsigned extraPatienceMs) {
    steps_.push_back({std::move(description), std::move(step), extraPatienceMs});
    return *this;
}

ScriptedUser& ScriptedUser::Then(std::string description, Step step) {
    return Add(std::move(description), std::move(step));
}

// Drops only the trailing run of may-be-left steps: of click, cancel-if-open, cancel-if-open, only
// the click counts.
std::vector<std::string> ScriptedUser::StepsNotRun() const {
    size_t counted = steps_.size();
    while (counted > 0 && steps_[counted - 1].mayBeLeft) --counted;
    std::vector<std::string> descriptions;
    for (size_t i = 0; i < counted; ++i) descriptions.push_back(steps_[i].description);
    return descriptions;
}

// Empties the list afterwards, so a second call, as from the destructor, reports nothing again.
void ScriptedUser::Finish() {
    for (const std::string& description : StepsNotRun()) Fail("the step \"" + description + "\" never ran");
    steps_.clear();
}

// DoModal blocks in the dialog's modal loop, where the thread timer keeps ticking and the steps
// act.
INT_PTR ScriptedUser::RunModal(CDialog& dialog) {
    const INT_PTR result = dialog.DoModal();
    if (result == -1) Fail("the dialog (template " + std::to_string(dialog.m_nIDTemplate) + ") did not open");
    // A cancel for this dialog that it no longer needed must not act on a later window.
    while (!steps_.empty() && steps_.back().mayBeLeft) steps_.pop_back();
    return result;
}

// Tick clears the reason before each attempt, so a failure names the reason from the last try.
bool ScriptedUser::NotYet(std::string why) {
    notYet_ = std::move(why);
    return false;
}

// A dialog-class window counts as a box only when its text id holds a Static control.
bool ScriptedUser::IsMessageBox(HWND window) {
    if (!window || ClassName(window) != "#32770") return false;
    const HWND text = GetDlgItem(window, kBoxTextId);
    return text && ClassName(text) == "Static";
}

bool ScriptedUser::IsMenu(HWND window) { return window && ClassName(window) == "#32768"; }

std::string ScriptedUser::ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The length may exceed the text read, so the string is cut to what GetWindowTextA returned; a
// failure gives an empty string.
std::string ScriptedUser::WindowText(HWND window) {
    if (!window) return {};
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

HWND ScriptedUser::ActiveModalWindow() {
    // An open popup menu comes first: it runs its own loop while its owner stays active.
    ModalSearch menu{"#32768", nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindVisibleOfClass, reinterpret_cast<LPARAM>(&menu));
    if (menu.found) return menu.found;
    // Then the active dialog, and failing that any visible, enabled dialog of the thread; null
    // when there is none, which Tick takes as nothing waiting.
    const HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active) && IsWindowEnabled(active) && ClassName(active) == "#32770") return active;
    ModalSearch dialog{"#32770", nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &FindVisibleOfClass, reinterpret_cast<LPARAM>(&dialog));
    return dialog.found;
}

// Tick sees the same box on every tick; the handle list keeps it to one record.
void ScriptedUser::Record(HWND box) {
    if (std::find(recorded_.begin(), recorded_.end(), box) != recorded_.end()) return;
    ShownMessageBox shown;
    shown.owner = GetWindow(box, GW_OWNER);
    shown.text = WindowText(GetDlgItem(box, kBoxTextId));
    shown.caption = WindowText(box);
    shown.icon = IconOf(box);
    EnumChildWindows(box, &CollectButton, reinterpret_cast<LPARAM>(&shown.buttons));
    recorded_.push_back(box);
    boxes_.push_back(std::move(shown));
}

// The owner recorded is the window that is active when the menu is first seen.
void ScriptedUser::RecordMenu(HWND menuWindow) {
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    if (!menu) return;
    // A submenu opened from a menu already recorded belongs to that record.
    for (HMENU open : recordedMenus_) {
        if (MenuContains(open, menu)) return;
    }
    recordedMenus_.push_back(menu);
    ShownMenu shown;
    shown.owner = GetActiveWindow();
    shown.entries = ReadMenu(menu);
    menus_.push_back(std::move(shown));
}

// Returns the old sink so a test can put it back.
ScriptedUser::FailureSink ScriptedUser::SetFailureSink(FailureSink sink) {
    FailureSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

// Every failure goes to stderr and to the record; the sink hears it only when failures are not
// expected.
void ScriptedUser::Fail(std::string why) {
    std::fprintf(stderr, "scripted user: %s\n", why.c_str());
    std::fflush(stderr);
    if (!expectFailures_ && Sink()) Sink()(why);
    failures_.push_back(std::move(why));
}

// A menu is ended; a box gets Cancel, else No, else OK; any other window gets a posted Cancel
// command and a close, handled after the tick returns.
void ScriptedUser::GiveUp(HWND active, const std::string& why) {
    Fail(why);
    if (IsMenu(active)) {
        EndMenu();
    } else if (IsMessageBox(active)) {
        Record(active);
        if (!ClickButton(active, IDCANCEL) && !ClickButton(active, IDNO)) ClickButton(active, IDOK);
    } else if (active) {
        PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageA(active, WM_CLOSE, 0, 0);
    }
}

// A step may run a nested message loop in which the timer fires again; inTick_ keeps that tick
// from starting over.
void CALLBACK ScriptedUser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (t_user && !t_user->inTick_) t_user->Tick();
}

void ScriptedUser::Tick() {
    inTick_ = true;
    const HWND active = ActiveModalWindow();
    if (!IsMenu(active)) recordedMenus_.clear();  // the menu session is over
    if (!active) {
        waitingSince_ = 0;
        inTick_ = false;
        return;
    }
    if (IsMessageBox(active)) Record(active);
    if (IsMenu(active)) RecordMenu(active);
    notYet_.clear();
    // Only the front step is tried; on success, the next tick tries the following one.
    if (!steps_.empty() && steps_.front().step(active)) {
        steps_.pop_front();
        waitingSince_ = 0;
    } else {
        const DWORD now = GetTickCount();
        if (!waitingSince_) waitingSince_ = now;
        const unsigned patience = patienceMs_ + (steps_.empty() ? 0 : steps_.front().extraPatienceMs);
        // Unsigned subtraction stays right across a GetTickCount wrap. With a patience of 8000 and
        // an extra 2000, the window is given up once more than 10000 ms have passed.
        if (now - waitingSince_ > patience) {
            std::string title;
            if (IsMessageBox(active)) title = "message box \"" + WindowText(GetDlgItem(active, kBoxTextId)) + "\"";
            else if (IsMenu(active)) title = "popup menu";
            else title = "window \"" + WindowText(active) + "\"";
            std::string why = steps_.empty() ? "the script ran out while the " + title + " waited"
                                             : "could not " + steps_.front().description + " on the " + title;
            if (!steps_.empty() && !notYet_.empty()) why += ": " + notYet_;
            GiveUp(active, why);
            // The failed step is dropped; with no steps left, a window still open is given up
            // again after another full patience.
            if (!steps_.empty()) steps_.pop_front();
            waitingSince_ = 0;
        }
    }
    inTick_ = false;
}

}  // namespace testkit
