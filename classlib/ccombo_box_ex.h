// CComboBoxEx: an extended combo box (entries with images); the entry count, current entry and
// reset of CComboBox apply to it as well.
#pragma once

#include "classlib/ccombo_box.h"

class CImageList;

class CComboBoxEx : public CComboBox {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int InsertItem(const COMBOBOXEXITEMA* item) {
        return static_cast<int>(SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    // An entry at index (-1: at the end) with the fields named in mask (CBEIF_TEXT,
    // CBEIF_IMAGE, CBEIF_SELECTEDIMAGE, CBEIF_INDENT, CBEIF_LPARAM).
    int InsertItem(UINT mask, int index, const char* text, int image = 0, int selectedImage = 0, int indent = 0,
                   LPARAM data = 0);
    // Returns the number of entries left, or CB_ERR.
    int DeleteItem(int index) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL GetItem(COMBOBOXEXITEMA* item) const {
        return static_cast<BOOL>(SendMessage(CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    BOOL SetItem(const COMBOBOXEXITEMA* item) {
        return static_cast<BOOL>(SendMessage(CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The text of an entry (empty when there is none).
    CString GetItemText(int index) const;
    HIMAGELIST SetImageList(CImageList* list);
    HIMAGELIST SetImageList(HIMAGELIST list) {
        return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list)));
    }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(CBEM_GETIMAGELIST)); }
    // The inner combo box and edit windows.
    HWND GetComboBoxCtrl() const { return reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)); }
    HWND GetEditCtrl() const { return reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)); }
};
