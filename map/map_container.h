// CMapContainer: the map view of a pick dialog as one object. It owns the map window, the four
// link bars around it inside the dialog's map frame and the hover tip window; it lays them out
// and keeps them in place as the dialog is resized, shows and hides them with the view, passes
// on the zoom buttons and the map chooser, and answers the tip window's question. The pick
// dialog reaches it only through the PickMapContainer interface.
#pragma once

#include <memory>

#include "pick/dialog/pick_map_container.h"

class CComboBoxEx;
class CHoverTipWnd;
class CImageList;
class CKelMap;
class CKelMapBar;
class CStatic;
class CWnd;

class CMapContainer : public PickMapContainer {
public:
    explicit CMapContainer(const PickMapContainerArgs& args);
    ~CMapContainer() override;

    void SetEditable(bool editable) override;
    void Create() override;
    void Show(int command) override;
    void Resize(UINT type, int clientWidth, int clientHeight) override;
    void OnHoverTip(WPARAM wParam, LPARAM lParam) override;
    void PlaceLocation(const char* id, const char* name, int loggerType) override;
    void PreviousMap() override;
    void ZoomIn() override;
    void ZoomOut() override;
    void LoadChosenMap(const char* entryText) override;
    int AskSaveChanges() override;
    void ScrollByWheel(UINT keyFlags, short delta, POINT cursor) override;
    void ShowToolsMenu(const RECT& buttonRect) override;
    MapPlacement* LastOpenedMarker() override;
    MapPlacement* LastMenuMarker() override;
    bool MarkerLocation(const MapPlacement* placement, CString& id, CString& name) override;
    int CentreOnPlace(const char* id) override;
    void ClearMarkers() override;
    void AddLocationMarker(const LocationRecord& record) override;
    void UpdateMarkers() override;
    int LocationMarkerCount() override;

    CKelMap* Map() const { return map_.get(); }
    CKelMapBar* Bar(int index) const { return bars_[index].get(); }
    CHoverTipWnd* Tip() const { return tip_.get(); }

private:
    void Layout();

    CStatic* frame_;
    CWnd* dialog_;
    CString mapsFolder_;
    CComboBoxEx* chooser_;
    CImageList* loggerImages_;
    PickMapContainerArgs::ComboFiller fillCombo_;
    // The tip outlives the map and the bars, which point at it.
    std::unique_ptr<CHoverTipWnd> tip_;
    std::unique_ptr<CKelMap> map_;
    std::unique_ptr<CKelMapBar> bars_[4];  // left, right, top, bottom
};
