// CPickDlg: the class between the pick dialog frame (CPickViewDlg) and the dialog variants.
// It owns the dialog's view mode and fills the frame's tree lazily from the databases and the
// list caches (lookup tables, functions, function groups, zones and locations), decides which
// tree level can be picked, keeps the CurrentPick from one dialog to the next, turns the chosen
// item into the variant's result (AcceptItem, with the remote fetch of a location's data
// files), classifies the chosen item, searches the list as the user types into the ID and name
// edits, and adds the hooks through which the variants store results, filter locations and
// show a please-wait box.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <set>

#include "classlib/cstring.h"
#include "pick/dialog/current_pick.h"
#include "pick/dialog/pick_view_dlg.h"
#include "pick/tools/data_set_list_item.h"

class CDataFilePropertiesDlg;
class CFtpSession;
class CMenu;
class FunctionGroupRecord;
class COfficeTable;
class LocationRecord;
class ZoneRecord;
struct SiblingCaller;

// The kinds a chosen item can be of; a chosen item has at most one.
enum class ItemKind { None, Zone, Location, DataSet, FunctionGroup, Function, LookupTable };

// The texts of tree items that only give their parent an expand button.
inline constexpr char kPlaceholderText[] = "**Dummy File Item**";

class CPickDlg : public CPickViewDlg {
public:
    // Builds the frame with the image list and the initial view; keeps the mode, the office
    // table (not owned), the flags and the database folder (null or empty: the settings' data
    // folder); takes the CurrentPick snapshot. In the modes without a map a map view as the
    // initial view becomes the settings' fallback view.
    CPickDlg(int32_t mode, int initialView, CImageList* imageList, COfficeTable* officeTable, int editing,
             const char* folder, int preloadZones, int advancedDownload, int countSamplesFromData);
    // Settles the CurrentPick: kept after an accept, put back otherwise.
    ~CPickDlg() override;

    // --- fields ---
    int m_bFillGuard = 0;     // the dialog itself is writing the ID and name edits
    int m_bPreloadZones = 0;  // a zone mode's node lists every zone of the zone database
    int32_t m_nMode = 0;      // the dialog's view mode
    int m_nPickedLevel = -1;  // level of the item last checked (IsPickableLevel), or -1
    int m_bItemActions = 1;   // 0: chosen items have no kind (no search, New or Delete)
    int m_bReadOnly = 0;      // the location database is not of the current version
    int m_bEditing = 0;
    int m_bAdvancedDownload = 0;
    CString m_pszFolder;  // the dialog's database folder
    COfficeTable* m_pOfficeTable = nullptr;
    int m_nDbVersion = 0;  // stored version of the location database x 100
    int8_t m_nZoneCodeLength = 0;
    int8_t m_nNumberLength = 0;
    int m_bCountSamplesFromData = 0;
    CurrentPickSnapshot m_SavedPick;  // the CurrentPick as the dialog found it

    // --- frame hooks ---
    void ReadDatabaseVersion() override;
    const char* NewItem(int textOnly) override;
    CString& DeleteItem(CString& out, int textOnly) override;
    int CanEdit() override { return m_bEditing; }
    // An editable map, editing on, a database of the current version and the user's right to
    // change locations (1/2).
    bool MayEditMap() override;
    void FillTreeRoot() override;
    void ExpandNode(HTREEITEM item) override;
    int IsPickableLevel(int image, DWORD_PTR data) override;
    int AcceptItem(int image, CString barText, DWORD_PTR data, HTREEITEM item, int expand) override;
    void OnIdEditChange() override;
    void OnNameEditChange() override;
    void BeginEditFill() override;
    void EndEditFill() override;
    void OnMapMarkerOpen(MapPlacement* marker) override;
    void OnMapMarkerMenu(MapPlacement* marker) override;
    int IsViewAllowed(int* view, int apply) override;

