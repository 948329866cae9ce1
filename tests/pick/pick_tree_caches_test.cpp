// The lookup-table and function nodes read the list caches, which the test writes byte by
// byte: a cache is used as it stands while its counter and folders match, and rebuilt from the
// header files otherwise; the function-ID fill option decides which IDs are shown and how.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "pick/dialog/view_mode.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"

namespace {

using namespace view_mode;
using dbtest::Field;
using dbtest::Le32;
using picktest::SpyPickDlg;
using testkit::ScriptedUser;
using Texts = std::vector<std::string>;

// One cache entry as the test writes it. The id and name are cut or padded to the entry's fields
// by Field.
struct Entry {
    char first;  // entries whose first byte is not 0 are skipped
    std::string id;
    std::string name;
};

// "looklist.tmp": counter, data folder (128), then 37-byte entries: 0, ID (4), 0, name (30), 0.
std::string LookupCache(int32_t counter, const std::string& dataFolder, const std::vector<Entry>& entries) {
    // With Field giving exactly its width, the header is 4 + 128 = 132 bytes and each entry is 1 +
    // 4 + 1 + 30 + 1 = 37 bytes.
    std::string bytes = Le32(static_cast<uint32_t>(counter)) + Field(dataFolder, 128);
    for (const Entry& e : entries) bytes += std::string(1, e.first) + Field(e.id, 4) + '\0' + Field(e.name, 30) + '\0';
    return bytes;
}

// "funclist.tmp": counter, data folder (128), groups flag, folder (129), then 70-byte entries:
// 0, ID (8), name (60), 0.
std::string FunctionCache(int32_t counter, const std::string& dataFolder, char groupsFlag, const std::string& folder,
                          const std::vector<Entry>& entries) {
    // The header is 4 + 128 + 1 + 129 = 262 bytes, and each entry is 1 + 8 + 60 + 1 = 70 bytes.
    std::string bytes =
        Le32(static_cast<uint32_t>(counter)) + Field(dataFolder, 128) + std::string(1, groupsFlag) + Field(folder, 129);
    for (const Entry& e : entries) bytes += std::string(1, e.first) + Field(e.id, 8) + Field(e.name, 60) + '\0';
    return bytes;
}

// The second entry starts with 1, so it is skipped. A list read from a cache built on these
// entries shows only 9001.
const std::vector<Entry> kCachedEntries = {{'\0', "9001", "From cache"}, {'\x01', "9002", "Not in use"}};

class PickTreeCaches : public picktest::PickDlgFixture {
protected:
    // Named F plus the group ID, matching the group PUMPING that the test writes.
    std::string GroupFolder() const { return Functions() + "\\FPUMPING"; }

    // Opens a dialog in a mode and gives the texts of a node's children after it is expanded
    // (the mode node, or the first group).
    Texts Listed(int32_t mode, bool firstGroup = false) {
        // The mode node is the root's first child. With firstGroup set, the first group below it
        // is filled by calling ExpandNode directly, and its children are read instead.
        SpyPickDlg dialog(mode, images_.get());
        Texts texts;
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("read", Check([&] {
                          HTREEITEM node = dialog.m_Tree.GetChildItem(dialog.m_Tree.GetRootItem());
                          if (firstGroup) {
                              node = dialog.m_Tree.GetChildItem(node);
                              dialog.ExpandNode(node);
                          }
                          for (HTREEITEM child = dialog.m_Tree.GetChildItem(node); child;
                               child = dialog.m_Tree.GetNextSiblingItem(child)) {
                              texts.push_back(dialog.m_Tree.GetItemText(child).str());
                          }
                      }));
        });
        return texts;
    }
    // The file is removed first, so nullopt leaves it absent. A failed write ends only Put, not
    // the calling test.
    static void Put(const std::string& path, const std::optional<std::string>& bytes) {
        DeleteFileA(path.c_str());
        if (bytes) {
            ASSERT_TRUE(testkit::WriteFileBytes(path, *bytes));
        }
    }
    // Reads the first 4 bytes as a little-endian counter. A missing file or one shorter than 4
    // bytes gives -1.
    int32_t CacheCounter(const char* name) const {
        const std::string bytes = testkit::ReadFileBytes(PathOf(name));
        return bytes.size() >= 4 ? static_cast<int32_t>(dbtest::ReadLe32(bytes, 0)) : -1;
    }
};

