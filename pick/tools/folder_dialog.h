// CFolderDialog: the class library's folder browser as the copy dialog uses it: it opens on an
// initial folder when one is given and asks before it closes on a typed path that is not valid.
#pragma once

#include "classlib/cfolder_browser.h"

class CFolderDialog : public CFolderBrowser {
public:
    // title, initial folder (null or empty: none), owner (null: the active window), browse flags.
    CFolderDialog(const char* title, const char* initialFolder, CWnd* parent, UINT flags);
    ~CFolderDialog() override;

    static constexpr char kInvalidPathQuestion[] = "The path entered is not valid! Continue ?";

protected:
    // Yes closes the browser (0), No keeps it open (1).
    int OnValidateFailed(const char* typedPath) override;
};