    // --- hooks of the variants ---
    virtual void ShowLocationTab() {}
    virtual void ShowFunctionTab() {}
    virtual void AddDataMenuItems(CMenu* menu) {}
    virtual void AddLocationMenuItems(CMenu* menu) {}
    virtual void AddFunctionMenuItems(CMenu* menu) {}
    // Keeps the accepted item's texts (null: absent); final is 1 when the user accepts and 0
    // when the item is only classified. 1 keeps the pick, 0 refuses it.
    virtual int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2,
                            const char* dataSetId, const char* dataSetName, HTREEITEM item, int final) {
        return 0;
    }
    // Whether a location is listed; may clear the icon flag (the alternative icon set).
    virtual int FilterLocation(const LocationRecord& record, int* iconFlag) {
        *iconFlag = 1;
        return 1;
    }
    virtual void ShowStatus(const char* text) {}
    virtual void HideStatus() {}
    virtual int CanDeleteData() { return 0; }
    // The location menu at a rectangle or at the cursor (null); noItem 1 leaves out the
    // entries of the CurrentPick's location.
    virtual void ShowLocationMenu(const RECT* rect, int noItem);
    // Runs the dialog that saves the CurrentPick's location under a new zone and identity
    // (CSaveLocationAsDlg, with no parent); IDOK when it saved a location, else IDCANCEL.
    virtual INT_PTR RunSaveLocationAs(const CString& zoneCode, const CString& number);
    // Fills a location item with its data sets, each with the item data given (1795 in mode
    // 1792, 2050 in 2048), once; on a remote site the location's header files are fetched first
    // (pick/datasets/pick_dlg_data_sets.cpp).
    virtual void FillDataSetNode(HTREEITEM item, int mode);

    // --- the data-set actions (pick_dlg_data_actions.cpp) ---
    void ShowDataFileProperties() override;
    void EditFileComment() override;
    void DeleteDataFiles() override;
    void CopyDataFiles() override;
    void SwapChannels() override;
    // Hands the properties dialog the call that shows a header's logger parameters; the dialog
    // has none without it.
    virtual void ConnectParameters(CDataFilePropertiesDlg& dialog) {}

    // --- operations ---
    // Throws the tree away and builds it again in a mode (see pick_dlg.cpp).
    void RebuildTree(int32_t mode, int keep);
    // The main list's two column sets: locations (ID, name) and data sets (set, comment).
    void SetLocationColumns();
    void SetDataSetColumns();
    // The kind of the chosen list row, found by accepting it with flag 0 in the dialog's mode
    // and the modes below it; also sets or clears m_bAccepted.
    ItemKind ClassifyChosenItem();
    // How many ID characters the search compares for a kind.
    int IdLength(ItemKind kind);
    int IdLength() { return IdLength(ClassifyChosenItem()); }
    // Scrolls the first list row whose first column is text1 (or text2, when given) into view.
    void ShowListRowOf(const char* text1, const char* text2 = nullptr);
    // The captions of the delete actions, from the CurrentPick.
    CString DeleteDataFilesText();
    CString DeleteZoneText();
    CString DeleteLocationText();
    CString DeleteFunctionGroupText();
    CString DeleteFunctionText();
    CString DeleteLookupTableText();

    // --- item menus and actions (pick/actions/) ---
    // The menu of the chosen item's kind, or of the view mode without a kind.
    void ShowItemMenu(const RECT* buttonRect) override;
    void ShowModeMenu(const RECT* rect);
    void ShowZoneMenu(const RECT* rect, int noItem);
    void ShowDataFileMenu(const RECT* rect);
    void ShowFunctionGroupMenu(const RECT* rect, int noItem);
    void ShowFunctionMenu(const RECT* rect, int noItem);
    void ShowLookupTableMenu(const RECT* rect, int noItem);
    // The action hooks: each checks its rule (action_rules.h) and its item first and does
    // nothing when they fail.
    void EditZone() override;
    void NewZone() override;
    void DeleteZone() override;
    void NewLocation() override;
    void NewFunction() override;
    void EditLocation(ZoneRecord* zone, LocationRecord* location) override;
    void NewLocationInGroup() override;
    void DeleteLocation() override;
    void GlobalLocationUpdate(int wholeZone) override;
    void SaveAsDefaultLocation() override;
    void SaveLocationAs() override;
    void SearchFunctionsForLocation() override;
    void EditFunction() override;
    void NewFunctionInGroup() override;
    void DeleteFunction() override;
    void GlobalFunctionUpdate(int allFunctions) override;
    void EditFunctionGroup() override;
    void NewFunctionGroup() override;
    void DeleteFunctionGroup() override;
    void EditLookupTable() override;
    void NewLookupTable() override;
    void DeleteLookupTable() override;
    void LocationWizardDownload() override;
    void LocationWizardUpload() override;
    void LocationAdvancedDownload() override;
    void WizardDownload() override;
    void WizardUpload() override;
    void AdvancedDownload() override;
    void DisplayLastKnownParams() override;
    void LocationPowerWindows() override;
    void ShowLocationOnMap() override;

    // Editing on and a database of the current version (the menus' can-edit).
    bool CanEditRecords() const { return m_bEditing && !m_bReadOnly; }
    // Location records may be changed: can-edit and the user's location right (1/2).
    bool MayEditLocations() const;
    // The command's rule holds: the dialog's switches and the user's rights.
    bool MayRun(UINT command) const;

    // How often a tree fill opened the location and zone databases (for the laziness checks).
    int TreeDatabaseOpens() const { return m_nTreeDatabaseOpens; }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // --- what the actions share (pick/actions/pick_dlg_action_support.cpp) ---
    // The calling dialog for a sibling call: this one, disabled while it runs.
    SiblingCaller Caller();
    // The ID and name parts of the chosen item's text; false without a chosen item.
    bool ChosenParts(CString& id, CString& name) const;
    // The ID part of the tree item that the current-level bar's row stands for; empty without one.
    CString LevelBarCode() const;
    // The call's settings use zones.
    static bool CallUsesZones();
    // The list row whose item data is the chosen item, or -1.
    int RowOfChosenItem() const;
    // The chosen item's text becomes id and name, its row's second column the name.
    void RetextChosen(const char* id, const char* name);
    // Deletes the chosen item and its row.
    void RemoveChosen();
    // The tree again in the dialog's mode, reopened at the CurrentPick.
    void RebuildAfterChange();
    // The CurrentPick's location ID (levels 0 and 1, cut to 7) and zone code (level 0, cut to
    // the zone-code length).
    CString PickLocationId() const;
    CString PickZoneCode() const;
    // The group (in the group mode, else null) and the function of the CurrentPick.
    const char* PickFunctionGroup() const;
    const char* PickFunctionId() const;
    // Records of the data folder's databases; a record that cannot be read is all zeros.
    bool ReadZoneRecord(const char* code, ZoneRecord& zone);
    bool ReadLocationRecord(const char* id, LocationRecord& location);
    // The CurrentPick's location, when its zone and its record are both found.
    bool ReadChosenLocation(LocationRecord& location);
    void CreateLocation();
    void AfterLocationCreated(const LocationRecord& location);
    // Opens a built menu at a button's rectangle or at the cursor (nothing when it is empty).
    void TrackItemMenu(CMenu& menu, const RECT* rect);
    // The CurrentPick is valid and the text an item entry names is not empty.
    bool PickHasItem(const char* text) const;

