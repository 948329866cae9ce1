// CFolderBrowser: the shell's folder browser with its callback. The virtual hooks run while the
// browser is open, with its window at hand (BrowseWindow): OnInitialized (choose the initial
// folder), OnSelChanged, OnValidateFailed (a typed path that is not a folder; return 0 to
// close the browser, non-zero to stay).
#pragma once

#include <windows.h>

#include <shlobj.h>

#include "classlib/cstring.h"

class CWnd;

class CFolderBrowser {
public:
    // flags: BIF_RETURNONLYFSDIRS, BIF_EDITBOX, BIF_VALIDATE, ...
    CFolderBrowser(const char* title, const char* initialFolder, CWnd* owner, UINT flags);
    virtual ~CFolderBrowser() = default;
    CFolderBrowser(const CFolderBrowser&) = delete;
    CFolderBrowser& operator=(const CFolderBrowser&) = delete;

    enum Result { kChosen = 1, kNoPath = 2, kCancelled = -1 };
    // kChosen with the folder's path in GetPath(); kNoPath when the chosen item has no
    // file-system path; kCancelled when the user cancelled.
    virtual INT_PTR DoModal();

    const CString& GetPath() const { return path_; }
    const CString& GetDisplayName() const { return displayName_; }
    const CString& GetInitialFolder() const { return initialFolder_; }

protected:
    virtual void OnInitialized();
    virtual void OnSelChanged(LPCITEMIDLIST item);
    virtual int OnValidateFailed(const char* typedPath);

    // The browser's window while a hook runs; null otherwise.
    HWND BrowseWindow() const { return browseWindow_; }
    // Browser messages for the hooks.
    void SetSelection(const char* path);
    void EnableOK(BOOL enable);
    void SetStatusText(const char* text);

private:
    static int CALLBACK Callback(HWND window, UINT message, LPARAM lParam, LPARAM data);

    CString title_;
    CString initialFolder_;
    CString path_;
    CString displayName_;
    CWnd* owner_;
    UINT flags_;
    HWND browseWindow_ = nullptr;
};
