// Dialog events: each dialog of the class library tells a watcher window, when the process has
// one, that it was shown (after its initialisation) and how it ended. The scripted user makes
// the watcher, so tests and the host stand-in can record every dialog and its result, also for
// dialogs of another module's copy of the class library. Without a watcher nothing is sent.
#pragma once

#include <windows.h>

namespace dialog_events {

// The title of the watcher: a message-only window of the same process.
inline constexpr char kWatcherTitle[] = "DorvaneDialogWatcher";

// Sent to the watcher: wParam the dialog window, lParam its template id.
UINT ShownMessage();
// Sent to the watcher: wParam the dialog window (destroyed by now), lParam the result of the
// modal run (0 for a modeless dialog, when its window is destroyed).
UINT EndedMessage();

void NotifyShown(HWND dialog, UINT templateId);
void NotifyEnded(HWND dialog, INT_PTR result);

}  // namespace dialog_events
