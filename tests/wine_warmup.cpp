// Shows and closes one window, so that Wine starts its desktop and service processes. The
// prefix set-up runs it with its output closed: those processes then never hold a test
// program's output open.
#include <windows.h>

int main() {
    const HWND window =
        CreateWindowA("STATIC", "warm-up", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    if (window) DestroyWindow(window);
    return 0;
}
