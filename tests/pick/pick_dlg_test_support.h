// Shared parts of the tests of the pick tree, the current pick, the accept and the variants: a
// fixture with the words these dialogs show, a forgotten CurrentPick, key lengths 4 and 3 and
// builders of the databases and header files a site holds; SpyPickDlg, a CPickDlg whose variant
// hooks record what they are given; and the tree as lines of text.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "pick/dialog/current_pick.h"
#include "pick/dialog/item_text.h"
#include "pick/dialog/pick_dlg.h"
#include "storage/recdb/byte_image.h"
#include "storage/files/file_helpers.h"
#include "storage/locations/list_caches.h"
#include "storage/locations/location_database.h"
#include "storage/recdb/record_file.h"
#include "storage/locations/zone_database.h"
#include "testing/fake_clock.h"
#include "testing/temp_folder.h"
#include "tests/pick/pick_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace picktest {

// The words of the pick tree, its actions and the variants' tabs.
inline constexpr Word kTreeWords[] = {
    {117, "Name"},
    {119, "ID"},
    {619, "Read Only"},
    {628, "Functions"},
    {629, "Lookup Tables"},
    {630, "Zones and Locations"},
    {692, "No Database Found"},
    {693, "Zones"},
    {694, "Locations"},
    {695, "Zones, Locations and Data Sets"},
    {696, "Locations and Data Sets"},
    {808, "Groups"},
    {1171, "Function Groups"},
    {1727, "Data Set"},
    {1728, "Comment"},
    {1731, "Delete Data Files..."},
    {1734, "Delete Location %s"},
    {1737, "New Location..."},
    {1740, "Delete Zone %s"},
    {1741, "New Zone..."},
    {1743, "Delete Function %s"},
    {1744, "New Function..."},
    {1746, "Delete Function Group %s"},
    {1747, "New Function Group..."},
    {1749, "Delete Lookup Table %s"},
    {1750, "New Lookup Table..."},
    {1834, "Pick a function"},
    {1835, "Pick a function group, then a function"},
    {1836, "Pick a location"},
    {1837, "Pick a zone, then a location"},
    {1840, "Pick a lookup table"},
    {1841, "Pick a zone"},
};

struct ZoneRow {
    const char* code;
    const char* name;
};

struct LocationRow {
    const char* id;
    const char* name;
    uint8_t loggerType;
    int office;  // the office flag set in the record
};

// The test site. Zone codes of 4 characters, location numbers of 3. NRTH is stored twice (the
// second time in lower case), WEST has no location, LOST004's zone does not exist, sout003
// names its zone in lower case. Offices: NRTH 0, sout003 1, EAST005 2.
inline const std::vector<ZoneRow> kSiteZones = {
    {"NRTH", "North"}, {"SOUT", "South"}, {"WEST", "West"}, {"nrth", "North again"}, {"EAST", "East"},
};
inline const std::vector<LocationRow> kSiteLocations = {
    {"NRTH002", "Bravo", 49, 0}, {"NRTH001", "Alpha", 56, 0}, {"sout003", "Charlie", 1, 1},
    {"LOST004", "Lost", 1, 0},   {"EAST005", "Echo", 3, 2},
};

class PickDlgFixture : public PickFixture {
protected:
    void SetUp() override {
        PickFixture::SetUp();
        words_.With(kTreeWords);
        host_.SetKeyLengths(4, 3);
        SetText(HostSettings::kFunctionsFolder, Functions());
        ForgetCurrentPick();
    }
    std::string Functions() const { return Dir() + "\\FUNCTION"; }

