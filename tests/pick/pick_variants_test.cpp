// The location, zone, function and lookup-table picks end to end: each export runs its variant
// on a built site while the scripted user browses, types ahead and accepts; the host receives
// the final mode and exactly the texts of its export, and nothing after Cancel. Also each
// variant's one tab (text, icons, tooltip, caption) and its please-wait box.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "pick/entry/dorvane_app.h"
#include "pick/entry/exports.h"
#include "pick/entry/pick_dialog_factory.h"
#include "pick/variants/pick_function_dlg.h"
#include "pick/variants/pick_location_dlg.h"
#include "pick/variants/pick_lookup_table_dlg.h"
#include "pick/variants/pick_zone_dlg.h"
#include "pick/dialog/view_mode.h"
#include "storage/hostside/office_table.h"
#include "tests/pick/pick_dlg_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"

namespace {

using namespace view_mode;
using picktest::kTreeWords;
using picktest::kWords;
using testkit::ScriptedUser;
using Texts = std::vector<std::string>;

// Seeds for the four host slots. A slot still holding its seed after a call proves that the export
// did not write it.
const Texts kHostTexts = {"host 0", "host 1", "host 2", "host 3"};

// One value per export that `Call` can invoke.
enum class Export { ViewLocation, FunctionSetLocation, ViewZone, ViewFunction, FunctionSetFunction, Lookup };

class PickVariants : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        // Every test gets the whole site, the word files, an office table on the site folder and a
        // visible host window as the dialogs' parent.
        BuildWholeSite();
        WriteWordFiles();
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        parent_ = std::make_unique<CWnd>();
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        for (int i = 0; i < 4; ++i) texts_[i] = kHostTexts[static_cast<size_t>(i)].c_str();
    }
    void TearDown() override {
        // The parent window and the office table go before the base fixture's teardown, which
        // still runs last.
        parent_.reset();
        offices_.reset();
        PickDlgFixture::TearDown();
    }

    // Calls an export while the scripted user works the dialog; the dialogs it saw are kept.
    int Call(Export which, const std::function<void(ScriptedUser&)>& steps, const char* caption = "Pick one") {
        ScriptedUser user;
        // The steps are queued before the export runs, because the user plays them while the
        // export's dialog is up.
        steps(user);
        HostContext context{};
        int result = -1;
        CWnd* parent = parent_.get();
        CImageList* images = images_.get();
        COfficeTable* offices = offices_.get();
        // Each export gets the same arguments. Only the function called differs.
        switch (which) {
        case Export::ViewLocation:
            result = DorvaneDLLViewLocationSelect(parent, &context, nullptr, caption, &host_, images, offices, nullptr,
                                                  &mode_, texts_);
            break;
        case Export::FunctionSetLocation:
            result = DorvaneDLLFunctionSetLocationSelect(parent, &context, nullptr, caption, &host_, images, offices,
                                                         nullptr, &mode_, texts_);
            break;
        case Export::ViewZone:
            result = DorvaneDLLViewZoneSelect(parent, &context, nullptr, caption, &host_, images, offices, nullptr,
                                              &mode_, texts_);
            break;
        case Export::ViewFunction:
            result = DorvaneDLLViewFunctionSelect(parent, &context, nullptr, caption, &host_, images, offices, nullptr,
                                                  &mode_, texts_);
            break;
        case Export::FunctionSetFunction:
            result = DorvaneDLLFunctionSetFunctionSelect(parent, &context, nullptr, caption, &host_, images, offices,
                                                         nullptr, &mode_, texts_);
            break;
        case Export::Lookup:
            result = DorvaneDLLFunctionSetLookupSelect(parent, &context, nullptr, caption, &host_, images, offices,
                                                       nullptr, &mode_, texts_);
            break;
        }
        // Any failed or unplayed step fails the test here, after the export has returned.
        ExpectNoFailures(user);
        dialogs_ = user.Dialogs();
        // The export freed its word table: the fixture's comes back for the next steps.
        SetCurrentWordTable(&words_.Table());
        return result;
    }
    Texts HostTexts() const {
        Texts texts;
        for (const CString& text : texts_) texts.push_back(text.str());
        return texts;
    }

    std::unique_ptr<COfficeTable> offices_;
    std::unique_ptr<CWnd> parent_;
    // -7 is not a mode. It stays -7 when an export writes no mode, as after Cancel.
    int32_t mode_ = -7;
    // The host's four text slots. They are passed in whole, and the export writes only the slots
    // of its own kind.
    CString texts_[4];
    std::vector<testkit::ShownDialog> dialogs_;
};

