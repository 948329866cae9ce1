// CFileDialog: the system's file-open or file-save dialog. The filter is written as pairs of
// description and patterns separated by '|' and ended by "||" ("MAP (*.map)|*.map||").
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

#include "classlib/cstring.h"

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path, IDCANCEL when the user cancelled (or the dialog failed).
    // Its owner is the parent's top-level window, else the active window.
    virtual INT_PTR DoModal();

    // The full path chosen, its file name, extension (without the dot) and name without it.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    OPENFILENAMEA m_ofn{};

private:
    bool open_;
    std::string filter_;  // the filter with its separators as the system wants them
    std::string defaultExt_;
    char file_[MAX_PATH * 4] = {};
    char title_[MAX_PATH] = {};
    CWnd* parent_;
};