private:
    // The data-set actions' parts: the chosen set's location ID (CurrentPick levels 0 and 1
    // joined, 7 characters), the chosen sets' location by the mode, the chosen list rows as
    // sets, the zone and location names (false when either record is missing), and a set's
    // tree item and list row image.
    CString DataSetLocationIdOfPick() const;
    DataSetLocation DataSetLocationOfPick() const;
    DataSetListItems ChosenDataSets();
    bool ReadDataSetLocation(DataSetLocation& location);
    void SetDataSetImage(HTREEITEM item, int icon);
    // The chosen tree item's label parts and set ID when it is a data-set item whose label
    // names a set (false otherwise); the location item of the chosen data set or location in
    // the data-set modes (null otherwise).
    bool ChosenDataSet(CString& head, CString& comment, CString& setId) const;
    HTREEITEM ChosenDataSetLocation() const;
    // Lists a filled location item's data sets afresh after its files changed; the set with
    // this ID (when still there) becomes the chosen item again (pick_dlg_data_sets.cpp).
    void RefillDataSetNode(HTREEITEM location, const char* setId);

    // The fillers of ExpandNode; each fills an item once.
    void FillLookupTables(HTREEITEM item);
    void FillFunctions(HTREEITEM item, int level);
    void ListFunctions(const char* pattern, const char* folder, HTREEITEM parent, int level);
    void FillFunctionGroups(HTREEITEM item);
    void FillZonesAndLocations(HTREEITEM item, int level);
    void ApplyColumns(int firstWord, int secondWord, int firstWidthTenths, int secondWidthTenths);
    // Whether a filler has work to do on the item; marks it as filled when it has.
    bool BeginFill(HTREEITEM item);
    void SortChildrenOf(HTREEITEM item);
    // The remote fetch of a location's data files after an accept, and of its header files
    // before its data sets are listed; both through FetchWithRetry, which connects behind the
    // please-wait box, runs the download and offers Retry or Cancel when it fails (a failed
    // connection ends the fetch without a question).
    void FetchLocationDataFiles(const char* code1, const char* code2, const char* dataSetId);
    void FetchLocationHeaders(const CString& locationId, const CString& localFolder);
    void FetchWithRetry(const std::function<int(CFtpSession&)>& download);
    // The location ID of a location item whose data sets are listed with the item data `mode`.
    CString DataSetLocationId(HTREEITEM item, int mode) const;
    void StoreAcceptedPick(const char* code1, const char* code2, const char* dataSetId);
    void ReopenAtCurrentPick(HTREEITEM modeNode);
    void FindMarkerItem(const CString& zoneCode, const CString& number, const CString& id, bool open);

    std::set<HTREEITEM> m_FilledItems;  // items filled once, children or not, until a rebuild
    int m_nTreeDatabaseOpens = 0;
    int m_nEditFillSaved = 0;  // the guard as BeginEditFill found it
    int m_nEditFillDepth = 0;
};