    // The word files of the current folder, which the exports load: "w<number>" for every word
    // but those of the frame, the tree and the lists given.
    void WriteWordFiles(std::initializer_list<std::span<const Word>> more = {}) {
        std::vector<std::string> general(788), setup(1379);
        for (size_t i = 0; i < general.size(); ++i) general[i] = "w" + std::to_string(i);
        for (size_t i = 0; i < setup.size(); ++i) setup[i] = "w" + std::to_string(i + 788);
        auto put = [&](const Word& word) {
            if (word.number < 788) {
                general[static_cast<size_t>(word.number)] = word.text;
            } else {
                setup[static_cast<size_t>(word.number - 788)] = word.text;
            }
        };
        for (const Word& word : kWords) put(word);
        for (const Word& word : kTreeWords) put(word);
        for (const std::span<const Word> list : more) {
            for (const Word& word : list) put(word);
        }
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("gnrlword.eng"), wordfiles::WordFile(general)));
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("stupword.eng"), wordfiles::WordFile(setup)));
    }

    // The whole test site: locations, lookup tables, functions outside groups and in two
    // groups (PUMPING with one function, QUALITY with none).
    void BuildWholeSite() {
        BuildSite(kSiteZones, kSiteLocations);
        WriteLookupHeader("0002", "Weir flow");
        WriteLookupHeader("0001", "Level to volume");
        WriteFunctionHeader(Functions(), "1002", "Night flow");
        WriteFunctionHeader(Functions(), "1001", "Daily flow");
        WriteFunctionHeader(Functions(), "1234567", "Long ID");
        // An empty code is not listed and a group stored twice gives one node.
        WriteFunctionGroups(
            Functions(),
            {{"QUALITY", "Quality"}, {"PUMPING", "Pumping"}, {"", "No code"}, {"PUMPING", "Pumping again"}});
        WriteFunctionHeader(Functions() + "\\FPUMPING", "2001", "Run hours");
        CString quality((Functions() + "\\FQUALITY").c_str());
        ASSERT_EQ(MakeDirectoryPath(quality), kFolderMade);
    }
    void TearDown() override {
        ForgetCurrentPick();
        PickFixture::TearDown();
    }

    // "zonedb" and "loggerdb" of version 3.10 in a folder (the data folder when empty), with
    // the records in the order given; duplicates are stored as they come.
    void BuildSite(const std::vector<ZoneRow>& zones, const std::vector<LocationRow>& locations, int zoneCodeLength = 4,
                   int numberLength = 3, std::string folder = "") {
        if (folder.empty()) folder = Dir();
        CString path(folder.c_str());
        ASSERT_EQ(MakeDirectoryPath(path), kFolderMade);
        ZoneDatabase zoneDb;
        zoneDb.OpenPlain(folder.c_str(), kZoneDatabaseName);
        ASSERT_EQ(zoneDb.Records().Create(zoneCodeLength, numberLength), kDatabaseOk);
        for (const ZoneRow& zone : zones) {
            ZoneRecord record;
            record.SetCode(zone.code);
            record.SetName(zone.name);
            ASSERT_EQ(zoneDb.WriteZone(record, zone.code, zone.name, false), kDatabaseOk) << zone.code;
        }
        zoneDb.Close();
        LocationDatabase locationDb;
        locationDb.OpenPlain(folder.c_str(), kLocationDatabaseName);
        ASSERT_EQ(locationDb.Records().Create(zoneCodeLength, numberLength), kDatabaseOk);
        for (const LocationRow& location : locations) {
            LocationRecord record;
            record.SetLoggerType(location.loggerType);
            record.SetId(location.id);
            record.SetName(location.name);
            record.SetByte(LocationRecord::kOfficeFlags + static_cast<size_t>(location.office), 1);
            ASSERT_EQ(locationDb.WriteLocation(record, location.id, location.name, false), kDatabaseOk) << location.id;
        }
        locationDb.Close();
    }

    // A function header "F<id>001.00H" in a folder, named by its long name record.
    static void WriteFunctionHeader(const std::string& folder, const char* id, const char* name) {
        CString path(folder.c_str());
        ASSERT_EQ(MakeDirectoryPath(path), kFolderMade);
        uint8_t text[60] = {};
        image::PutText(text, 0, sizeof text, name);
        RecordDescriptor item{kFunctionNameTag, kFunctionLongNameId, text, 1, sizeof text};
        const std::string file = folder + "\\F" + id + "001.00H";
        ASSERT_EQ(CRecordFile::WriteRecordList(file.c_str(), &item, false), 1) << file;
    }
    // A lookup-table header "L<id>001.00H" in "<data>\lookup".
    void WriteLookupHeader(const char* id, const char* name) {
        const std::string folder = Dir() + "\\lookup";
        CString path(folder.c_str());
        ASSERT_EQ(MakeDirectoryPath(path), kFolderMade);
        uint8_t text[30] = {};
        image::PutText(text, 0, sizeof text, name);
        RecordDescriptor item{kLookupNameTag, kLookupNameId, text, 1, sizeof text};
        const std::string file = folder + "\\L" + id + "001.00H";
        ASSERT_EQ(CRecordFile::WriteRecordList(file.c_str(), &item, false), 1) << file;
    }
    // "functndb" in a folder with the groups in the order given.
    static void WriteFunctionGroups(const std::string& folder, const std::vector<ZoneRow>& groups) {
        CString path(folder.c_str());
        ASSERT_EQ(MakeDirectoryPath(path), kFolderMade);
        FunctionGroupDatabase database;
        database.OpenPlain(folder.c_str(), kFunctionDatabaseName);
        ASSERT_EQ(database.Records().Create(7, 0), kDatabaseOk);
        for (const ZoneRow& group : groups) {
            FunctionGroupRecord record;
            record.SetCode(group.code);
            record.SetName(group.name);
            ASSERT_EQ(database.Records().Write(record.data(), static_cast<int>(FunctionGroupRecord::kSize),
                                               *group.code ? group.code : "-", group.name, false, true),
                      kDatabaseOk);
        }
    }

    // Runs a dialog modally: the steps, then Cancel if the dialog is still open (with `cancel`).
    // A dialog that does not open and a step that never ran fail the test.
    template <typename Dialog>
    INT_PTR Run(Dialog& dialog, const std::function<void(testkit::ScriptedUser&)>& steps, bool cancel = true) {
        testkit::ScriptedUser user;
        steps(user);
        if (cancel) user.CancelIfStillOpen();
        const INT_PTR result = user.RunModal(dialog);
        user.Finish();
        ExpectNoFailures(user);
        boxes_ = user.MessageBoxes();
        return result;
    }
    static std::function<bool(HWND)> Check(std::function<void()> check) {
        return [check](HWND) {
            check();
            return true;
        };
    }

    std::vector<testkit::ShownMessageBox> boxes_;
    // Retried opens of missing files return at once.
    testkit::FakeClock clock_;
    ScopedClock scopedClock_{clock_};
};

