// CImageList: a common-controls image list owned by the object (destroyed with it unless it
// was detached). The lists, trees, tabs, combo boxes and the map draw their icons from one.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "classlib/cpoint.h"

class CDC;

class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList() { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;

    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    // Images of cx by cy pixels; flags as ImageList_Create (ILC_COLOR8 | ILC_MASK, ...).
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();

    // Each Add returns the new image's index, or -1.
    int Add(HICON icon);
    int Add(HBITMAP image, HBITMAP mask);
    int Add(HBITMAP image, COLORREF maskColor);
    int Replace(int index, HICON icon);
    BOOL Remove(int index);
    int GetImageCount() const;
    BOOL SetImageCount(UINT count);
    BOOL GetImageInfo(int index, IMAGEINFO* info) const;
    // The size of one image (0, 0 without a list).
    BOOL GetIconSize(int* cx, int* cy) const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    BOOL Draw(CDC* dc, int index, POINT point, UINT style = ILD_NORMAL);
    BOOL Draw(HDC dc, int index, POINT point, UINT style = ILD_NORMAL);
    // A new icon made of an image; the caller destroys it.
    HICON ExtractIcon(int index) const;
};
