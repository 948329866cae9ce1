/*
 * Wraps the class library's folder browser, passing an empty string for a null initial folder and
 * asking the user before it accepts an invalid typed path.
 */
#include "pick/tools/folder_dialog.h"

#include "classlib/message_box.h"

CFolderDialog::CFolderDialog(const char* title, const char* initialFolder, CWnd* parent, UINT flags)
    : CFolderBrowser(title, initialFolder ? initialFolder : "", parent, flags) {}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::OnValidateFailed(const char* /*typedPath*/) {
    const int answer =
        ShowMessageBox(BrowseWindow(), kInvalidPathQuestion, nullptr, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Yes answers 0, letting the browser close; any other answer gives 1 and keeps it open.
    return answer == IDYES ? 0 : 1;
}
