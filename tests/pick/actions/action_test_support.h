// Shared parts of the tests of the item menus and actions: the words the menus show, a pick
// dialog that keeps every pick (as the location and zone variants do) and may be made
// read-only, an open export call with a rights table, and the stand-in sibling libraries of
// the build with their configuration folder and call log.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "pick/actions/sibling_library.h"
#include "pick/entry/call_state.h"
#include "storage/hostside/user_rights.h"
#include "testing/pe_exports.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/support/standin_folder.h"

#ifndef DORVANE_SIBLINGS_DIR
#error "the build names the folder of the stand-in sibling libraries in DORVANE_SIBLINGS_DIR"
#endif

namespace picktest {

// The build's folder of the stand-in DLLs, as Wine sees it.
inline std::string SiblingsDir() { return testkit::BuildPathInWine(DORVANE_SIBLINGS_DIR); }

// The lines the stand-ins logged so far into their folder's call log.
using ::StandInCalls;

inline constexpr Word kMenuWords[] = {
    {861, "Last Known Parameters of"},
    {1669, "Data File Properties..."},
    {1670, "Edit File Comment..."},
    {1732, "Edit Location %s..."},
    {1733, "Save Location %s As..."},
    {1735, "Search Functions for %s..."},
    {1736, "Save %s as the Default Location"},
    {1738, "Global Location Update..."},
    {1739, "Edit Zone %s..."},
    {1742, "Edit Function %s..."},
    {1745, "Edit Function Group %s..."},
    {1748, "Edit Lookup Table %s..."},
    {1763, "Default Location"},
    {1764, "Save location %s as the default for new locations?"},
    {1765, "Every new location then starts with its settings."},
    {1848, "Copy Data Files..."},
    {1862, "View Location %s..."},
    {1863, "View Zone %s..."},
    {1929, "The default location has been saved."},
    {1934, "Download"},
    {1935, "Upload"},
    {1936, "Advanced Download"},
    {1943, "View Function %s..."},
    {1944, "View Lookup Table %s..."},
    {1945, "Global Function Update..."},
    {2020, "Refresh"},
    {2052, "Setup"},
    {2053, "Logger"},
    {2054, "Power Windows of"},
    {2057, "Show on Map"},
    {2071, "Show on Map"},
    {2072, "Location %s is not placed on any map."},
};

// A pick dialog that keeps every pick it is offered, with a switch that makes it read-only as
// an old database would.
class ActionPickDlg : public CPickDlg {
public:
    ActionPickDlg(int32_t mode, CImageList* images, int editing = 1, int view = pick_view::kDetails)
        : CPickDlg(mode, view, images, nullptr, editing, nullptr, 1, 0, 0) {}

    int readOnly = 0;
    std::vector<std::string> saveAs;  // what RunSaveLocationAs was given
    INT_PTR saveAsAnswer = IDCANCEL;

    void ReadDatabaseVersion() override {
        CPickDlg::ReadDatabaseVersion();
        if (readOnly) m_bReadOnly = 1;
    }
    int StoreResult(const char*, const char*, const char*, const char*, const char*, const char*, HTREEITEM,
                    int) override {
        return 1;
    }
    INT_PTR RunSaveLocationAs(const CString& zoneCode, const CString& number) override {
        saveAs.push_back(zoneCode.str() + "/" + number.str());
        return saveAsAnswer;
    }

    // Opens a node as choosing it in the tree does; the path gives the texts of the levels
    // below the root, separated by '|'. Each level is filled and expanded on the way.
    void OpenNode(const std::string& path) {
        HTREEITEM item = m_Tree.GetRootItem();
        size_t at = 0;
        while (item && at <= path.size()) {
            ExpandNode(item);
            m_Tree.Expand(item, TVE_EXPAND);
            size_t end = path.find('|', at);
            if (end == std::string::npos) end = path.size();
            const std::string text = path.substr(at, end - at);
            HTREEITEM child = m_Tree.GetChildItem(item);
            while (child && m_Tree.GetItemText(child).str() != text) child = m_Tree.GetNextSiblingItem(child);
            ASSERT_NE(child, nullptr) << text;
            item = child;
            at = end + 1;
        }
        m_Tree.SelectItem(item);
    }

    std::vector<std::string> ListColumn(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < m_List.GetItemCount(); ++row) texts.push_back(m_List.GetItemText(row, column).str());
        return texts;
    }
};

// Opens an export call with a rights table that takes the given rights away (none given: no
// table, everything allowed) and puts the test's word table back in place of the call's.
class ScopedExportCall {
public:
    ScopedExportCall(const std::vector<std::pair<int, int>>& denied, testwords::WordsForTest& words,
                     CWnd* parent = nullptr) {
        std::vector<uint8_t> table(UserRights::kTableSize, 1);
        for (const auto& [group, item] : denied)
            table[static_cast<size_t>(group * UserRights::kItemsPerGroup + item)] = 0;
        BeginExportCall(denied.empty() ? nullptr : table.data(), parent);
        SetCurrentWordTable(&words.Table());
    }
    ~ScopedExportCall() { EndExportCall(); }
    ScopedExportCall(const ScopedExportCall&) = delete;
    ScopedExportCall& operator=(const ScopedExportCall&) = delete;
};

class ActionFixture : public PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        words_.With(kMenuWords);
        standIn_ = std::make_unique<StandInFolder>(Dir() + "\\siblings");
        ASSERT_TRUE(standIn_->Made());
    }
    void TearDown() override {
        standIn_.reset();
        PickDlgFixture::TearDown();
    }

    // One setting of a stand-in function ("result", "text", "name", "apply", ...).
    void Configure(const char* function, const char* key, const std::string& value) {
        ASSERT_TRUE(standIn_->Configure(function, key, value));
    }
    // The lines the stand-ins logged so far.
    std::vector<std::string> Calls() const { return standIn_->Calls(); }
    static bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

    std::unique_ptr<StandInFolder> standIn_;
    ScopedSiblingFolders folders_{{SiblingsDir()}};
};

}  // namespace picktest
