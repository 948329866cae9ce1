// CKelMap: the window of the pick dialog's map view. It shows one calibrated map picture over
// a light-blue gradient with the locations' markers (callouts holding the logger-type icon)
// and links to other maps; the picture zooms and scrolls; a double-click on a marker opens its
// location in the dialog, one on a link opens that map. Maps are opened by name from the maps
// folder with their map file; the maps opened are kept as a history to go back through.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "classlib/cimage_list.h"
#include "classlib/cstring.h"
#include "classlib/cwnd.h"
#include "map/map_file.h"
#include "map/map_geometry.h"
#include "map/map_items.h"

class CComboBoxEx;
class CDibBitmap;
class CHoverTipWnd;
class CKelMapBar;
class CMapPicture;
class CMenu;
class LocationRecord;

class CKelMap : public CWnd {
public:
    enum Bar { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

    CKelMap(const char* mapsFolder, CHoverTipWnd* tip, CImageList* loggerImages, CWnd* dialog);
    ~CKelMap() override;

    void SetEditable(int editable) { editable_ = editable; }
    // What the dialog allows besides the editable flag (editing on, a database that may be
    // written, the user's right); asked at every edit. Without one only the flag counts.
    void SetEditGate(std::function<bool()> gate) { editGate_ = std::move(gate); }
    // The one test of every edit path (menus, drags, commands, saving): an editable map the
    // dialog lets edit, with a picture to edit on.
    bool CanEdit() const;
    // Confirms a calibration corner with the user: the map window and the corner's longitude
    // and latitude in seconds of arc (east and north positive), replaced when confirmed;
    // non-zero confirmed, 0 cancelled. Without one no corner can be set.
    using CornerConfirm = std::function<int(CWnd* map, double* longitudeSeconds, double* latitudeSeconds)>;
    void SetCornerConfirm(CornerConfirm confirm) { cornerConfirm_ = std::move(confirm); }
    void SetTipWindow(CHoverTipWnd* tip) { tip_ = tip; }
    void SetBars(CKelMapBar* left, CKelMapBar* right, CKelMapBar* top, CKelMapBar* bottom);
    CKelMapBar* BarAt(int bar) const { return bars_[bar]; }
    // The filler of the map chooser (the dialogs' own); set before SetMapCombo.
    using ComboFiller = void (*)(CComboBoxEx* combo, const char* folder, const char* pickName);
    void SetComboFiller(ComboFiller filler) { comboFiller_ = filler; }
    void SetMapCombo(CComboBoxEx* combo, const char* mapName);

    // --- markers ---
    // The markers are refilled as the pick tree lists its locations: cleared, one added per
    // location listed, then placed. A marker moved, placed or hidden and not yet saved outlives
    // the refill: the location listed again keeps it (with its record's name and logger type),
    // and one not listed again comes back when the markers are next placed.
    void ClearMarkers();
    void AddLocationMarker(const LocationRecord& record);
    void UpdateMarkers() { PlaceMarkers(); }
    void LoadAllMarkers();
    void PlaceMarkers();
    int SelectMarker(MapMarker* marker, int exclusive);
    MapPlacement* PlacementAt(int x, int y);
    MapLink* MapLinkAt(int x, int y);
    const std::list<MapMarker>& Markers() const { return markers_; }
    const std::list<MapPlacement>& Placements() const { return placements_; }
    const std::list<MapLink>& MapLinks() const { return links_; }
    // Map and bar links together, as the map file stores them.
    size_t LinkCount() const { return AllLinks().size(); }
    // The opened (double-clicked) and the right-clicked placement, while they are still placed.
    MapPlacement* OpenedPlacement() const { return Placed(grabbedPlacement_); }
    MapPlacement* MenuPlacement() const { return Placed(menuPlacement_); }
    // Selects the location's marker, opening the first map that holds it when it is not on
    // this one: 1 when its marker is then shown, 0 when it has no marker, no map holds it or
    // that map has no picture to show it on.
    int CentreOnPlace(const char* id);
    MapMarker* FindMarker(const char* id);
    // Moves the location's marker to the point (seconds of arc), or adds one; shown there.
    // Null when the map may not be edited.
    MapMarker* SetMarkerPosition(const char* id, const char* name, uint8_t loggerType, double latitudeSeconds,
                                 double longitudeSeconds);
    // Places a location at a client point (its marker moves there, or one is added).
    void PlaceLocationAt(int x, int y, const char* id, const char* name, uint8_t loggerType);
    // Places a location at the client point where the last popup was opened.
    void PlaceLocationAtMenuPoint(const char* id, const char* name, uint8_t loggerType);
    // Adds a map link of kind 5 or 6 at a client point to a map chosen in the map file dialog.
    void ChooseMapLink(int x, int y, int kind);
    // Adds a map link at a client point; false when the map holds 100 links already or the
    // path is no usable path.
    bool AddMapLink(int x, int y, int kind, const char* path);
    // There is room for one more link in the map file.
    bool HasRoomForLink() const { return LinkCount() < kLinkEntryCount; }

