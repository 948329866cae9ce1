#include "testing/scripted_user.h"

#include <algorithm>
#include <cstring>

namespace testkit {
namespace {

constexpr UINT kTickMs = 40;
// The ids of the text and icon of a message box (Windows and Wine use the same).
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconIds[] = {0x0014, 0x0440};

thread_local ScriptedUser* t_user = nullptr;

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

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

BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
    if (ClassName(child) == "Button" && IsWindowVisible(child)) {
        reinterpret_cast<std::vector<int>*>(param)->push_back(GetDlgCtrlID(child));
    }
    return TRUE;
}

BOOL CALLBACK FindModal(HWND window, LPARAM param) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    const std::string cls = ClassName(window);
    if (cls == "#32770" || cls == "#32768") {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

ScriptedUser::ScriptedUser() {
    t_user = this;
    timer_ = SetTimer(nullptr, 0, kTickMs, &ScriptedUser::OnTimer);
}

ScriptedUser::~ScriptedUser() {
    KillTimer(nullptr, timer_);
    if (t_user == this) t_user = nullptr;
}

ScriptedUser& ScriptedUser::Then(std::string description, Step step) {
    steps_.push_back({std::move(description), std::move(step)});
    return *this;
}

ScriptedUser& ScriptedUser::AnswerMessageBox(int buttonId) {
    return Then("answer a message box with button " + std::to_string(buttonId),
                [this, buttonId](HWND active) {
                    if (!IsMessageBox(active)) return false;
                    Record(active);
                    if (!ClickButton(active, buttonId)) {
                        GiveUp(active, "the message box \"" + WindowText(GetDlgItem(active, kBoxTextId)) +
                                           "\" has no button " + std::to_string(buttonId));
                        return true;
                    }
                    for (size_t i = 0; i < recorded_.size(); ++i) {
                        if (recorded_[i] == active) boxes_[i].answer = buttonId;
                    }
                    return true;
                });
}

bool ScriptedUser::IsMessageBox(HWND window) {
    if (!window || ClassName(window) != "#32770") return false;
    const HWND text = GetDlgItem(window, kBoxTextId);
    return text && ClassName(text) == "Static";
}

std::string ScriptedUser::WindowText(HWND window) {
    if (!window) return {};
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

HWND ScriptedUser::ActiveModalWindow() {
    const HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active) && IsWindowEnabled(active)) {
        const std::string cls = ClassName(active);
        if (cls == "#32770" || cls == "#32768") return active;
    }
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindModal, reinterpret_cast<LPARAM>(&found));
    return found;
}

bool ScriptedUser::ClickButton(HWND dialog, int id) {
    const HWND button = GetDlgItem(dialog, id);
    if (!button) return false;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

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

void ScriptedUser::GiveUp(HWND active, const std::string& why) {
    failures_.push_back(why);
    if (IsMessageBox(active)) {
        Record(active);
        if (!ClickButton(active, IDCANCEL) && !ClickButton(active, IDNO)) ClickButton(active, IDOK);
    } else if (active) {
        PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageA(active, WM_CLOSE, 0, 0);
    }
}

void CALLBACK ScriptedUser::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (t_user && !t_user->inTick_) t_user->Tick();
}

void ScriptedUser::Tick() {
    inTick_ = true;
    const HWND active = ActiveModalWindow();
    if (!active) {
        waitingSince_ = 0;
        inTick_ = false;
        return;
    }
    if (IsMessageBox(active)) Record(active);
    if (!steps_.empty() && steps_.front().step(active)) {
        steps_.pop_front();
        waitingSince_ = 0;
    } else {
        const DWORD now = GetTickCount();
        if (!waitingSince_) waitingSince_ = now;
        if (now - waitingSince_ > patienceMs_) {
            const std::string title = IsMessageBox(active)
                                          ? "message box \"" + WindowText(GetDlgItem(active, kBoxTextId)) + "\""
                                          : "window \"" + WindowText(active) + "\"";
            GiveUp(active, steps_.empty()
                               ? "the script ran out while the " + title + " waited"
                               : "could not " + steps_.front().description + " on the " + title);
            if (!steps_.empty()) steps_.pop_front();
            waitingSince_ = 0;
        }
    }
    inTick_ = false;
}

}  // namespace testkit