// The counter file and the cache are both set per case. The list shows whether the cache was used,
// and the cache's counter afterwards shows what a rebuild recorded.
TEST_F(PickTreeCaches, TheLookupCacheIsRebuiltOnlyWhenItNoLongerMatches) {
    WriteLookupHeader("0001", "From headers");
    const std::string counterFile = Dir() + "\\lookup\\lookupdt.tmp";
    // Counter 5 and Dir() match the counter file of the "current" case, so that cache counts as
    // current.
    const std::string current = LookupCache(5, Dir(), kCachedEntries);
    const Texts fromCache = {"9001  :  From cache"};
    const Texts fromHeaders = {"0001  :  From headers"};
    struct Case {
        const char* what;
        std::optional<std::string> counter;
        std::optional<std::string> cache;
        Texts listed;
        int32_t counterAfter;
    };
    const Case cases[] = {
        {"current", Le32(5), current, fromCache, 5},
        {"counter changed", Le32(6), current, fromHeaders, 6},
        {"other data folder", Le32(5), LookupCache(5, "C:\\elsewhere", kCachedEntries), fromHeaders, 5},
        {"no counter file", std::nullopt, current, fromCache, 5},
        {"short counter file", std::string("\x06\x00", 2), current, fromCache, 5},
        {"short cache header", Le32(5), current.substr(0, 100), fromHeaders, 5},
        // A counter file too short to read counts as 0, not as the bytes it holds.
        {"short counter file, stale cache", std::string("\x06\x00", 2), LookupCache(5, "C:\\elsewhere", kCachedEntries),
         fromHeaders, 0},
        // A counter that cannot be read is recorded as 0 in the rebuilt cache.
        {"neither", std::nullopt, std::nullopt, fromHeaders, 0},
    };
    // Each case rewrites or removes both files, so a cache rebuilt in one case does not carry over
    // to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(counterFile, c.counter);
        Put(PathOf("looklist.tmp"), c.cache);
        EXPECT_EQ(Listed(kLookupTables), c.listed);
        EXPECT_EQ(CacheCounter("looklist.tmp"), c.counterAfter);
    }
}

// Each entry is 37 bytes. In the first, "Z" takes the byte after the ID and "X" takes the byte
// after the name, and neither must appear in the listed text.
TEST_F(PickTreeCaches, CacheTextsAreReadWithinTheirFields) {
    // A name that fills its 30 bytes without a terminator, followed by the unused byte and an
    // ID that fills its 4: neither runs into the next field.
    std::string cache = LookupCache(2, Dir(), {});
    cache += std::string(1, '\0') + "ABCD" + "Z" + std::string(30, 'N') + "X";
    cache += std::string(1, '\0') + "EFGH" + '\0' + Field("Second", 30) + '\0';
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("looklist.tmp"), cache));
    // The counter file lives in the lookup folder, which must exist first. Its counter of 2
    // matches the cache's, so the cache is read as it stands.
    ASSERT_TRUE(CreateDirectoryA((Dir() + "\\lookup").c_str(), nullptr));
    ASSERT_TRUE(testkit::WriteFileBytes(Dir() + "\\lookup\\lookupdt.tmp", Le32(2)));
    EXPECT_EQ(Listed(kLookupTables), (Texts{"ABCD  :  " + std::string(30, 'N'), "EFGH  :  Second"}));
}

