// Shared fixture of the pick dialog tests: a fresh current folder, a host database object with
// its settings installed as the database of the call, a word table with the words the frame
// shows, the standard image list, and a forgotten remembered placement. TestPickDlg gives the
// frame a small tree the way the classes below the frame would, and records every hook call.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "classlib/cimage_list.h"
#include "pick/entry/pick_call_dialog.h"
#include "pick/dialog/pick_map_container.h"
#include "pick/dialog/pick_view_dlg.h"
#include "pick/helpers/remembered_placement.h"
#include "resources/resource_ids.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/host_settings.h"
#include "storage/locations/location_record.h"
#include "storage/hostside/standard_images.h"
#include "storage/hostside/word_table.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"
#include "tests/support/words_for_test.h"

// Rectangles in failure messages.
inline void PrintTo(const CRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

namespace picktest {

// The pick tests run without the map view's windows unless a test puts a container in place.
inline const ScopedPickMapContainerFactory kNoMapView{
    [](const PickMapContainerArgs&) { return std::unique_ptr<PickMapContainer>(); }};

using testwords::Word;

// Words the frame shows, each a text of its own so a test sees which one was taken.
inline constexpr Word kWords[] = {
    {0, "Okay"},
    {1, "Abandon"},
    {846, "Identity"},
    {1751, "As list"},
    {1752, "As tree"},
    {1753, "As details"},
    {2013, "As map"},
    {1673, "Up one level"},
    {2040, "Previous map"},
    {2041, "Zoom in"},
    {2042, "Zoom out"},
    {1674, "Views"},
    {1675, "Tools"},
    {2038, "Place which location?"},
};

// Searches kWords in order and gives the first text whose number matches; a number not in the
// table gives kMissingWord. For example, 1751 gives "As list", while 5 gives kMissingWord.
inline std::string WordText(int number) {
    for (const Word& word : kWords) {
        if (word.number == number) return word.text;
    }
    return kMissingWord;
}

// Every pick test starts from this state. Settings, host and word table are members, so each test
// gets its own, and the remembered placement is forgotten at both ends of a test.
class PickFixture : public testkit::TempFolderTest {
protected:
    // TempFolderTest::SetUp runs first so that Dir() exists before it is written into the settings
    // as the data folder. The host is given the settings before it becomes the current database,
    // so code that reads the current database sees this test's folder. A failed ASSERT here stops
    // SetUp, and gtest then skips the test body.
    void SetUp() override {
        TempFolderTest::SetUp();
        host_.SetSettings(settings_.get());
        SetText(HostSettings::kDataFolder, Dir());
        SetCurrentDatabase(&host_);
        words_.With(kWords);
        ForgetRememberedPlacement();
        images_ = CreateStandardImageList();
        ASSERT_NE(images_, nullptr);
    }
    // Undoes SetUp in reverse order. The current database is cleared before host_, a member of
    // this fixture, goes away, and the temporary folder is removed last.
    void TearDown() override {
        SetCurrentDatabase(nullptr);
        ForgetRememberedPlacement();
        TempFolderTest::TearDown();
    }

    // position is an offset into the settings image, such as HostSettings::kFunctionGroupsInUse,
    // and the caller keeps it inside the image.
    void SetByte(size_t position, uint8_t value) { settings_->Image()[position] = value; }
    // Copies the text and its terminating zero, so text.size() + 1 bytes are written: "C:\x" takes
    // 5. The field at position must be large enough for that.
    void SetText(size_t position, const std::string& text) {
        std::memcpy(settings_->Image() + position, text.c_str(), text.size() + 1);
    }
    // Reports each failure the scripted user recorded as a separate non-fatal gtest failure, so
    // all of them show up rather than only the first.
    static void ExpectNoFailures(const testkit::ScriptedUser& user) {
        for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    }

    // Declared before host_, so it is destroyed after host_, which was given a raw pointer to it
    // in SetUp.
    std::unique_ptr<HostSettings> settings_ = std::make_unique<HostSettings>();
    HostDatabase host_;
    testwords::WordsForTest words_;
    std::unique_ptr<CImageList> images_;
};

// Item data as the pick tree gives it: the mode plus the item's level.
inline constexpr DWORD_PTR kMode = 1280;

// A pick dialog with a small zone and location tree, filled all at once:
//   Sites / Zones / Z1  :  North / 001  :  Alpha, 002  :  Bravo
//                 / AB  :  West  / 003  :  Charlie
//                 / _X1  :  Extra
// Locations (level 2) are the pickable level. Every hook call is logged by name.
class TestPickDlg : public CPickViewDlg {
public:
    // Opens in the details view unless a test asks for another view.
    explicit TestPickDlg(CImageList* images, int initialView = pick_view::kDetails)
        : CPickViewDlg(images, initialView) {}

    // One entry per hook call, in call order, such as "ExpandNode Z1  :  North". Logged looks an
    // entry up here.
    std::vector<std::string> log;
    const char* newCaption = "New location";  // null: no New action
    const char* deleteCaption = "Delete location";
    // Returned unchanged by CanEdit.
    int canEdit = 1;
    // Returned unchanged by AcceptItem.
    int acceptAnswer = 1;
    // With refuseMap set, IsViewAllowed refuses the map view and, when applying, replaces it with
    // fallbackView.
    bool refuseMap = false;
    int fallbackView = pick_view::kDetails;
    // Runs once the dialog is laid out (inside the modal loop), for checks on the live dialog.
    std::function<void(TestPickDlg&)> onShown;

    // Handles of the tree FillTreeRoot builds. They stay null until the frame calls FillTreeRoot.
    HTREEITEM root = nullptr, modeNode = nullptr, north = nullptr, alpha = nullptr, bravo = nullptr, west = nullptr,
              charlie = nullptr, extra = nullptr;

    // What AcceptItem was given last.
    int acceptedImage = -1;
    // The bar text, data, item and expand flag are copied from AcceptItem's arguments.
    std::string acceptedBar;
    DWORD_PTR acceptedData = 0;
    HTREEITEM acceptedItem = nullptr;
    int acceptedExpand = -1;
    // m_bAcceptFromTree and the tree selection, each as it stood at the moment AcceptItem was
    // called.
    int acceptedFromTree = -1;
    HTREEITEM selectedAtAccept = nullptr;

    void Log(std::string entry) { log.push_back(std::move(entry)); }
    // Needs an exact, whole-entry match: "ExpandNode" does not match "ExpandNode Z1  :  North".
    bool Logged(const std::string& entry) const {
        for (const std::string& e : log) {
            if (e == entry) return true;
        }
        return false;
    }

    // --- content hooks ---
    void ReadDatabaseVersion() override { Log("ReadDatabaseVersion"); }
    // The two tabs carry params 7 and 9 rather than their indices, so a test can tell a tab's
    // param from its position.
    void BuildTabs() override {
        Log("BuildTabs");
        m_Tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, "Zones", -1, 7);
        m_Tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 1, "Locations", -1, 9);
    }
    // Item data is kMode plus the item's level. The root has 0; the mode node has 1280, level 0;
    // zones have 1281, level 1; locations have 1282, level 2. Images differ per level, and the
    // list gets a single Name column.
    void FillTreeRoot() override {
        Log("FillTreeRoot");
        m_List.InsertColumn(1, "Name", LVCFMT_LEFT, 120);
        const UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        root = m_Tree.InsertItem(mask, "Sites", 75, 75, 0, 0, 0, TVI_ROOT, TVI_LAST);
        modeNode = m_Tree.InsertItem(mask, "Zones", 58, 58, 0, 0, kMode, root, TVI_LAST);
        north = m_Tree.InsertItem(mask, "Z1  :  North", 18, 18, 0, 0, kMode + 1, modeNode, TVI_LAST);
        alpha = m_Tree.InsertItem(mask, "001  :  Alpha", 2, 2, 0, 0, kMode + 2, north, TVI_LAST);
        bravo = m_Tree.InsertItem(mask, "002  :  Bravo", 3, 3, 0, 0, kMode + 2, north, TVI_LAST);
        west = m_Tree.InsertItem(mask, "AB  :  West", 18, 18, 0, 0, kMode + 1, modeNode, TVI_LAST);
        charlie = m_Tree.InsertItem(mask, "003  :  Charlie", 2, 2, 0, 0, kMode + 2, west, TVI_LAST);
        extra = m_Tree.InsertItem(mask, "_X1  :  Extra", 18, 18, 0, 0, kMode + 1, modeNode, TVI_LAST);
    }
    void ExpandNode(HTREEITEM item) override { Log("ExpandNode " + std::string(m_Tree.GetItemText(item))); }
    // Takes the low byte of the data as the level. Alpha's 1282 & 0xFF is 2, which gives 1.
    // North's 1281 gives 1, which gives 0. The root's data of 0 fails the data > 0 test and also
    // gives 0.
    int IsPickableLevel(int, DWORD_PTR data) override { return data > 0 && (data & 0xFF) == 2 ? 1 : 0; }
    // Records every argument and the frame's state at the call, then returns acceptAnswer, so a
    // test can have the frame's accept taken or refused.
    int AcceptItem(int image, CString barText, DWORD_PTR data, HTREEITEM item, int expand) override {
        Log("AcceptItem");
        acceptedFromTree = m_bAcceptFromTree;
        selectedAtAccept = m_Tree.GetSelectedItem();
        acceptedImage = image;
        acceptedBar = barText.str();
        acceptedData = data;
        acceptedItem = item;
        acceptedExpand = expand;
        return acceptAnswer;
    }
    // Only calls with textOnly at 0 are logged. Calls asking for the caption alone return it
    // without an entry.
    const char* NewItem(int textOnly) override {
        if (!textOnly) Log("NewItem");
        return newCaption;
    }
    // A null deleteCaption gives an empty text in out.
    CString& DeleteItem(CString& out, int textOnly) override {
        if (!textOnly) Log("DeleteItem");
        out = deleteCaption ? deleteCaption : "";
        return out;
    }
    int CanEdit() override { return canEdit; }
    // With apply at 0 it only answers. With apply set, a refused view is replaced by fallbackView
    // and the result is stored in m_nPrevView. For example, refuseMap set with *view == kMap and
    // apply 1 leaves *view at fallbackView and m_nPrevView at that same view, and returns 0.
    int IsViewAllowed(int* view, int apply) override {
        const bool allowed = !(refuseMap && *view == pick_view::kMap);
        if (apply) {
            if (!allowed) *view = fallbackView;
            m_nPrevView = *view;
        }
        return allowed ? 1 : 0;
    }
    // The entry tells a menu placed at a button's rectangle from one placed at the cursor, which
    // has a null rect.
    void ShowItemMenu(const RECT* rect) override { Log(rect ? "ShowItemMenu at button" : "ShowItemMenu at cursor"); }
    void OnTabSelected(LPARAM param) override { Log("OnTabSelected " + std::to_string(param)); }
    void OnIdEditChange() override { Log("OnIdEditChange"); }
    void OnNameEditChange() override { Log("OnNameEditChange"); }
    void BeginEditFill() override { Log("BeginEditFill"); }
    void EndEditFill() override { Log("EndEditFill"); }

    // --- action hooks, logged by name ---
    void ShowDataFileProperties() override { Log("ShowDataFileProperties"); }
    void EditFileComment() override { Log("EditFileComment"); }
    void DeleteDataFiles() override { Log("DeleteDataFiles"); }
    void CopyDataFiles() override { Log("CopyDataFiles"); }
    void EditZone() override { Log("EditZone"); }
    void NewZone() override { Log("NewZone"); }
    void DeleteZone() override { Log("DeleteZone"); }
    void NewLocation() override { Log("NewLocation"); }
    void NewFunction() override { Log("NewFunction"); }
    // Logs only whether each pointer is null, for example "EditLocation zone,null".
    void EditLocation(ZoneRecord* zone, LocationRecord* location) override {
        Log(std::string("EditLocation ") + (zone ? "zone" : "null") + "," + (location ? "location" : "null"));
    }
    void NewLocationInGroup() override { Log("NewLocationInGroup"); }
    void DeleteLocation() override { Log("DeleteLocation"); }
    void GlobalLocationUpdate(int whole) override { Log("GlobalLocationUpdate " + std::to_string(whole)); }
    void SaveAsDefaultLocation() override { Log("SaveAsDefaultLocation"); }
    void SaveLocationAs() override { Log("SaveLocationAs"); }
    void SearchFunctionsForLocation() override { Log("SearchFunctionsForLocation"); }
    void EditFunction() override { Log("EditFunction"); }
    void NewFunctionInGroup() override { Log("NewFunctionInGroup"); }
    void DeleteFunction() override { Log("DeleteFunction"); }
    void GlobalFunctionUpdate(int all) override { Log("GlobalFunctionUpdate " + std::to_string(all)); }
    void EditFunctionGroup() override { Log("EditFunctionGroup"); }
    void NewFunctionGroup() override { Log("NewFunctionGroup"); }
    void DeleteFunctionGroup() override { Log("DeleteFunctionGroup"); }
    void EditLookupTable() override { Log("EditLookupTable"); }
    void NewLookupTable() override { Log("NewLookupTable"); }
    void DeleteLookupTable() override { Log("DeleteLookupTable"); }
    void LocationWizardDownload() override { Log("LocationWizardDownload"); }
    void LocationWizardUpload() override { Log("LocationWizardUpload"); }
    void LocationAdvancedDownload() override { Log("LocationAdvancedDownload"); }
    void WizardDownload() override { Log("WizardDownload"); }
    void WizardUpload() override { Log("WizardUpload"); }
    void AdvancedDownload() override { Log("AdvancedDownload"); }
    void DisplayLastKnownParams() override { Log("DisplayLastKnownParams"); }
    void LocationPowerWindows() override { Log("LocationPowerWindows"); }
    void ShowLocationOnMap() override { Log("ShowLocationOnMap"); }
    void SwapChannels() override { Log("SwapChannels"); }
    void OnMapMarkerOpen(MapPlacement* marker) override {
        Log(std::string("OnMapMarkerOpen ") + (marker ? "marker" : "none"));
    }
    void OnMapMarkerMenu(MapPlacement* marker) override {
        Log(std::string("OnMapMarkerMenu ") + (marker ? "marker" : "none"));
    }

    // The base class lays out and fills the dialog first, so onShown sees the live controls inside
    // the modal loop.
    BOOL OnInitDialog() override {
        const BOOL result = CPickViewDlg::OnInitDialog();
        if (onShown) onShown(*this);
        return result;
    }

    // --- reading the live dialog ---
    std::string BarText() const { return m_LevelBar.GetItemCount() ? m_LevelBar.GetItemText(0, 0).str() : ""; }
    // Gives the texts of one column, row by row from the top.
    std::vector<std::string> ListColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < m_List.GetItemCount(); ++row) texts.push_back(m_List.GetItemText(row, column).str());
        return texts;
    }
    // Searching from -1 starts at the first row. A list with no selection gives -1.
    int SelectedRow() const { return m_List.GetNextItem(-1, LVNI_SELECTED); }
    std::string IdText() const { return m_IdEdit.GetWindowText().str(); }
    std::string NameText() const { return m_NameEdit.GetWindowText().str(); }
};

