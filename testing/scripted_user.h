// ScriptedUser: drives the real windows of the calling thread as a person would, from a list
// of steps. It runs on a thread timer, so it acts only when the current modal loop (a dialog,
// a message box) has nothing else to do and the screen has settled. Each step acts on the
// active modal window; what was shown (every message box with its owner, text, caption,
// icon and buttons) is recorded for the test to check.
//
// When the steps run out while a modal window still waits, or a step cannot act for too
// long, the failure is recorded and the window is closed, so a test fails instead of hanging.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

struct ShownMessageBox {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    BoxIcon icon = BoxIcon::None;
    std::vector<int> buttons;  // the ids of its buttons (IDOK, IDCANCEL, IDYES, ...)
    int answer = 0;            // the button the scripted user chose (0: closed otherwise)
};

class ScriptedUser {
public:
    // A step acts on the active modal window; it returns true when it has done its work and
    // false to be tried again on a later tick.
    using Step = std::function<bool(HWND active)>;

    ScriptedUser();
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Waits for a message box and presses its button with this id.
    ScriptedUser& AnswerMessageBox(int buttonId);
    // A step of any kind, with a description for failure messages.
    ScriptedUser& Then(std::string description, Step step);

    const std::vector<ShownMessageBox>& MessageBoxes() const { return boxes_; }
    // True when every step has been done.
    bool Done() const { return steps_.empty(); }
    // What went wrong (script ran out, a step could not act); empty when all went well.
    const std::vector<std::string>& Failures() const { return failures_; }

    // How long a modal window may wait for a step that cannot act, or with no step left.
    void SetPatienceMs(unsigned milliseconds) { patienceMs_ = milliseconds; }

    // Helpers for steps.
    static bool IsMessageBox(HWND window);
    static std::string WindowText(HWND window);
    static HWND ActiveModalWindow();
    // Presses a button of a dialog as a click would; false when there is no such button.
    static bool ClickButton(HWND dialog, int id);

private:
    struct PendingStep {
        std::string description;
        Step step;
    };

    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    void Record(HWND box);
    void GiveUp(HWND active, const std::string& why);

    UINT_PTR timer_ = 0;
    std::deque<PendingStep> steps_;
    std::vector<ShownMessageBox> boxes_;
    std::vector<HWND> recorded_;
    std::vector<std::string> failures_;
    unsigned patienceMs_ = 8000;
    DWORD waitingSince_ = 0;
    bool inTick_ = false;
};

}  // namespace testkit
