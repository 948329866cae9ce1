// CKelMapBar: one of the four 20-pixel link bars around the map window. It holds links to the
// neighbouring maps as arrows pointing out of the map, placed along the bar in proportion to
// the map window's size; a double-click on an arrow opens that map. In edit mode links are
// added, moved and deleted through its popup.
#pragma once

#include <list>
#include <vector>

#include "classlib/cimage_list.h"
#include "classlib/cstring.h"
#include "classlib/cwnd.h"
#include "map/map_file.h"
#include "map/map_items.h"

class CHoverTipWnd;
class CKelMap;

class CKelMapBar : public CWnd {
public:
    // kind: 1 left, 2 right, 3 top, 4 bottom.
    CKelMapBar(int kind, CKelMap* map, const char* mapsFolder, CHoverTipWnd* tip);
    ~CKelMapBar() override;

    int Kind() const { return kind_; }
    void SetTipWindow(CHoverTipWnd* tip) { tip_ = tip; }
    void SetEditMode(int editMode) { editMode_ = editMode; }
    void SetMousePoint(POINT point) { mousePoint_ = point; }

    void LoadLinks(const std::vector<MapLinkEntry>& entries);
    void ClearLinks();
    void AddLink(int x, int y, int kind, const char* path);
    MapLink* LinkAt(int x, int y);
    void ChooseLink(int x, int y, int kind);
    int GetTipTexts();
    const std::list<MapLink>& Links() const { return links_; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void PaintBackground(CDC& dc, const CRect& client);
    void PaintWedges(CDC& dc, const CRect& client, bool fromTop);
    CSize MapClientSize() const;
    // In edit mode on a map that may be edited.
    bool Editing() const;

    int editMode_ = 0;
    CString mapsFolder_;
    CHoverTipWnd* tip_;
    int kind_;
    int dragging_ = 0;
    POINT mousePoint_{-100, -100};
    CImageList arrowImages_;
    std::list<MapLink> links_;
    MapLink* grabbedLink_ = nullptr;
    MapLink* menuLink_ = nullptr;
    POINT menuPoint_{0, 0};
    CKelMap* map_;
    bool pressedHere_ = false;
};