TEST_F(PickVariants, ALocationIsBrowsedTypedAndAccepted) {
    const int result = Call(Export::ViewLocation, [](ScriptedUser& user) {
        user.DoubleClickListRow(1, IDC_PICK_LIST);  // NRTH  :  North, opened: not a pick
        user.Type(IDC_PICK_ID_EDIT, "00");          // the first number that begins so: 001
        user.Then("typed ahead", [](HWND active) {
            EXPECT_EQ(ScriptedUser::WindowText(GetDlgItem(active, IDC_PICK_NAME_EDIT)), "Alpha");
            return true;
        });
        user.Type(IDC_PICK_ID_EDIT, "002");
        user.Click(IDOK);
    });
    // An accepted pick returns 1 and writes the final mode.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode_, kZonesThenLocations);
    // Zone code, zone name, location number and location name, in slot order.
    EXPECT_EQ(HostTexts(), (Texts{"NRTH", "North", "002", "Bravo"}));
    ASSERT_EQ(dialogs_.size(), 1u);
    EXPECT_EQ(dialogs_[0].caption, "Pick one");
}

// The zones-not-in-use setting makes the location pick run in `kLocations`.
TEST_F(PickVariants, WithoutZonesALocationIsPickedByItsWholeId) {
    SetByte(HostSettings::kZonesNotInUse, 1);
    const int result = Call(Export::ViewLocation, [](ScriptedUser& user) {
        // The whole ID "NRTH001" is split into the zone code "NRTH" and the number "001".
        user.Type(IDC_PICK_ID_EDIT, "NRTH001");
        user.Click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode_, kLocations);
    // All four texts are written; the zone's name is empty in this mode.
    EXPECT_EQ(HostTexts(), (Texts{"NRTH", "", "001", "Alpha"}));
}

TEST_F(PickVariants, TheFunctionSetLocationPickHasNoSearchButAcceptsTheChosenRow) {
    const int result = Call(Export::FunctionSetLocation, [](ScriptedUser& user) {
        user.DoubleClickListRow(2, IDC_PICK_LIST);  // SOUT  :  South
        user.Type(IDC_PICK_ID_EDIT, "3");           // no kind: nothing is searched
        user.Click(IDOK);                           // no row chosen: the dialog stays
        user.ChooseListRowByText("003", IDC_PICK_LIST);
        user.Click(IDOK);
    });
    EXPECT_EQ(result, 1);
    // The row chosen from the list is accepted, even though the typed "3" found nothing.
    EXPECT_EQ(HostTexts(), (Texts{"SOUT", "South", "003", "Charlie"}));
}

TEST_F(PickVariants, TheZonePickListsZonesWithoutLocations) {
    const int result = Call(Export::ViewZone, [](ScriptedUser& user) {
        user.Type(IDC_PICK_ID_EDIT, "WEST");
        user.Click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode_, kZones);
    // Only the zone's code and name are written; slots 2 and 3 keep the host's texts.
    EXPECT_EQ(HostTexts(), (Texts{"WEST", "West", "host 2", "host 3"}));
}

TEST_F(PickVariants, AZoneDeletedMeanwhileKeepsTheZonePickOpen) {
    const int result = Call(Export::ViewZone, [this](ScriptedUser& user) {
        user.ChooseListRowByText("SOUT", IDC_PICK_LIST);
        // The SOUT record is deleted between choosing its row and pressing OK. OK then finds no
        // zone.
        user.Then("another program deletes the zone", [this](HWND) {
            ZoneDatabase zones;
            zones.OpenPlain(Dir().c_str(), kZoneDatabaseName);
            EXPECT_EQ(zones.Records().Delete("SOUT"), kDatabaseOk);
            return true;
        });
        user.Click(IDOK);
        user.Then("still open", [](HWND active) {
            // "#32770" is the Windows dialog class. The active window being a dialog shows that OK
            // did not close the pick.
            EXPECT_EQ(ScriptedUser::ClassName(active), "#32770");
            return true;
        });
        user.CancelActive();
    });
    // Cancel after the failed OK returns 0 and writes neither the mode nor any text.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mode_, -7);
    EXPECT_EQ(HostTexts(), kHostTexts);
}

TEST_F(PickVariants, AFunctionIsPickedInItsGroup) {
    SetByte(HostSettings::kFunctionGroupsInUse, 1);
    const int result = Call(Export::ViewFunction, [](ScriptedUser& user) {
        user.DoubleClickListRow(0, IDC_PICK_LIST);  // PUMPING  :  Pumping
        user.Type(IDC_PICK_ID_EDIT, "2001");
        user.Click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode_, kGroupsThenFunctions);
    // With groups, only the function's number and name are written. The group slots keep the
    // host's texts.
    EXPECT_EQ(HostTexts(), (Texts{"host 0", "host 1", "2001", "Run hours"}));
}

TEST_F(PickVariants, WithoutGroupsAFunctionIsPickedFromTheList) {
    for (const Export which : {Export::ViewFunction, Export::FunctionSetFunction}) {
        SCOPED_TRACE(static_cast<int>(which));
        // The host slots are reset for each export, because `Call` itself does not reset them.
        for (int i = 0; i < 4; ++i) texts_[i] = kHostTexts[static_cast<size_t>(i)].c_str();
        const int result = Call(which, [](ScriptedUser& user) {
            user.ChooseListRowByText("1002", IDC_PICK_LIST);
            user.Click(IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(mode_, kFunctions);
        EXPECT_EQ(HostTexts(), (Texts{"host 0", "host 1", "1002", "Night flow"}));
    }
}

TEST_F(PickVariants, ALookupTableIsTypedAndAccepted) {
    const int result = Call(Export::Lookup, [](ScriptedUser& user) {
        user.Type(IDC_PICK_ID_EDIT, "0002");
        user.Click(IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode_, kLookupTables);
    // A lookup table fills slots 0 and 1 with its number and name.
    EXPECT_EQ(HostTexts(), (Texts{"0002", "Weir flow", "host 2", "host 3"}));
}

TEST_F(PickVariants, CancelWritesNothing) {
    for (const Export which : {Export::ViewLocation, Export::FunctionSetLocation, Export::ViewZone,
                               Export::ViewFunction, Export::FunctionSetFunction, Export::Lookup}) {
        SCOPED_TRACE(static_cast<int>(which));
        const int result = Call(which, [](ScriptedUser& user) {
            // A row is chosen before Cancel, so Cancel discards a real choice rather than an empty
            // one.
            user.ChooseListRow(0, IDC_PICK_LIST);
            user.CancelActive();
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(mode_, -7);
        EXPECT_EQ(HostTexts(), kHostTexts);
    }
}

// --- each variant's tab, caption and please-wait box, on the dialog itself ---

struct TabSeen {
    // Each default is a value that no real read gives, so a field that `Open` never reached fails
    // its check.
    int count = -1;
    std::string text;
    int current = -2;
    std::string caption;
    int images = -1;
    int iconSize = -1;
    std::string tip0, tipNone, tipBeyond;
};

class PickVariantTabs : public picktest::PickDlgFixture {
protected:
    void SetUp() override {
        PickDlgFixture::SetUp();
        BuildWholeSite();
    }
    TabSeen Open(PickVariant variant) {
        PickDialogArgs args;
        args.caption = "The caption";
        args.imageList = images_.get();
        // The factory gives the variant's dialog. `Frame()` is the dialog that is run and read.
        std::unique_ptr<PickCallDialog> made = MakePickDialog(variant, args);
        EXPECT_NE(made, nullptr);
        TabSeen seen;
        // Without a dialog the sentinels are returned, and every check in the caller fails.
        if (!made) return seen;
        CPickViewDlg& dialog = made->Frame();
        Run(dialog, [&](ScriptedUser& user) {
            user.Then("read", Check([&] {
                          seen.count = dialog.m_Tabs.GetItemCount();
                          char text[64] = {};
                          TCITEMA item{};
                          item.mask = TCIF_TEXT | TCIF_IMAGE;
                          item.pszText = text;
                          // 63 leaves room for the terminator in the 64-character buffer.
                          item.cchTextMax = 63;
                          dialog.m_Tabs.GetItem(0, &item);
                          seen.text = text;
                          seen.current = dialog.m_Tabs.GetCurSel();
                          seen.caption = dialog.GetWindowText().str();
                          HIMAGELIST images = dialog.m_Tabs.GetImageList();
                          // -1 marks a tab control with no image list.
                          seen.images = images ? ImageList_GetImageCount(images) : -1;
                          int cx = 0, cy = 0;
                          if (images) ImageList_GetIconSize(images, &cx, &cy);
                          // The size is reported only for square icons; otherwise it is -1.
                          seen.iconSize = cx == cy ? cx : -1;
                          CString tip;
                          dialog.GetTabTipText(0, tip);
                          seen.tip0 = tip.str();
                          // Tips are read for no tab (-1) and for tab 1, past the single tab. Both
                          // are expected to be empty.
                          dialog.GetTabTipText(-1, tip);
                          seen.tipNone = tip.str();
                          dialog.GetTabTipText(1, tip);
                          seen.tipBeyond = tip.str();
                      }));
        });
        return seen;
    }
};

TEST_F(PickVariantTabs, EachVariantHasItsOneTabWithIconsAndTip) {
    struct Case {
        PickVariant variant;
        uint8_t zonesNotInUse;
        uint8_t groups;
        const char* text;
        const char* tip;
    };
    const Case cases[] = {
        {PickVariant::Location, 0, 0, "Zones/Locations", "Pick a zone, then a location"},
        {PickVariant::Location, 1, 0, "Locations", "Pick a location"},
        {PickVariant::Zone, 0, 0, "Zones", "Pick a zone"},
        {PickVariant::Function, 0, 1, "Functions", "Pick a function group, then a function"},
        {PickVariant::Function, 0, 0, "Functions", "Pick a function"},
        {PickVariant::LookupTable, 0, 0, "Lookup Tables", "Pick a lookup table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" ") + c.tip);
        // Both settings are written before each `Open`. The zones setting changes the Location tab
        // to "Locations", and the groups setting changes only the Function tip.
        SetByte(HostSettings::kZonesNotInUse, c.zonesNotInUse);
        SetByte(HostSettings::kFunctionGroupsInUse, c.groups);
        const TabSeen seen = Open(c.variant);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.text, c.text);
        EXPECT_EQ(seen.current, 0);
        EXPECT_EQ(seen.caption, "The caption");
        EXPECT_EQ(seen.images, 2);
        EXPECT_EQ(seen.iconSize, 32);
        EXPECT_EQ(seen.tip0, c.tip);
        EXPECT_EQ(seen.tipNone, "");
        EXPECT_EQ(seen.tipBeyond, "");
    }
}

// The pixels of an image-list image drawn on white.
std::vector<COLORREF> Pixels(const CImageList& list, int index) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // A 32-by-32 bitmap compatible with the screen, selected into a memory DC and filled white
    // before the image is drawn.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 32, 32};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(list.GetSafeHandle(), index, dc, 0, 0, ILD_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    // The old object is put back before the bitmap is deleted, and each handle is released in
    // reverse order of creation.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(PickVariantTabs, AMissingTabIconLeavesItsSlotEmpty) {
    const std::unique_ptr<CImageList> both = MakeTabImageList(3017, 3016);
    // The first id is one the test expects to have no icon. The list must still hold two images.
    const std::unique_ptr<CImageList> firstMissing = MakeTabImageList(9999, 3016);
    ASSERT_NE(both, nullptr);
    ASSERT_NE(firstMissing, nullptr);
    EXPECT_EQ(firstMissing->GetImageCount(), 2);
    const std::vector<COLORREF> white(32 * 32, RGB(255, 255, 255));
    // The missing icon's slot draws nothing over the white.
    EXPECT_EQ(Pixels(*firstMissing, 0), white);
    EXPECT_NE(Pixels(*both, 1), white);
    // The second slot is drawn the same as in the list where both icons load.
    EXPECT_EQ(Pixels(*firstMissing, 1), Pixels(*both, 1));
    // The two icons differ, so matching slot 1 cannot come from slot 0 by accident.
    EXPECT_NE(Pixels(*both, 0), Pixels(*both, 1));
}

TEST_F(PickVariantTabs, APleaseWaitBoxIsReplacedAndGoesWithTheDialog) {
    HWND first = nullptr, second = nullptr;
    {
        CPickLocationDlg dialog("x", images_.get(), nullptr, nullptr);
        dialog.ShowStatus("first");
        first = dialog.m_Status.Window();
        // A second box replaces the first. The first window is destroyed and only the second
        // remains.
        dialog.ShowStatus("second");
        second = dialog.m_Status.Window();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_FALSE(IsWindow(first));
        EXPECT_TRUE(IsWindow(second));
        // The dialog goes while its box is still up.
    }
    // Destroying the dialog destroys the box it still showed.
    EXPECT_FALSE(IsWindow(second));
    CPickZoneDlg zone("x", images_.get(), nullptr, nullptr);
    zone.ShowStatus("box");
    EXPECT_TRUE(zone.m_Status.IsShown());
    zone.HideStatus();
    EXPECT_FALSE(zone.m_Status.IsShown());
}

TEST_F(PickVariantTabs, VariantsKeepOnlyThePicksOfTheirOwnMode) {
    CPickFunctionDlg function("x", images_.get(), nullptr, nullptr);
    CPickLookupTableDlg lookup("x", images_.get(), nullptr, nullptr);
    CPickZoneDlg zone("x", images_.get(), nullptr, nullptr);
    function.m_nMode = kFunctionGroups;
    lookup.m_nMode = kFunctions;
    // A pick outside the variant's own mode returns 0 and keeps nothing: the function pick in
    // `kFunctionGroups`, the lookup pick in `kFunctions`.
    EXPECT_EQ(function.StoreResult("A", "B", "C", "D", nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(lookup.StoreResult("A", "B", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
    EXPECT_EQ(function.ResultText(2), "");
    EXPECT_EQ(lookup.ResultText(0), "");
    // A classification of a zone neither reads the zone nor keeps anything.
    EXPECT_EQ(zone.StoreResult("NOPE", "Name", nullptr, nullptr, nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(zone.ResultText(0), "");
    // With the last argument 1, the unknown code "NOPE" returns 0.
    EXPECT_EQ(zone.StoreResult("NOPE", "Name", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 0);
    // The lower-case "nrth" finds the NRTH record, and "Typed" is not kept as the name.
    EXPECT_EQ(zone.StoreResult("nrth", "Typed", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 1);
    // The record's own code and name are kept, and the code goes into the CurrentPick.
    EXPECT_EQ(zone.ResultText(0), "NRTH");
    EXPECT_EQ(zone.ResultText(1), "North");
    // The CurrentPick's level gets the code as it was given, "nrth", not the record's own code.
    EXPECT_STREQ(CurrentPick().levels[0], "nrth");
    // The function pick without groups empties the group texts it kept.
    function.m_nMode = kGroupsThenFunctions;
    EXPECT_EQ(function.StoreResult("PUMPING", "Pumping", "2001", "Run hours", nullptr, nullptr, nullptr, 1), 1);
    function.m_nMode = kFunctions;
    EXPECT_EQ(function.StoreResult("1001", "Daily flow", nullptr, nullptr, nullptr, nullptr, nullptr, 1), 1);
    // The group code kept by the pick in `kGroupsThenFunctions` is emptied by the pick in
    // `kFunctions`. The function's number and name go to slots 2 and 3.
    EXPECT_EQ(function.m_strGroupCode, "");
    EXPECT_EQ(function.ResultText(2), "1001");
    EXPECT_EQ(function.ResultText(3), "Daily flow");
}

}  // namespace