// With groups off, a cache counts as current only when the counter, the data folder and a groups
// flag of 0 all match. With groups on, the flag must be 1 and the cache's folder must be the
// listed group's folder.
TEST_F(PickTreeCaches, TheFunctionCacheFollowsTheGroupSettingsAndTheFolder) {
    WriteFunctionHeader(Functions(), "1001", "From headers");
    WriteFunctionHeader(GroupFolder(), "2001", "From group headers");
    WriteFunctionGroups(Functions(), {{"PUMPING", "Pumping"}});
    const std::string counterFile = Functions() + "\\funcupdt.tmp";
    const std::string groupCounterFile = GroupFolder() + "\\funcupdt.tmp";
    const Texts fromCache = {"9001  :  From cache"};
    struct Case {
        const char* what;
        uint8_t groupsOn;
        std::string counter;  // in the folder the node lists
        std::string cache;
        Texts listed;
    };
    const Case cases[] = {
        {"no groups, current", 0, Le32(5), FunctionCache(5, Dir(), 0, "", kCachedEntries), fromCache},
        {"built with groups", 0, Le32(5), FunctionCache(5, Dir(), 1, "", kCachedEntries), {"1001  :  From headers"}},
        {"counter changed", 0, Le32(6), FunctionCache(5, Dir(), 0, "", kCachedEntries), {"1001  :  From headers"}},
        {"other data folder", 0, Le32(5), FunctionCache(5, "C:\\x", 0, "", kCachedEntries), {"1001  :  From headers"}},
        {"group, current", 1, Le32(5), FunctionCache(5, Dir(), 1, GroupFolder(), kCachedEntries), fromCache},
        {"group, other folder",
         1,
         Le32(5),
         FunctionCache(5, Dir(), 1, Functions() + "\\FQUALITY", kCachedEntries),
         {"2001  :  From group headers"}},
        {"group, built without groups",
         1,
         Le32(5),
         FunctionCache(5, Dir(), 0, GroupFolder(), kCachedEntries),
         {"2001  :  From group headers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The groups byte also picks the mode the dialog opens in and which folder's counter file
        // the case writes.
        SetByte(HostSettings::kFunctionGroupsInUse, c.groupsOn);
        Put(c.groupsOn ? groupCounterFile : counterFile, c.counter);
        Put(PathOf("funclist.tmp"), c.cache);
        EXPECT_EQ(Listed(c.groupsOn ? kGroupsThenFunctions : kFunctions, c.groupsOn != 0), c.listed);
    }
}

// No header files are written here, so every listed ID comes from the cache. With fill 0, only the
// 4-character ID is listed. With fill 1, all three are listed, 1234 is shown as 0001234, and the
// texts come out in ascending order rather than cache order.
TEST_F(PickTreeCaches, TheFillOptionDecidesWhichFunctionIdsAreShownAndHow) {
    const std::string counterFile = Functions() + "\\funcupdt.tmp";
    CString folder(Functions().c_str());
    // The functions folder must exist before the counter file can be written into it.
    ASSERT_EQ(MakeDirectoryPath(folder), kFolderMade);
    // Counter 3 matches the cache's counter 3, so the cache is used as written.
    ASSERT_TRUE(testkit::WriteFileBytes(counterFile, Le32(3)));
    const std::string cache =
        FunctionCache(3, Dir(), 0, "", {{'\0', "1234", "Short"}, {'\0', "7654321", "Long"}, {'\0', "12345", "Odd"}});
    struct Case {
        uint8_t fill;
        Texts listed;
    };
    const Case cases[] = {
        {0, {"1234  :  Short"}},
        {1, {"0001234  :  Short", "12345  :  Odd", "7654321  :  Long"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fill));
        SetByte(HostSettings::kFunctionIdFill, c.fill);
        // Rewritten for each case, so both cases start from the same bytes.
        ASSERT_TRUE(testkit::WriteFileBytes(PathOf("funclist.tmp"), cache));
        EXPECT_EQ(Listed(kFunctions), c.listed);
    }
}

// The group folder exists but holds no headers. Before expansion the group shows one placeholder
// child, and expanding it leaves no children at all.
TEST_F(PickTreeCaches, AGroupWithoutFunctionsShowsAnEmptyNodeOnceExpanded) {
    WriteFunctionGroups(Functions(), {{"QUALITY", "Quality"}});
    CString folder((Functions() + "\\FQUALITY").c_str());
    ASSERT_EQ(MakeDirectoryPath(folder), kFolderMade);
    SetByte(HostSettings::kFunctionGroupsInUse, 1);
    SpyPickDlg dialog(kGroupsThenFunctions, images_.get());
    Texts before, after;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then(
            "expand the group", Check([&] {
                // The mode node's text holds a '/': the group is reached by the walk.
                HTREEITEM group = dialog.m_Tree.GetChildItem(dialog.m_Tree.GetChildItem(dialog.m_Tree.GetRootItem()));
                ASSERT_NE(group, nullptr);
                ASSERT_EQ(dialog.m_Tree.GetItemText(group), "QUALITY  :  Quality");
                for (HTREEITEM c = dialog.m_Tree.GetChildItem(group); c; c = dialog.m_Tree.GetNextSiblingItem(c)) {
                    before.push_back(dialog.m_Tree.GetItemText(c).str());
                }
                // Expanding through the tree control, rather than calling ExpandNode, lets the
                // control send its expand notifications to the dialog.
                dialog.m_Tree.Expand(group, TVE_EXPAND);
                for (HTREEITEM c = dialog.m_Tree.GetChildItem(group); c; c = dialog.m_Tree.GetNextSiblingItem(c)) {
                    after.push_back(dialog.m_Tree.GetItemText(c).str());
                }
            }));
    });
    EXPECT_EQ(before, Texts{"**Dummy File Item**"});
    EXPECT_EQ(after, Texts{});
}

}  // namespace
