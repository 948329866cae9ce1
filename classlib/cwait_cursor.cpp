/*
 * Keeps one process-wide count of open waits: the first BeginWaitCursor saves the cursor it
 * replaces, and the EndWaitCursor that brings the count to zero puts that cursor back, or the
 * arrow when none was saved. Extra End calls have no effect, because the count never goes below
 * zero.
 */
#include "classlib/cwait_cursor.h"

#include <atomic>

namespace {
std::atomic<int> g_waitCount{0};
HCURSOR g_cursorBefore = nullptr;
}  // namespace

void BeginWaitCursor() {
    if (g_waitCount.fetch_add(1) == 0) g_cursorBefore = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    else ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void EndWaitCursor() {
    int count = g_waitCount.load();
    // The loop decrements only while positive; count ends as the value seen before the decrement,
    // so 1 means this call closed the last wait.
    while (count > 0 && !g_waitCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1) ::SetCursor(g_cursorBefore ? g_cursorBefore : ::LoadCursor(nullptr, IDC_ARROW));
}

void RestoreWaitCursor() {
    if (IsWaitCursorUp()) ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

bool IsWaitCursorUp() { return g_waitCount.load() > 0; }