// A CPickDlg whose variant hooks record what they are given.
class SpyPickDlg : public CPickDlg {
public:
    SpyPickDlg(int32_t mode, CImageList* images, COfficeTable* offices = nullptr, int view = pick_view::kDetails,
               int preloadZones = 1, const char* folder = nullptr, int editing = 1)
        : CPickDlg(mode, view, images, offices, editing, folder, preloadZones, 0, 0) {}

    struct Stored {
        std::string code1, name1, code2, name2, dataSetId, dataSetName;  // "(null)" when absent
        HTREEITEM item = nullptr;
        int final = -1;
        int32_t mode = 0;
    };
    std::vector<Stored> stored;
    int storeAnswer = 1;
    std::function<int(const LocationRecord&, int*)> filter;
    std::vector<std::string> log;

    static std::string Text(const char* text) { return text ? text : "(null)"; }
    bool Logged(const std::string& entry) const {
        for (const std::string& e : log) {
            if (e == entry) return true;
        }
        return false;
    }
    int Count(const std::string& entry) const {
        int n = 0;
        for (const std::string& e : log) n += e == entry ? 1 : 0;
        return n;
    }

    int StoreResult(const char* code1, const char* name1, const char* code2, const char* name2, const char* dataSetId,
                    const char* dataSetName, HTREEITEM item, int final) override {
        stored.push_back({Text(code1), Text(name1), Text(code2), Text(name2), Text(dataSetId), Text(dataSetName), item,
                          final, m_nMode});
        return storeAnswer;
    }
    int FilterLocation(const LocationRecord& record, int* iconFlag) override {
        return filter ? filter(record, iconFlag) : CPickDlg::FilterLocation(record, iconFlag);
    }
    void ShowStatus(const char* text) override { log.push_back(std::string("ShowStatus ") + Text(text)); }
    void HideStatus() override { log.push_back("HideStatus"); }
    void ShowLocationMenu(const RECT* rect, int noItem) override {
        log.push_back(std::string("ShowLocationMenu ") + (rect ? "rect" : "cursor") + " " + std::to_string(noItem));
    }
    void ShowLocationTab() override { log.push_back("ShowLocationTab"); }
    void FillDataSetNode(HTREEITEM item, int mode) override {
        log.push_back("FillDataSetNode " + m_Tree.GetItemText(item).str() + " " + std::to_string(mode));
    }
    void NewZone() override { log.push_back("NewZone"); }
    void NewLocationInGroup() override { log.push_back("NewLocationInGroup"); }
    void NewFunctionGroup() override { log.push_back("NewFunctionGroup"); }
    void NewFunctionInGroup() override { log.push_back("NewFunctionInGroup"); }
    void NewLookupTable() override { log.push_back("NewLookupTable"); }
    void DeleteZone() override { log.push_back("DeleteZone"); }
    void DeleteLocation() override { log.push_back("DeleteLocation"); }
    void DeleteDataFiles() override { log.push_back("DeleteDataFiles"); }
    void DeleteFunctionGroup() override { log.push_back("DeleteFunctionGroup"); }
    void DeleteFunction() override { log.push_back("DeleteFunction"); }
    void DeleteLookupTable() override { log.push_back("DeleteLookupTable"); }

