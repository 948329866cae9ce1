// The scripted user for the host test written in C (c_host_test.c): three C entries, one that
// queues a script's steps for the dialogs of the export call that follows, one that counts the
// windows shown meanwhile, and one that ends the script once the call has returned and says what
// went wrong. Only this file of that test
// is C++; the host itself stays C and includes only the public header.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "testing/scripted_user.h"

namespace {

std::unique_ptr<testkit::ScriptedUser> g_user;

void CopyOut(const std::string& text, char* out, int size) {
    if (!out || size <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

// The steps of `script` (the scripted user's text form, one step a line) wait for the next
// dialogs on this thread. 0 when a line is no step (its reason in `problems`), else 1.
extern "C" int ScriptBegin(const char* script, char* problems, int size) noexcept {
    try {
        g_user = std::make_unique<testkit::ScriptedUser>();
        g_user->ExpectFailures();
        g_user->LoadScript(script);
        if (!g_user->Failures().empty()) {
            CopyOut(g_user->Failures().front(), problems, size);
            return 0;
        }
        return 1;
    } catch (...) {
        CopyOut("the script could not be loaded", problems, size);
        return 0;
    }
}

// The dialogs and message boxes shown since the script began (0 without a script).
extern "C" int ScriptWindowsShown() noexcept {
    if (!g_user) return 0;
    return static_cast<int>(g_user->Dialogs().size() + g_user->MessageBoxes().size());
}

// Ends the script after the call: the steps that never ran and those that could not act are
// problems; their number is returned, the first of them written into `problems`.
extern "C" int ScriptEnd(char* problems, int size) noexcept {
    try {
        if (!g_user) return 0;
        g_user->Finish();
        const int count = static_cast<int>(g_user->Failures().size());
        if (count > 0) CopyOut(g_user->Failures().front(), problems, size);
        g_user.reset();
        return count;
    } catch (...) {
        CopyOut("the script could not be ended", problems, size);
        return 1;
    }
}