// A dialog variant of the seam over TestPickDlg. With `run` set it stands in for the modal
// loop and shows no window; results are "result 0" to "result 3" unless set.
class TestVariant : public TestPickDlg, public PickCallDialog {
public:
    // Fills the four result texts with "result 0" to "result 3" so each index can be told apart.
    explicit TestVariant(CImageList* images) : TestPickDlg(images) {
        for (int i = 0; i < 4; ++i) texts[i] = CString("result ") + CString(std::to_string(i));
    }
    // onDestroy lets a test see when the variant is destroyed.
    ~TestVariant() override {
        if (onDestroy) onDestroy();
    }

    // When set, it replaces the modal loop, and its return value is what DoModal returns.
    std::function<INT_PTR(TestVariant&)> run;
    std::function<void()> onDestroy;
    // Runs before either run or the real modal loop.
    std::function<void()> onRun;
    int32_t finalMode = 4242;
    CString texts[4];
    DataPickOutcome outcome;
    bool itemActionsCleared = false;

    // onRun comes first in both cases. Without run, the real dialog runs modally.
    INT_PTR DoModal() override {
        if (onRun) onRun();
        return run ? run(*this) : TestPickDlg::DoModal();
    }
    // The variant is its own frame, so the frame and the seam are one object.
    CPickViewDlg& Frame() override { return *this; }
    void ClearItemActions() override { itemActionsCleared = true; }
    int32_t FinalViewMode() const override { return finalMode; }
    // Indexes outside 0 to 3 give an empty CString.
    CString ResultText(int index) const override { return index >= 0 && index < 4 ? texts[index] : CString(); }
    DataPickOutcome DataResult() const override { return outcome; }
    // Writes kViewOptionsSize bytes of one repeated value, so the caller's buffer must hold at
    // least that many.
    void CopyViewOptions(uint8_t* options) const override { std::memset(options, 0xA5, kViewOptionsSize); }
};