    // --- reading the live dialog ---
    HTREEITEM Find(const std::string& path) const {
        HTREEITEM item = nullptr;
        size_t at = 0;
        while (at <= path.size()) {
            size_t end = path.find('/', at);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(at, end - at);
            HTREEITEM child = item ? m_Tree.GetChildItem(item) : m_Tree.GetRootItem();
            while (child && m_Tree.GetItemText(child).str() != part) child = m_Tree.GetNextSiblingItem(child);
            if (!child) return nullptr;
            item = child;
            at = end + 1;
        }
        return item;
    }
    // The item reached from the root through children with these texts (texts may hold '/').
    HTREEITEM Below(const std::vector<std::string>& texts) const {
        HTREEITEM item = m_Tree.GetRootItem();
        for (const std::string& text : texts) {
            HTREEITEM child = item ? m_Tree.GetChildItem(item) : nullptr;
            while (child && m_Tree.GetItemText(child).str() != text) child = m_Tree.GetNextSiblingItem(child);
            item = child;
        }
        return item;
    }
    std::vector<std::string> ListColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < m_List.GetItemCount(); ++row) texts.push_back(m_List.GetItemText(row, column).str());
        return texts;
    }
    int SelectedRow() const { return m_List.GetNextItem(-1, LVNI_SELECTED); }
    std::string SelectedId() const {
        const int row = SelectedRow();
        return row >= 0 ? m_List.GetItemText(row, 0).str() : "";
    }
    std::string BarText() const { return m_LevelBar.GetItemCount() ? m_LevelBar.GetItemText(0, 0).str() : ""; }
    std::string IdText() const { return m_IdEdit.GetWindowText().str(); }
    std::string NameText() const { return m_NameEdit.GetWindowText().str(); }
    // Chooses a tree item as a click would: the tree's selection, then its handler.
    void Choose(const std::string& path) {
        HTREEITEM item = Find(path);
        ASSERT_NE(item, nullptr) << path;
        m_Tree.SelectItem(item);
    }
    // Chooses the item below the root as a person does, through each node on the way (a
    // leaf's row becomes the chosen one).
    void ChooseBelow(const std::vector<std::string>& path) {
        for (size_t n = 1; n <= path.size(); ++n) {
            const std::vector<std::string> part(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n));
            HTREEITEM item = Below(part);
            ASSERT_NE(item, nullptr) << part.back();
            m_Tree.SelectItem(item);
            m_Tree.Expand(item, TVE_EXPAND);
        }
    }
    // Chooses a list row by its ID as a click would (selecting in code sends no click).
    void ChooseRow(const std::string& id) {
        for (int row = 0; row < m_List.GetItemCount(); ++row) {
            const bool match = m_List.GetItemText(row, 0).str() == id;
            m_List.SetItemState(row, match ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
        }
        OnListRowChosen();
    }
};

// The one data set that DataSetSpy gives every location.
inline constexpr char kDataSet[] = "A0012  2024-01-05  :  first set";

// A pick dialog whose location items hold one data set once filled, as the data-set lists do.
class DataSetSpy : public SpyPickDlg {
public:
    using SpyPickDlg::SpyPickDlg;
    void FillDataSetNode(HTREEITEM item, int mode) override {
        SpyPickDlg::FillDataSetNode(item, mode);
        HTREEITEM first = m_Tree.GetChildItem(item);
        if (!first || m_Tree.GetItemText(first) != kPlaceholderText) return;
        m_Tree.DeleteItem(first);
        m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, kDataSet, 50, 50, 0, 0, mode, item,
                          TVI_LAST);
    }
};

// Fills every item of the tree by expanding it as the frame does, depth first.
inline void FillWholeTree(CPickDlg& dialog) {
    for (HTREEITEM item = dialog.m_Tree.GetRootItem(); item; item = CPickViewDlg::NextTreeItem(dialog.m_Tree, item)) {
        dialog.ExpandNode(item);
    }
}

// The tree as lines: two blanks of indent per level, the text, and with `details` the image
// and the data as "[image data]".
inline std::vector<std::string> TreeLines(const CTreeCtrl& tree, bool details) {
    std::vector<std::string> lines;
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
        for (HTREEITEM item = first; item; item = tree.GetNextSiblingItem(item)) {
            std::string line(static_cast<size_t>(depth) * 2, ' ');
            line += tree.GetItemText(item).str();
            if (details) {
                int image = 0, selected = 0;
                tree.GetItemImage(item, image, selected);
                line += " [" + std::to_string(image) + " " + std::to_string(tree.GetItemData(item)) + "]";
            }
            lines.push_back(line);
            walk(tree.GetChildItem(item), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return lines;
}

}  // namespace picktest
