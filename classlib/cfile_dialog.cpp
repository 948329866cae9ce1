/*
 * Wraps the system's file-open and file-save dialogs. The constructor turns the '|'-separated
 * filter into the NUL-separated form the system reads and points m_ofn at the object's own
 * buffers, so m_ofn must not outlive the object. DoModal picks a top-level owner and runs the
 * dialog, which writes the chosen path into file_. The Get methods then split that path into name,
 * extension and title.
 */
#include "classlib/cfile_dialog.h"

#include "classlib/cwnd.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(openFileDialog != FALSE), parent_(parent) {
    if (filter) {
        filter_ = filter;
        for (char& ch : filter_) {
            if (ch == '|') ch = '\0';
        }
        // If the caller leaves out the closing "||", this '\0' and the one c_str adds still end
        // the filter with two terminators: "A|*.a" becomes "A\0*.a\0\0".
        filter_.push_back('\0');  // a filter ends with two terminators
    }
    if (defaultExtension) defaultExt_ = defaultExtension;
    // file_ holds the initial name and receives the chosen path; lstrcpynA cuts a longer name to
    // fit and keeps the terminator.
    if (fileName) lstrcpynA(file_, fileName, sizeof file_);

    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = file_;
    m_ofn.nMaxFile = sizeof file_;
    m_ofn.lpstrFileTitle = title_;
    m_ofn.nMaxFileTitle = sizeof title_;
    m_ofn.lpstrDefExt = defaultExt_.empty() ? nullptr : defaultExt_.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal() {
    HWND owner = SafeHwnd(parent_);
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    m_ofn.hwndOwner = owner ? owner : ::GetActiveWindow();
    const BOOL chosen = open_ ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(file_); }

CString CFileDialog::GetFileName() const {
    const CString path(file_);
    // Cuts after the last separator of either kind: "C:\maps/a.map" gives slash 7 and the name
    // "a.map"; without a separator the whole path is kept.
    const int slash = path.FindOneOf("\\/") < 0 ? -1 : std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the name is searched, so a dot in a folder name is ignored; "a.tar.gz" gives "gz".
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}