    // --- calibration and coordinates ---
    void ApplyCalibration();
    // The two corners, set at the point where the last popup was opened.
    void SetCorner1() { SetCorner(1); }
    void SetCorner2() { SetCorner(2); }
    // 1 with the two values (degrees) replaced by the confirmed corner, or 0 (cancelled).
    virtual int CalibrateCorner(double* longitude, double* latitude);
    int Corner1Set() const { return corner1Set_; }
    int Corner2Set() const { return corner2Set_; }
    bool Calibrated() const { return corner1Set_ && corner2Set_; }
    const MapCalibration& Calibration() const { return calibration_; }
    mapmath::Point ClientToPicture(int x, int y) const;
    // (latitude + 90, longitude + 180) of a client point.
    mapmath::LatLon PixelToLonLat(int x, int y) const;
    // The picture pixel of a latitude and longitude (degrees); nothing without a picture.
    std::optional<mapmath::Point> LonLatToPixel(double latitude, double longitude) const;

    // --- zoom and scroll ---
    void ResetView();
    void SetZoom(int zoomX, int zoomY, int repaint);
    void CalcFitZoom();
    void FitToWindow();
    int ZoomIn();
    int ZoomOut();
    void ScrollByWheel(UINT keyFlags, short delta);
    void UpdateScrollBars();
    float ZoomX() const { return zoom_.zoomX; }
    float ZoomY() const { return zoom_.zoomY; }
    int ZoomStep() const { return zoom_.step; }
    int Fit() const { return fit_; }
    int FitZoomX() const { return fitZoomX_; }
    int FitZoomY() const { return fitZoomY_; }
    bool HasPicture() const;
    // The picture's size in pixels (0, 0 without one).
    CSize PictureSize() const;

    // --- maps ---
    int LoadMap(CString name);
    // The question about unsaved changes: 1 when the caller may go on (Yes and the save
    // worked, or No), 0 when the user cancelled or the save failed. No throws the changes away
    // at once (DiscardChanges), whatever the caller does next: the map stays as it was opened
    // or last saved even when no other map takes its place.
    int AskSaveChanges();
    // Puts the map back as it was opened or last saved: changed markers go back to their
    // records (DiscardMarkerChanges), the calibration, the corners and the map and bar links
    // to what the map file was read or written with; the changed flag is cleared.
    void DiscardChanges();
    // Writes the map file and the moved markers: 1 when both worked (the changed flag is
    // cleared), else 0 with the flag kept, after an error box that says what was not saved. When
    // the map's file was there but could not be read whole as the map opened, the user is asked first
    // whether the map as shown may replace it; No writes nothing and gives 0.
    int SaveMap();
    // Writes the map block of every changed marker into its location record; 1 when all of
    // them were saved. The IDs of the markers that were not go into `notSaved` when given.
    int SaveMovedMarkers(std::vector<CString>* notSaved = nullptr);
    // Puts every changed marker back as its location record holds it (a marker placed by hand
    // on a location the record does not show goes), so no later save writes it. When any goes
    // back the placements are freed: the caller places the markers again and repaints.
    void DiscardMarkerChanges();
    void SelectMapInCombo(const char* mapPath);
    int FindMapFor(double latitudeSeconds, double longitudeSeconds);
    void AddToHistory(const char* mapPath);
    void GoBack();
    const std::vector<CString>& History() const { return history_; }
    const CString& MapPath() const { return mapPath_; }
    const CString& PicturePath() const { return picturePath_; }
    const CString& MapsFolder() const { return mapsFolder_; }
    int PictureLoaded() const { return pictureLoaded_; }
    int Changed() const { return changed_; }
    void SetChanged() { changed_ = 1; }
    int EditMode() const { return editMode_; }
    // Edit mode on or off; the bars follow.
    void SetEditMode(int editMode);
    // The Tools popup, right-aligned under a screen rectangle or at the cursor (null).
    void ShowToolsMenu(const RECT* rect);