// A map container that records what the frame asks of it.
class FakeMapContainer : public PickMapContainer {
public:
    // Shared through a shared_ptr, so a test can keep reading the calls and setting the answers
    // after it hands the container to the frame.
    struct Shared {
        std::vector<std::string> calls;
        int saveAnswer = 1;
        MapPlacement* marker = nullptr;  // an opaque handle: the fake never reads it
        std::string markerId;            // what MarkerLocation gives for it
        std::string markerName;
        int markerCount = 0;  // what LocationMarkerCount gives
    };
    explicit FakeMapContainer(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    void SetEditable(bool editable) override { Call(std::string("SetEditable ") + (editable ? "1" : "0")); }
    void Create() override { Call("Create"); }
    void Show(int command) override { Call("Show " + std::to_string(command)); }
    void Resize(UINT, int, int) override { Call("Resize"); }
    void OnHoverTip(WPARAM, LPARAM) override { Call("OnHoverTip"); }
    void PlaceLocation(const char* id, const char* name, int type) override {
        Call(std::string("PlaceLocation ") + id + " " + name + " " + std::to_string(type));
    }
    void PreviousMap() override { Call("PreviousMap"); }
    void ZoomIn() override { Call("ZoomIn"); }
    void ZoomOut() override { Call("ZoomOut"); }
    void LoadChosenMap(const char* entry) override { Call(std::string("LoadChosenMap ") + entry); }
    // Logs the question and gives shared_->saveAnswer, which is 1 unless the test changes it.
    int AskSaveChanges() override {
        Call("AskSaveChanges");
        return shared_->saveAnswer;
    }
    void ScrollByWheel(UINT, short delta, POINT) override { Call("ScrollByWheel " + std::to_string(delta)); }
    void ShowToolsMenu(const RECT&) override { Call("ShowToolsMenu"); }
    // Both marker queries give the same shared marker, null until a test sets one.
    MapPlacement* LastOpenedMarker() override { return shared_->marker; }
    MapPlacement* LastMenuMarker() override { return shared_->marker; }
    // Only the marker held in Shared is known. A null or different placement gives false and
    // leaves id and name as they were.
    bool MarkerLocation(const MapPlacement* placement, CString& id, CString& name) override {
        if (!placement || placement != shared_->marker) return false;
        id = shared_->markerId.c_str();
        name = shared_->markerName.c_str();
        return true;
    }
    // Logs the ID and always reports success.
    int CentreOnPlace(const char* id) override {
        Call(std::string("CentreOnPlace ") + id);
        return 1;
    }
    void ClearMarkers() override { Call("ClearMarkers"); }
    // Logs the ID of each record added, in the order they are added.
    void AddLocationMarker(const LocationRecord& record) override { Call("AddLocationMarker " + record.Id().str()); }
    void UpdateMarkers() override { Call("UpdateMarkers"); }
    int LocationMarkerCount() override { return shared_->markerCount; }

private:
    // Every call the frame makes ends up here, in order, in the list the test holds.
    void Call(std::string call) { shared_->calls.push_back(std::move(call)); }
    std::shared_ptr<Shared> shared_;
};

// The header texts of every column of a list, left to right.
inline std::vector<std::string> ListHeaders(const CListCtrl& list) {
    // Asks for column 0, 1, 2 and so on until GetColumn fails, which happens at the first index
    // past the last column. cchTextMax leaves the final byte of the zeroed buffer untouched, so
    // the text is always terminated, and a longer header is cut to 98 characters.
    std::vector<std::string> headers;
    for (int column = 0;; ++column) {
        char text[100] = {};
        LVCOLUMNA info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = sizeof text - 1;
        if (!list.GetColumn(column, &info)) break;
        headers.push_back(text);
    }
    return headers;
}

}  // namespace picktest
