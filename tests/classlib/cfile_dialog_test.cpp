// The system's file dialog and the shell's folder browser through our classes, filled in by
// the scripted user.
#include <gtest/gtest.h>

#include "classlib/cfile_dialog.h"
#include "classlib/cfolder_browser.h"
#include "testing/scripted_user.h"
#include "testing/temp_folder_test.h"

namespace {

using testkit::ScriptedUser;

// The fixture gives a temporary folder. PathOf gives full paths inside it and Dir gives the folder
// itself.
class CFileDialogTest : public testkit::TempFolderTest {};

TEST_F(CFileDialogTest, OpenGivesThePathTypedIn) {
    // The file must exist before the open dialog can accept its path.
    testkit::WriteFileBytes(PathOf("Town.map"), {1, 2, 3});
    ScriptedUser user;
    user.FillFileDialog(PathOf("Town.map"));
    // The initial file name is a wildcard in the temp folder. The filter lists description and
    // pattern pairs between bars and ends with "||".
    CFileDialog dialog(TRUE, "map", (Dir() + "\\*.map").c_str(),
                       OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT,
                       "MAP (*.map)|*.map|BMP (*.bmp)|*.bmp||");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    // The comparison ignores case because the path comes back from the system dialog.
    EXPECT_EQ(CompareTextNoCase(dialog.GetPathName().str(), PathOf("Town.map")), 0) << dialog.GetPathName().str();
    EXPECT_EQ(dialog.GetFileName(), "Town.map");
    EXPECT_EQ(dialog.GetFileExt(), "map");
    // GetFileTitle is the name without its extension: "Town.map" gives "Town".
    EXPECT_EQ(dialog.GetFileTitle(), "Town");
}

TEST_F(CFileDialogTest, CancelGivesIdcancel) {
    ScriptedUser user;
    // CancelActive dismisses whatever dialog is active, here the system's open dialog.
    user.CancelActive();
    CFileDialog dialog(TRUE, "map", nullptr, OFN_HIDEREADONLY, "MAP (*.map)|*.map||");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(user.Failures().empty());
}

TEST_F(CFileDialogTest, TheFilterTakesPairsSeparatedByBars) {
    CFileDialog dialog(TRUE, nullptr, nullptr, 0, "MAP (*.map)|*.map|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg||");
    // The constructor turns the bar-separated filter into NUL-separated strings. The loop walks
    // each string and stops at the empty one that ends the list, giving four parts. Semicolons
    // inside a part stay.
    const char* filter = dialog.m_ofn.lpstrFilter;
    ASSERT_NE(filter, nullptr);
    std::vector<std::string> parts;
    for (const char* p = filter; *p; p += strlen(p) + 1) parts.emplace_back(p);
    EXPECT_EQ(parts, (std::vector<std::string>{"MAP (*.map)", "*.map", "JPEG (*.jpg;*.jpeg)", "*.jpg;*.jpeg"}));
}

// A folder browser that starts at a folder and counts its callbacks.
class CountingBrowser : public CFolderBrowser {
public:
    using CFolderBrowser::CFolderBrowser;
    int initialized = 0;
    int selectionChanges = 0;

protected:
    void OnInitialized() override {
        ++initialized;
        // The browse window already exists when the initialized callback runs.
        EXPECT_NE(BrowseWindow(), nullptr);
        CFolderBrowser::OnInitialized();
    }
    void OnSelChanged(LPCITEMIDLIST) override { ++selectionChanges; }
};

TEST_F(CFileDialogTest, FolderBrowserGivesTheFolderChosen) {
    ASSERT_TRUE(CreateDirectoryA(PathOf("Target").c_str(), nullptr));
    ScriptedUser user;
    user.FillFolderDialog(PathOf("Target"));
    // The browser starts in the temp folder and accepts only file-system folders. The script picks
    // "Target" inside it.
    CountingBrowser browser("Choose a folder", Dir().c_str(), nullptr, BIF_RETURNONLYFSDIRS);
    EXPECT_EQ(browser.DoModal(), CFolderBrowser::kChosen);
    for (const std::string& failure : user.Failures()) ADD_FAILURE() << failure;
    EXPECT_EQ(CompareTextNoCase(browser.GetPath().str(), PathOf("Target")), 0) << browser.GetPath().str();
    EXPECT_EQ(browser.initialized, 1);
    // Only one selection change is required, because the count can also include the browser's own
    // initial selection.
    EXPECT_GE(browser.selectionChanges, 1);
}

TEST_F(CFileDialogTest, FolderBrowserCancelled) {
    ScriptedUser user;
    // "cancel" is the text form of a step and dismisses the folder browser.
    user.Line("cancel");
    CFolderBrowser browser("Choose a folder", nullptr, nullptr, BIF_RETURNONLYFSDIRS);
    EXPECT_EQ(browser.DoModal(), CFolderBrowser::kCancelled);
    // After a cancel, GetPath stays empty.
    EXPECT_TRUE(browser.GetPath().IsEmpty());
    EXPECT_TRUE(user.Failures().empty());
}

}  // namespace