    // --- hover tip and mouse points ---
    int GetTipTexts();
    void SetMousePoint(POINT point) { mousePoint_ = point; }
    // Every window of the map view forgets the mouse; then the one under it takes it.
    void ForgetMousePoints();

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The error box of a failed SaveMap: what was not written and why, closed by what was lost:
    // the map when its file was not written, else the locations' positions.
    void ReportSaveFailure(bool mapWritten, const std::vector<CString>& notSaved) const;
    // The question before a save replaces a map file that could not be read: true for Yes.
    bool ConfirmReplacingUnreadMap();
    void PaintBackground(CDC& dc, const CRect& client);
    static void PaintGradient(CDC& dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to);
    void PaintMarkers(CDC& dc);
    void PaintLinks(CDC& dc);
    void DragPicture(int x, int y);
    void AddCoordinateItems(CMenu& menu, int x, int y);
    void AddEditItems(CMenu& menu);
    // Runs a command of the Tools or edit-mode popup; false for any other command.
    bool RunEditCommand(UINT id);
    void Reload();
    void SetCorner(int corner);
    void SetLabelPosition(uint8_t position);
    void HideMenuMarker();
    void DeleteMenuLink();
    bool HasLink(const MapLink* link) const;
    void FreePlacements();
    bool AnyMarkerChanged() const;
    // The markers kept through a refill return to the marker list.
    void TakeBackUnsavedMarkers();
    void FreeLinks();
    MapPlacement* Placed(MapPlacement* placement) const;
    bool HasMarker(const MapMarker* marker) const;
    mapmath::ScrollBar ReadBar(int bar) const;
    void LoadMapLinks(const std::vector<MapLinkEntry>& links);
    std::vector<MapLinkEntry> AllLinks() const;
    mapmath::Edges EdgesOf() const { return calibration_.edges; }
    // What DiscardChanges goes back to: the map as its file was last read or written.
    void RememberAsSaved();

    int editMode_ = 0;
    int editable_ = 0;
    std::function<bool()> editGate_;
    CornerConfirm cornerConfirm_;
    CWnd* dialog_;
    CString mapsFolder_;
    CHoverTipWnd* tip_;
    CComboBoxEx* combo_ = nullptr;
    ComboFiller comboFiller_ = nullptr;
    int pictureLoaded_ = 0;
    CString mapPath_;  // the map as named (maps folder, base name and extension)
    CString mapFile_;  // its map file
    // The map file was there but could not be read whole when the map opened (a broken record
    // hides the records behind it): what it holds is not all shown, and a save would replace it.
    int mapUnread_ = 0;
    CString picturePath_;
    MapCalibration calibration_;
    int corner1Set_ = 0;
    int corner2Set_ = 0;
    mapmath::Zoom zoom_;
    int zoomSet_ = 0;
    int fit_ = 0;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    int scaledWidth_ = 2200;
    int scaledHeight_ = 2000;
    int dragging_ = 0;
    POINT dragPoint_{0, 0};
    POINT mousePoint_{-100, -100};
    std::unique_ptr<CDibBitmap> bitmap_;
    std::unique_ptr<CMapPicture> picture_;
    CImageList calloutImages_;
    CImageList linkImages_;
    CImageList* loggerImages_;
    int changed_ = 0;
    std::list<MapMarker> markers_;
    std::list<MapMarker> unsaved_;  // changed markers between ClearMarkers and the next placing
    int markersLoaded_ = 0;
    POINT dragOffset_{0, 0};
    std::list<MapPlacement> placements_;
    MapPlacement* grabbedPlacement_ = nullptr;
    std::list<MapLink> links_;
    MapLink* grabbedLink_ = nullptr;
    MapPlacement* menuPlacement_ = nullptr;
    MapLink* menuLink_ = nullptr;
    POINT menuPoint_{0, 0};
    CKelMapBar* bars_[4] = {};
    struct AsSaved {
        MapCalibration calibration;
        int corner1Set = 0;
        int corner2Set = 0;
        std::vector<MapLinkEntry> links;  // map and bar links, as AllLinks gives them
    } asSaved_;
    int fitZoomX_ = 0;
    int fitZoomY_ = 0;
    bool pressedHere_ = false;  // the left button went down in this window
    std::vector<CString> history_;
};
