// The map view's windows inside a pick dialog, as the dialog frame uses them: the seam to the
// map container of the map view. The frame asks the factory for a container during its
// initialisation and treats a null one as "no map container": every map path of the frame is
// then skipped. The map view implements this interface and makes the factory return it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "classlib/cstring.h"

class CComboBoxEx;
class CImageList;
class CStatic;
class CWnd;
class LocationRecord;
struct MapPlacement;

// What the frame hands to the container when it makes it.
struct PickMapContainerArgs {
    CString mapsFolder;                 // settings text 47694
    CComboBoxEx* mapChooser = nullptr;  // control 4061
    CImageList* imageList = nullptr;    // the call's image list (logger-type icons)
    CStatic* mapFrame = nullptr;        // control 4060, the map view's area
    CWnd* dialog = nullptr;             // the pick dialog: receives the map's messages
    // Fills the map chooser with the maps of a folder (the dialogs' own filler).
    using ComboFiller = void (*)(CComboBoxEx* combo, const char* folder, const char* pickName);
    ComboFiller fillMapCombo = nullptr;
    // Whether the dialog lets the map be edited now (editing on, a database that may be
    // written, the user's right); none: the editable flag alone decides.
    std::function<bool()> mayEdit;
    // Confirms a calibration corner with the user (the map window, longitude and latitude in
    // seconds of arc, replaced when confirmed): non-zero confirmed, 0 cancelled. None: no
    // corner can be set.
    std::function<int(CWnd* map, double* longitudeSeconds, double* latitudeSeconds)> confirmCorner;
};

class PickMapContainer {
public:
    virtual ~PickMapContainer() = default;

    // The map window may be edited (set before Create).
    virtual void SetEditable(bool editable) = 0;
    // Creates the windows and opens the first map.
    virtual void Create() = 0;
    // Shows (SW_SHOW) or hides (SW_HIDE) the map windows; also starts or stops the hover tip.
    virtual void Show(int command) = 0;
    // Follows the dialog's size.
    virtual void Resize(UINT type, int clientWidth, int clientHeight) = 0;
    // Sets the hover tip's texts (WM_HOVERTIP_QUERY).
    virtual void OnHoverTip(WPARAM wParam, LPARAM lParam) = 0;
    // Places a location at the point where the map's menu was opened, and repaints.
    virtual void PlaceLocation(const char* id, const char* name, int loggerType) = 0;
    virtual void PreviousMap() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // Opens the map chosen in the map chooser (the chooser entry's text).
    virtual void LoadChosenMap(const char* entryText) = 0;
    // Asks about unsaved changes: 1 when the caller may go on, 0 when the user cancelled.
    virtual int AskSaveChanges() = 0;
    virtual void ScrollByWheel(UINT keyFlags, short delta, POINT cursor) = 0;
    // The map's tools menu, opened at a screen rectangle.
    virtual void ShowToolsMenu(const RECT& buttonRect) = 0;
    // The marker the map window opened last (double-click) and right-clicked last.
    virtual MapPlacement* LastOpenedMarker() = 0;
    virtual MapPlacement* LastMenuMarker() = 0;
    // The 7-character ID and the name of the location a placement marks; false for none.
    virtual bool MarkerLocation(const MapPlacement* placement, CString& id, CString& name) = 0;
    // Selects the location's marker, opening the map that holds it when it is not on this one:
    // 1 when it is shown, 0 when it has no marker or no map holds it.
    virtual int CentreOnPlace(const char* id) = 0;

    // The map window's markers, as the pick tree lists its locations: cleared before a fill,
    // one added for each location listed (the map keeps only those it can show), and their
    // placements recomputed at the end.
    virtual void ClearMarkers() = 0;
    virtual void AddLocationMarker(const LocationRecord& record) = 0;
    virtual void UpdateMarkers() = 0;

    // How many location markers the map window holds (the location menu offers Show on Map
    // only when it holds one). A container that does not say holds none.
    virtual int LocationMarkerCount() { return 0; }
};

// The container of a pick dialog: the map view's own unless a factory was put in its place.
std::unique_ptr<PickMapContainer> CreatePickMapContainer(const PickMapContainerArgs& args);
// The map view's container (made by the map library).
std::unique_ptr<PickMapContainer> MakeMapViewContainer(const PickMapContainerArgs& args);

using PickMapContainerFactory = std::function<std::unique_ptr<PickMapContainer>(const PickMapContainerArgs&)>;

// Puts a factory in place of the built-in one for the life of the object (tests).
class ScopedPickMapContainerFactory {
public:
    explicit ScopedPickMapContainerFactory(PickMapContainerFactory factory);
    ~ScopedPickMapContainerFactory();
    ScopedPickMapContainerFactory(const ScopedPickMapContainerFactory&) = delete;
    ScopedPickMapContainerFactory& operator=(const ScopedPickMapContainerFactory&) = delete;

private:
    PickMapContainerFactory previous_;
};
