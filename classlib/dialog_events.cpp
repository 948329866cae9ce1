/*
 * Finds this process's watcher among the message-only windows and sends it a registered message
 * when a dialog is shown or ends; with no watcher, nothing is sent. Each message id is registered
 * by name on first use and then kept.
 */
#include "classlib/dialog_events.h"

namespace dialog_events {
namespace {
// The watcher of this process (message-only windows of every process share one parent).
HWND Watcher() {
    HWND window = nullptr;
    // Each search starts after the last match, so every window with the watcher title is tried
    // until one belongs to this process.
    while ((window = ::FindWindowExA(HWND_MESSAGE, window, nullptr, kWatcherTitle)) != nullptr) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == ::GetCurrentProcessId()) return window;
    }
    return nullptr;
}
}  // namespace

UINT ShownMessage() {
    // The same name yields the same id in every module, so copies of the class library agree.
    static const UINT message = ::RegisterWindowMessageA("DorvaneDialogShown");
    return message;
}

UINT EndedMessage() {
    static const UINT message = ::RegisterWindowMessageA("DorvaneDialogEnded");
    return message;
}

void NotifyShown(HWND dialog, UINT templateId) {
    if (const HWND watcher = Watcher()) {
        ::SendMessageA(watcher, ShownMessage(), reinterpret_cast<WPARAM>(dialog), static_cast<LPARAM>(templateId));
    }
}

void NotifyEnded(HWND dialog, INT_PTR result) {
    if (const HWND watcher = Watcher()) {
        ::SendMessageA(watcher, EndedMessage(), reinterpret_cast<WPARAM>(dialog), static_cast<LPARAM>(result));
    }
}

}  // namespace dialog_events
