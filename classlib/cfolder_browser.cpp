/*
 * Runs the shell's folder browser and passes its callback messages to virtual hooks. DoModal
 * passes the object's address as the callback data, so the static Callback can find the object.
 * While a hook runs, browseWindow_ holds the browser's window, which lets SetSelection, EnableOK
 * and SetStatusText send messages to it; outside a hook those calls do nothing. After the browser
 * closes, DoModal turns the chosen item list into a path.
 */
#include "classlib/cfolder_browser.h"

#include "classlib/callback_fault.h"
#include "classlib/cwnd.h"

CFolderBrowser::CFolderBrowser(const char* title, const char* initialFolder, CWnd* owner, UINT flags)
    : title_(title), initialFolder_(initialFolder), owner_(owner), flags_(flags) {}

INT_PTR CFolderBrowser::DoModal() {
    HWND owner = SafeHwnd(owner_);
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    if (!owner) owner = ::GetActiveWindow();

    char display[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title_;
    info.ulFlags = flags_;
    info.lpfn = &CFolderBrowser::Callback;
    // The static callback gets this pointer back as its data argument.
    info.lParam = reinterpret_cast<LPARAM>(this);

    // The shell browser needs COM on this thread; CoUninitialize runs only after a successful
    // CoInitialize (S_FALSE included) so the count stays balanced.
    const HRESULT com = ::CoInitialize(nullptr);
    LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info);
    INT_PTR result = kCancelled;
    if (chosen) {
        char path[MAX_PATH] = {};
        // The display name is kept even when the item has no file-system path, so it is still set
        // for kNoPath.
        displayName_ = display;
        if (::SHGetPathFromIDListA(chosen, path)) {
            path_ = path;
            result = kChosen;
        } else {
            result = kNoPath;
        }
        ::CoTaskMemFree(chosen);
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}

int CALLBACK CFolderBrowser::Callback(HWND window, UINT message, LPARAM lParam, LPARAM data) {
    auto* self = reinterpret_cast<CFolderBrowser*>(data);
    // Set only for the length of one message, so the Set helpers work inside hooks and do nothing
    // after the browser closes.
    self->browseWindow_ = window;
    const int answer = GuardCallback(0, [&] {
        switch (message) {
        case BFFM_INITIALIZED: self->OnInitialized(); break;
        case BFFM_SELCHANGED: self->OnSelChanged(reinterpret_cast<LPCITEMIDLIST>(lParam)); break;
        // Only this message passes a hook's answer back to the browser; the others answer 0.
        case BFFM_VALIDATEFAILEDA: return self->OnValidateFailed(reinterpret_cast<const char*>(lParam));
        default: break;
        }
        return 0;
    });
    self->browseWindow_ = nullptr;
    return answer;
}

void CFolderBrowser::OnInitialized() {
    if (!initialFolder_.IsEmpty()) SetSelection(initialFolder_);
}
void CFolderBrowser::OnSelChanged(LPCITEMIDLIST) {}
int CFolderBrowser::OnValidateFailed(const char*) { return 1; }

void CFolderBrowser::SetSelection(const char* path) {
    // wParam TRUE tells the browser the lParam is a path string, not an item list.
    if (browseWindow_) ::SendMessageA(browseWindow_, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(path));
}
void CFolderBrowser::EnableOK(BOOL enable) {
    if (browseWindow_) ::SendMessageA(browseWindow_, BFFM_ENABLEOK, 0, enable);
}
void CFolderBrowser::SetStatusText(const char* text) {
    if (browseWindow_) ::SendMessageA(browseWindow_, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(text));
}
