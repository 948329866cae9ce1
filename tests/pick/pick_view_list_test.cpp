// The pick dialog's views and list, driven as a user drives them: choosing leaf and branch
// items, Up, double-clicks, sorting by column with the arrow images, the button states, the
// Views menu, tooltips, the tree walk, the frame's own hook defaults, and the nested location
// pick that the map starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "pick/entry/pick_dialog_factory.h"
#include "classlib/ctool_tip_ctrl.h"
#include "pick/dialog/pick_messages.h"
#include "tests/pick/pick_test_support.h"
#include "tests/storage/recdb/database_file_builder.h"

namespace {

using picktest::FakeMapContainer;
using picktest::PickFixture;
using picktest::TestPickDlg;
using picktest::TestVariant;
using testkit::ScriptedUser;
using Texts = std::vector<std::string>;

// Tests that drive the pick dialog the way a user would, through a ScriptedUser that runs queued
// steps while the dialog is modal. Each test builds a TestPickDlg, or the bare CPickViewDlg for
// the default hooks. It queues steps that act on the dialog and copy what they see into locals,
// then asserts on those locals after Run returns. The fixture supplies that shared flow. Check
// turns a plain check into a step, ClickHeader and Header handle the list's column headers, and
// ToolTip sends the request a tooltip control would send. Run also keeps the menus the user was
// shown in menus_, so a test can inspect them once the dialog has closed.
class PickList : public PickFixture {
protected:
    // Wraps a check as a step callback that ignores the window handle and always returns true. The
    // check is captured by copy, so the step still holds it after the caller's temporary
    // std::function is gone.
    static std::function<bool(HWND)> Check(std::function<void()> check) {
        return [check](HWND) {
            check();
            return true;
        };
    }
    // Runs the dialog: the steps given, then Cancel if it is still open (with `cancel`). A
    // dialog that does not open and a step that never ran fail the test.
    INT_PTR Run(CPickViewDlg& dialog, const std::function<void(ScriptedUser&)>& steps, bool cancel = true) {
        // A fresh scripted user per run, so steps, menus and failures never carry over from one
        // Run to the next.
        ScriptedUser user;
        steps(user);
        // Cancel is queued after every step, so it only fires once they are done; pass cancel =
        // false when a step ends the dialog itself (OK or a double-click), or the extra Cancel
        // would be left over.
        if (cancel) user.CancelIfStillOpen();
        // Blocks until the dialog ends; the queued steps run during this call, and its return
        // value is the dialog's end code (IDOK or IDCANCEL in these tests).
        const INT_PTR result = user.RunModal(dialog);
        user.Finish();
        ExpectNoFailures(user);
        // Copied into the fixture because the user object dies with this call, while tests read
        // the menus afterwards.
        menus_ = user.Menus();
        return result;
    }
    // Clicks a column header of the list as a person would.
    static std::function<bool(HWND)> ClickHeader(TestPickDlg& dialog, int column) {
        // Captures the dialog by reference, which holds because every step runs inside Run, while
        // the test's dialog is still in scope.
        return [&dialog, column](HWND) {
            CHeaderCtrl* header = dialog.m_List.GetHeaderCtrl();
            RECT rect{};
            header->GetItemRect(column, &rect);
            // Clicks the centre of the column's header rectangle: a rect of left 100, right 200,
            // top 0, bottom 20 gives the point (150, 10).
            ScriptedUser::PostClick(header->m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
            return true;
        };
    }
    // A column header's sort look. arrow is HDF_IMAGE set, onRight is HDF_BITMAP_ON_RIGHT set, and
    // image is the header's image index.
    struct HeaderState {
        bool arrow;
        bool onRight;
        int image;
    };
    static HeaderState Header(TestPickDlg& dialog, int column) {
        HDITEMA item{};
        // Only format and image are asked for, so GetItem fills just fmt and iImage and the other
        // fields stay zero.
        item.mask = HDI_FORMAT | HDI_IMAGE;
        dialog.m_List.GetHeaderCtrl()->GetItem(column, &item);
        return {(item.fmt & HDF_IMAGE) != 0, (item.fmt & HDF_BITMAP_ON_RIGHT) != 0, item.iImage};
    }
    // Asks the dialog for a control's tooltip as the tooltip control does; empty when the
    // request is not answered.
    static std::string ToolTip(CPickViewDlg& dialog, int controlId, bool* answered = nullptr) {
        NMTTDISPINFOA request{};
        // hwndFrom is the dialog's tooltip control when it has one, otherwise null.
        request.hdr.hwndFrom = dialog.GetToolTips() ? dialog.GetToolTips()->m_hWnd : nullptr;
        // With TTF_IDISHWND the request names the tool by its window handle, not by its control
        // ID, so the control's HWND is put into idFrom.
        request.hdr.idFrom = reinterpret_cast<UINT_PTR>(::GetDlgItem(dialog.m_hWnd, controlId));
        request.hdr.code = TTN_NEEDTEXTA;
        request.uFlags = TTF_IDISHWND;
        // Sentinel text. A handler that leaves szText alone counts as not answering, while one
        // that writes an empty string overwrites the sentinel and counts as answered with "". That
        // separates "no text" from "not handled".
        std::strcpy(request.szText, "unanswered");
        dialog.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        const bool handled = std::string(request.szText) != "unanswered";
        if (answered) *answered = handled;
        if (!handled) return "";
        // An answered request must point lpszText at the request's own szText buffer, so the text
        // is read from the buffer the tooltip control owns.
        EXPECT_EQ(request.lpszText, request.szText);
        return request.szText;
    }

    // Menus shown during the last Run, in the order they appeared.
    std::vector<testkit::ShownMenu> menus_;
};

// The tree path's parts are separated by '/'. Choosing Bravo puts its parent Z1 in the bar and
// Z1's children in the list, sorted by ID, so Bravo is row 1 after Alpha. Its ID and name are
// copied into the edits.
TEST_F(PickList, ChoosingALeafShowsItsParentAndSiblingsWithItsRowChosen) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    std::string bar, id, name;
    Texts ids, names;
    int selected = -1;
    Run(dialog, [&](ScriptedUser& user) {
        user.ChooseTreeItem("Sites/Zones/Z1  :  North/002  :  Bravo", IDC_PICK_TREE);
        user.Then("read", Check([&] {
                      bar = dialog.BarText();
                      ids = dialog.ListColumn(0);
                      names = dialog.ListColumn(1);
                      selected = dialog.SelectedRow();
                      id = dialog.IdText();
                      name = dialog.NameText();
                  }));
    });
    EXPECT_EQ(bar, "Z1  :  North");
    EXPECT_EQ(ids, (Texts{"001", "002"}));
    EXPECT_EQ(names, (Texts{"Alpha", "Bravo"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(id, "002");
    EXPECT_EQ(name, "Bravo");
    EXPECT_TRUE(dialog.Logged("ExpandNode Z1  :  North"));
    EXPECT_TRUE(dialog.Logged("BeginEditFill"));
}

TEST_F(PickList, ChoosingABranchShowsItsChildrenWithoutAChosenRow) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    std::string bar, id, name;
    Texts ids;
    int selected = 0;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("choose a leaf, then its zone", Check([&] {
                      // A leaf is chosen first, so a row selection and edit texts left over from
                      // it would show up if choosing the branch did not clear them.
                      dialog.m_Tree.SelectItem(dialog.alpha);
                      dialog.m_Tree.SelectItem(dialog.north);
                      bar = dialog.BarText();
                      ids = dialog.ListColumn(0);
                      selected = dialog.SelectedRow();
                      id = dialog.IdText();
                      name = dialog.NameText();
                  }));
    });
    EXPECT_EQ(bar, "Z1  :  North");
    EXPECT_EQ(ids, (Texts{"001", "002"}));
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(id, "");
    EXPECT_EQ(name, "");
}

TEST_F(PickList, InTheTreeViewABranchGoesUpToItsParentsChildren) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    std::string bar, id;
    Texts ids;
    Run(dialog, [&](ScriptedUser& user) {
        // In the tree view, choosing the branch AB lists its parent's children and types the
        // branch's own ID.
        user.ChooseTreeItem("Sites/Zones/AB  :  West", IDC_PICK_TREE);
        user.Then("read", Check([&] {
                      bar = dialog.BarText();
                      ids = dialog.ListColumn(0);
                      id = dialog.IdText();
                  }));
    });
    EXPECT_EQ(bar, "Zones");
    // Sorted by ID: _X1, AB, Z1.
    EXPECT_EQ(ids, (Texts{"_X1", "AB", "Z1"}));
    EXPECT_EQ(id, "AB");  // the branch's ID, for the search of the classes below to find its row
    EXPECT_TRUE(dialog.Logged("OnIdEditChange"));
}

TEST_F(PickList, UpShowsTheParentAndDoesNothingAtTheTop) {
    TestPickDlg dialog(images_.get(), pick_view::kList);
    std::string barAfterUp, idAfterUp, barAtTop, barAfterTopUp;
    bool focusOnId = false;
    Run(dialog, [&](ScriptedUser& user) {
        // Charlie sits under West (ID AB). Up from it goes to the zones level, puts AB into the ID
        // edit and moves focus to that edit.
        user.Then("choose Charlie", Check([&] { dialog.m_Tree.SelectItem(dialog.charlie); }));
        user.Click(IDC_PICK_UP);
        user.Then("read", Check([&] {
                      barAfterUp = dialog.BarText();
                      idAfterUp = dialog.IdText();
                      focusOnId = ::GetFocus() == dialog.m_IdEdit.m_hWnd;
                      // The root has no parent, so its own text stays in the bar; the next Up must
                      // leave it unchanged.
                      dialog.m_Tree.SelectItem(dialog.root);
                      barAtTop = dialog.BarText();
                  }));
        user.Click(IDC_PICK_UP);
        user.Then("read again", Check([&] { barAfterTopUp = dialog.BarText(); }));
    });
    EXPECT_EQ(barAfterUp, "Zones");
    EXPECT_EQ(idAfterUp, "AB");
    EXPECT_TRUE(focusOnId);
    EXPECT_EQ(barAtTop, "Sites");
    EXPECT_EQ(barAfterTopUp, "Sites");
}

TEST_F(PickList, UpReturnsToThePreviousViewFirst) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    std::vector<std::pair<int, int>> views;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("open the map keeping the details view", Check([&] {
                      // A second argument of 1 keeps details as the previous view while the map
                      // shows; ViewsShowTheirControls passes 0, which makes the previous view
                      // follow the new one.
                      dialog.SwitchView(pick_view::kMap, 1);
                      views.emplace_back(dialog.m_nView, dialog.m_nPrevView);
                  }));
        user.Then("press Up", Check([&] {
                      // From the map, Up returns to the previous view before any level change,
                      // giving the pair (details, details) recorded below.
                      dialog.SendMessage(WM_COMMAND, IDC_PICK_UP);
                      views.emplace_back(dialog.m_nView, dialog.m_nPrevView);
                  }));
    });
    EXPECT_EQ(views, (std::vector<std::pair<int, int>>{{pick_view::kMap, pick_view::kDetails},
                                                       {pick_view::kDetails, pick_view::kDetails}}));
}

// Two scenarios, each with its own dialog in its own scope, so the first one's accepted state
// cannot leak into the second.
TEST_F(PickList, DoubleClickOnALeafRowAcceptsAndOnABranchRowOpensIt) {
    {
        TestPickDlg dialog(images_.get(), pick_view::kDetails);
        const INT_PTR result = Run(
            dialog,
            [&](ScriptedUser& user) {
                user.Then("show Z1", Check([&] { dialog.m_Tree.SelectItem(dialog.north); }));
                // Row 0 of Z1 is Alpha after the ID sort; double-clicking it ends the dialog with
                // IDOK, hence cancel = false.
                user.DoubleClickListRow(0, IDC_PICK_LIST);
            },
            false);
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.acceptedItem, dialog.alpha);
    }
    {
        TestPickDlg dialog(images_.get(), pick_view::kDetails);
        std::string bar;
        Texts ids;
        const INT_PTR result = Run(dialog, [&](ScriptedUser& user) {
            // Double-clicking a branch row opens that branch, with no accept and no end to the
            // dialog. The queued Cancel then closes it, so the result is IDCANCEL.
            user.Then("show the zones", Check([&] { dialog.m_Tree.SelectItem(dialog.modeNode); }));
            user.DoubleClickListRow(2, IDC_PICK_LIST);  // Z1, after _X1 and AB
            user.Then("read", Check([&] {
                          bar = dialog.BarText();
                          ids = dialog.ListColumn(0);
                      }));
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(bar, "Z1  :  North");
        EXPECT_EQ(ids, (Texts{"001", "002"}));
        EXPECT_FALSE(dialog.Logged("AcceptItem"));
    }
}

TEST_F(PickList, DoubleClickInTheTreeAcceptsFromTheTree) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    // A double-click in the tree accepts straight from the tree, and the dialog records that
    // source with acceptedFromTree.
    const INT_PTR result = Run(
        dialog,
        [&](ScriptedUser& user) { user.DoubleClickTreeItem("Sites/Zones/AB  :  West/003  :  Charlie", IDC_PICK_TREE); },
        false);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.acceptedItem, dialog.charlie);
    EXPECT_EQ(dialog.acceptedFromTree, 1);
}

TEST_F(PickList, SortingCyclesWithTheArrowImages) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    struct Seen {
        Texts names;
        HeaderState column0;
        HeaderState column1;
        int state0;
        int state1;
    };
    std::vector<Seen> seen;
    // Records the name column, both header states and both sort states after every step, giving
    // one entry per step: six in all.
    auto record = [&] {
        seen.push_back({dialog.ListColumn(1), Header(dialog, 0), Header(dialog, 1), dialog.m_nSortState[0],
                        dialog.m_nSortState[1]});
    };
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("show the zones", Check([&] {
                      dialog.m_Tree.SelectItem(dialog.modeNode);
                      record();
                  }));
        // Three clicks on the name column: ascending, then descending, then ascending again.
        // Repeated clicks switch between the two directions and never return to unsorted.
        for (int click = 0; click < 3; ++click) {
            user.Then("click the name column", ClickHeader(dialog, 1)).Then("read", Check(record));
        }
        user.Then("click the ID column", ClickHeader(dialog, 0)).Then("read", Check(record));
        user.Then("click the ID column again", ClickHeader(dialog, 0)).Then("read", Check(record));
    });
    ASSERT_EQ(seen.size(), 6u);
    // The list is sorted by ID ascending after every rebuild; '_' comes first.
    EXPECT_EQ(seen[0].names, (Texts{"Extra", "West", "North"}));
    EXPECT_TRUE(seen[0].column0.arrow);
    EXPECT_TRUE(seen[0].column0.onRight);
    // Sort states seen here: 0 unsorted, 1 ascending, 2 descending. Header image 30 goes with
    // ascending and 31 with descending.
    EXPECT_EQ(seen[0].column0.image, 30);
    EXPECT_EQ(seen[0].state0, 1);
    // Name: ascending, descending, ascending; the ID column loses its arrow.
    EXPECT_EQ(seen[1].names, (Texts{"Extra", "North", "West"}));
    EXPECT_EQ(seen[1].column1.image, 30);
    EXPECT_TRUE(seen[1].column1.arrow);
    EXPECT_FALSE(seen[1].column0.arrow);
    EXPECT_EQ(seen[1].state0, 0);
    EXPECT_EQ(seen[2].names, (Texts{"West", "North", "Extra"}));
    EXPECT_EQ(seen[2].column1.image, 31);
    EXPECT_EQ(seen[2].state1, 2);
    EXPECT_EQ(seen[3].names, (Texts{"Extra", "North", "West"}));
    EXPECT_EQ(seen[3].column1.image, 30);
    // The ID column afterwards removes the name column's arrow; then descending puts _X1 last.
    EXPECT_FALSE(seen[4].column1.arrow);
    EXPECT_EQ(seen[4].state1, 0);
    EXPECT_EQ(seen[4].column0.image, 30);
    EXPECT_EQ(seen[4].names, (Texts{"Extra", "West", "North"}));
    EXPECT_EQ(seen[5].column0.image, 31);
    // ID descending puts Z1 (North) first and _X1 (Extra) last.
    EXPECT_EQ(seen[5].names, (Texts{"North", "West", "Extra"}));
}

// Five cases, each checked against every button. New is on only with a New caption, Tools only
// with canEdit, and Delete only with a New caption and a non-empty ID. For example, the caption
// with canEdit 0 and ID "002" gives New on, Tools off and Delete on.
TEST_F(PickList, ButtonStatesTable) {
    struct Case {
        const char* newCaption;
        int canEdit;
        const char* id;
        bool newOn;
        bool toolsOn;
        bool deleteOn;
    };
    const Case cases[] = {
        {"New location", 1, "002", true, true, true},  {"New location", 1, "", true, true, false},
        {"New location", 0, "002", true, false, true}, {nullptr, 1, "002", false, true, false},
        {nullptr, 0, "", false, false, false},
    };
    TestPickDlg dialog(images_.get());
    struct Seen {
        bool newOn, toolsOn, deleteOn;
        HBITMAP newBitmap, toolsBitmap, deleteBitmap;
    };
    std::vector<Seen> seen;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("update the buttons for each case", Check([&] {
                      for (const Case& c : cases) {
                          // The hook values and ID text are set directly, then UpdateButtons is
                          // called, with no user action in between.
                          dialog.newCaption = c.newCaption;
                          dialog.canEdit = c.canEdit;
                          dialog.m_IdEdit.SetWindowText(c.id);
                          dialog.UpdateButtons();
                          // Each button's enabled state and its current bitmap are stored for
                          // every case, before any comparison.
                          seen.push_back({dialog.m_NewButton.IsWindowEnabled() != 0,
                                          dialog.m_ToolsButton.IsWindowEnabled() != 0,
                                          dialog.m_DeleteButton.IsWindowEnabled() != 0, dialog.m_NewButton.GetBitmap(),
                                          dialog.m_ToolsButton.GetBitmap(), dialog.m_DeleteButton.GetBitmap()});
                      }
                  }));
        user.Then("compare bitmaps", Check([&] {
                      for (size_t i = 0; i < seen.size(); ++i) {
                          SCOPED_TRACE(i);
                          const Case& c = cases[i];
                          EXPECT_EQ(seen[i].newOn, c.newOn);
                          EXPECT_EQ(seen[i].toolsOn, c.toolsOn);
                          EXPECT_EQ(seen[i].deleteOn, c.deleteOn);
                          // Each button shows one of two loaded bitmaps, picked by its enabled
                          // state, so the handle must equal the bitmap loaded under the matching
                          // resource number.
                          EXPECT_EQ(seen[i].newBitmap, dialog.LoadedBitmap(c.newOn ? 3039 : 3040));
                          EXPECT_EQ(seen[i].toolsBitmap, dialog.LoadedBitmap(c.toolsOn ? 3025 : 3030));
                          EXPECT_EQ(seen[i].deleteBitmap, dialog.LoadedBitmap(c.deleteOn ? 3042 : 3044));
                      }
                  }));
    });
    // The comparing step loops only over what was seen, so this checks that the first step covered
    // all five cases.
    EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(PickList, TheViewsMenuOffersTheAllowedViewsWithTheCurrentOneChecked) {
    // Runs once with the map allowed and once with it refused; a refused map drops its entry from
    // the Views menu.
    for (const bool refuseMap : {false, true}) {
        SCOPED_TRACE(refuseMap);
        // Called before each round, so each dialog starts from the same placement rather than one
        // stored by the previous round.
        ForgetRememberedPlacement();
        TestPickDlg dialog(images_.get(), pick_view::kTree);
        dialog.refuseMap = refuseMap;
        int view = -1;
        Run(dialog, [&](ScriptedUser& user) {
            // The menu opens from the Views button, and choosing the list entry switches the view.
            user.Click(IDC_PICK_VIEWS).ChooseMenuEntry(pick_cmd::kListView);
            user.Then("read the view", Check([&] { view = dialog.m_nView; }));
        });
        ASSERT_EQ(menus_.size(), 1u);
        const testkit::ShownMenu& menu = menus_[0];
        std::vector<UINT> ids;
        std::vector<std::string> texts;
        for (const testkit::ShownMenuEntry& entry : menu.entries) {
            ids.push_back(entry.id);
            texts.push_back(entry.text);
            // Only the current view's entry is checked: tree, the view the dialog opened in.
            EXPECT_EQ(entry.checked, entry.id == pick_cmd::kTreeView) << entry.text;
        }
        if (refuseMap) {
            EXPECT_EQ(ids, (std::vector<UINT>{3006, 3008, 3011}));
            EXPECT_EQ(texts, (Texts{"As list", "As details", "As tree"}));
        } else {
            EXPECT_EQ(ids, (std::vector<UINT>{3006, 3008, 3011, 5043}));
            EXPECT_EQ(texts, (Texts{"As list", "As details", "As tree", "As map"}));
        }
        EXPECT_EQ(menu.chosen, pick_cmd::kListView);
        EXPECT_EQ(view, pick_view::kList);
    }
}

TEST_F(PickList, ViewsShowTheirControls) {
    // One case per view, listing which controls must be visible and which list style that view
    // sets.
    struct Case {
        int view;
        bool list, tree, bar, mapFrame, mapControls;
        DWORD listStyle;  // 0: unchanged
    };
    const Case cases[] = {
        {pick_view::kList, true, false, true, false, false, LVS_LIST},
        {pick_view::kDetails, true, false, true, false, false, LVS_REPORT},
        {pick_view::kTree, false, true, true, false, false, 0},
        {pick_view::kMap, false, false, false, true, true, 0},
        {7, true, false, true, false, false, LVS_REPORT},  // any other view is the details view
    };
    TestPickDlg dialog(images_.get(), pick_view::kList);
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("switch through the views", Check([&] {
                      for (const Case& c : cases) {
                          SCOPED_TRACE(c.view);
                          // Taken before each switch, so views that leave the list's style alone
                          // (tree and map, listStyle 0) are checked to keep it.
                          const DWORD before = dialog.m_List.GetStyle() & LVS_TYPEMASK;
                          dialog.SwitchView(c.view, 0);
                          EXPECT_EQ(dialog.m_nView, c.view);
                          // With a second argument of 0 the previous view follows the new one.
                          EXPECT_EQ(dialog.m_nPrevView, c.view);
                          EXPECT_EQ(dialog.m_List.IsWindowVisible() != 0, c.list);
                          EXPECT_EQ(dialog.m_Tree.IsWindowVisible() != 0, c.tree);
                          EXPECT_EQ(dialog.m_LevelBar.IsWindowVisible() != 0, c.bar);
                          EXPECT_EQ(dialog.m_MapFrame.IsWindowVisible() != 0, c.mapFrame);
                          EXPECT_EQ(dialog.m_ZoomInButton.IsWindowVisible() != 0, c.mapControls);
                          EXPECT_EQ(dialog.m_ZoomOutButton.IsWindowVisible() != 0, c.mapControls);
                          EXPECT_EQ(dialog.m_MapChooser.IsWindowVisible() != 0, c.mapControls);
                          EXPECT_EQ(dialog.m_List.GetStyle() & LVS_TYPEMASK, c.listStyle ? c.listStyle : before);
                      }
                  }));
    });
}

TEST_F(PickList, ToolTipTexts) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("ask for the tooltips", Check([&] {
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_UP), "Up one level");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_NEW), "New location");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_ZOOM_OUT), "Zoom out");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_ZOOM_IN), "Zoom in");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_VIEWS), "Views");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_TOOLS), "Tools");
                      bool answered = false;
                      // The map chooser's request is answered, with an empty text.
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_MAP_CHOOSER, &answered), "");
                      EXPECT_TRUE(answered);
                      // With nothing typed the Delete button has no text; with an ID it names the action.
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_DELETE, &answered), "");
                      EXPECT_TRUE(answered);
                      // Typing an ID into the edit gives the Delete button its text.
                      dialog.m_IdEdit.SetWindowText("002");
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_DELETE), "Delete location");
                      // Without a New action the New button's text is empty.
                      dialog.newCaption = nullptr;
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_NEW, &answered), "");
                      EXPECT_TRUE(answered);
                      // Other controls are not answered.
                      ToolTip(dialog, IDC_PICK_LIST, &answered);
                      EXPECT_FALSE(answered);
                      ToolTip(dialog, IDOK, &answered);
                      EXPECT_FALSE(answered);
                      // In the map view Up goes to the previous map.
                      dialog.SwitchView(pick_view::kMap, 0);
                      // In the map view the Up button's text changes with the view.
                      EXPECT_EQ(ToolTip(dialog, IDC_PICK_UP), "Previous map");
                      // The tabs: the text of the tab under the mouse, or none.
                      CString tip;
                      // The qualified call bypasses virtual dispatch, so the frame's own
                      // GetTabTipText is tested rather than any override in TestPickDlg. A tab
                      // index of -1 gives no text.
                      dialog.CPickViewDlg::GetTabTipText(-1, tip);
                      EXPECT_EQ(tip, "");
                      dialog.CPickViewDlg::GetTabTipText(2, tip);
                      EXPECT_EQ(tip, "Tab page = 2");
                  }));
    });
}

// The tooltip request has its own 80-character buffer: a longer text is cut to 79 characters.
TEST_F(PickList, ALongToolTipIsCutToTheRequestsBuffer) {
    // "Delete " plus 120 characters is 127 characters. Cut to the 80-character buffer minus its
    // terminator, that leaves the first 79.
    const std::string longCaption = "Delete " + std::string(120, 'x');
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    dialog.deleteCaption = longCaption.c_str();
    std::string tip;
    Run(dialog, [&](ScriptedUser& user) {
        // An ID is typed first because an empty ID leaves the Delete tooltip empty.
        user.Type(IDC_PICK_ID_EDIT, "002").Then("ask for the Delete tooltip", Check([&] {
                                                    tip = ToolTip(dialog, IDC_PICK_DELETE);
                                                }));
    });
    EXPECT_EQ(tip, longCaption.substr(0, 79));
}

// The frame on its own, without a class below it: every hook answers its default. Nothing is
// pickable, so choosing a node lists its children without a chosen row; there is no New, Delete
// or Tools action; every view is allowed; and OK accepts the chosen row.
TEST_F(PickList, TheFramesOwnHooksAnswerTheirDefaults) {
    // The bare frame, with its own tree filled by hand below, since it has none of TestPickDlg's
    // nodes.
    CPickViewDlg dialog(images_.get(), pick_view::kDetails);
    HTREEITEM zones = nullptr, bravo = nullptr;
    struct Buttons {
        bool newOn, toolsOn, deleteOn;
        HBITMAP newBitmap, toolsBitmap, deleteBitmap;
    };
    auto buttons = [&] {
        return Buttons{dialog.m_NewButton.IsWindowEnabled() != 0,
                       dialog.m_ToolsButton.IsWindowEnabled() != 0,
                       dialog.m_DeleteButton.IsWindowEnabled() != 0,
                       dialog.m_NewButton.GetBitmap(),
                       dialog.m_ToolsButton.GetBitmap(),
                       dialog.m_DeleteButton.GetBitmap()};
    };
    Buttons afterBranch{}, afterRow{};
    std::string bar, id, newTip, deleteTip;
    Texts ids;
    int selected = 0;
    bool newAnswered = false, deleteAnswered = false;
    int allowedPlain = -1, allowedApplied = -1, prevAfterPlain = -1, prevAfterApplied = -1;
    const INT_PTR result = Run(
        dialog,
        [&](ScriptedUser& user) {
            user.Then("fill the tree and choose the zone", Check([&] {
                          const UINT mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
                          // lParam values kMode + 1 for the zone and kMode + 2 for its children
                          // give them different levels. Bravo is inserted before Alpha, so an
                          // ID-ordered list shows that the frame sorts.
                          zones = dialog.m_Tree.InsertItem(mask, "Z1  :  North", 18, 18, 0, 0, picktest::kMode + 1,
                                                           TVI_ROOT, TVI_LAST);
                          bravo = dialog.m_Tree.InsertItem(mask, "002  :  Bravo", 3, 3, 0, 0, picktest::kMode + 2,
                                                           zones, TVI_LAST);
                          dialog.m_Tree.InsertItem(mask, "001  :  Alpha", 2, 2, 0, 0, picktest::kMode + 2, zones,
                                                   TVI_LAST);
                          dialog.m_Tree.SelectItem(zones);
                          bar = dialog.m_LevelBar.GetItemText(0, 0).str();
                          for (int row = 0; row < dialog.m_List.GetItemCount(); ++row) {
                              ids.push_back(dialog.m_List.GetItemText(row, 0).str());
                          }
                          selected = dialog.m_List.GetNextItem(-1, LVNI_SELECTED);
                          afterBranch = buttons();
                      }));
            // Row 1 is 002 Bravo after the sort, and choosing it must fill the ID edit even though
            // nothing counts as pickable.
            user.ChooseListRow(1, IDC_PICK_LIST);
            user.Then("read the row's state", Check([&] {
                          id = dialog.m_IdEdit.GetWindowText().str();
                          afterRow = buttons();
                          newTip = ToolTip(dialog, IDC_PICK_NEW, &newAnswered);
                          deleteTip = ToolTip(dialog, IDC_PICK_DELETE, &deleteAnswered);
                          // Asks about the map view twice. With apply 0 the answer comes back and
                          // the previous view stays details; with apply 1 the previous view
                          // becomes the map.
                          int view = pick_view::kMap;
                          allowedPlain = dialog.IsViewAllowed(&view, 0);
                          prevAfterPlain = dialog.m_nPrevView;
                          allowedApplied = dialog.IsViewAllowed(&view, 1);
                          prevAfterApplied = dialog.m_nPrevView;
                      }));
            // The views menu is opened once here, so exactly one shown menu is expected; choosing
            // details keeps the current view, and OK then accepts row 1.
            user.Click(IDC_PICK_VIEWS).ChooseMenuEntry(pick_cmd::kDetailsView);
            user.Click(IDOK);
        },
        false);

    // Nothing is pickable: the chosen node itself stands in the bar, its children in the list.
    EXPECT_EQ(bar, "Z1  :  North");
    EXPECT_EQ(ids, (Texts{"001", "002"}));
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(id, "002");
    // No New action: New and Delete are off whatever the ID edit holds; no Tools action either.
    for (const Buttons& seen : {afterBranch, afterRow}) {
        EXPECT_FALSE(seen.newOn);
        EXPECT_FALSE(seen.toolsOn);
        EXPECT_FALSE(seen.deleteOn);
        EXPECT_EQ(seen.newBitmap, dialog.LoadedBitmap(3040));
        EXPECT_EQ(seen.toolsBitmap, dialog.LoadedBitmap(3030));
        EXPECT_EQ(seen.deleteBitmap, dialog.LoadedBitmap(3044));
    }
    // Their tooltips are answered with empty texts, the Delete one even with an ID typed.
    EXPECT_TRUE(newAnswered);
    EXPECT_EQ(newTip, "");
    EXPECT_TRUE(deleteAnswered);
    EXPECT_EQ(deleteTip, "");
    // Every view is allowed; only with apply set does the previous view take it.
    EXPECT_EQ(allowedPlain, 1);
    EXPECT_EQ(prevAfterPlain, pick_view::kDetails);
    EXPECT_EQ(allowedApplied, 1);
    EXPECT_EQ(prevAfterApplied, pick_view::kMap);
    ASSERT_EQ(menus_.size(), 1u);
    std::vector<UINT> entries;
    for (const testkit::ShownMenuEntry& entry : menus_[0].entries) entries.push_back(entry.id);
    EXPECT_EQ(entries, (std::vector<UINT>{3006, 3008, 3011, 5043}));
    // OK accepts the chosen row.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_bAccepted, 1);
    EXPECT_EQ(dialog.m_hChosenItem, bravo);
    EXPECT_EQ(dialog.m_nChosenRow, 1);
}

TEST_F(PickList, RightClicksAndTheToolsButtonOpenTheItemMenu) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    int selectedBeforeMenu = -1;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("show Z1", Check([&] { dialog.m_Tree.SelectItem(dialog.north); }));
        // Right-clicking row 1 selects it before the item menu is shown at the cursor; the Tools
        // button shows the same menu at the button.
        user.RightClickListRow(1, IDC_PICK_LIST);
        user.Then("read", Check([&] { selectedBeforeMenu = dialog.SelectedRow(); }));
        user.Click(IDC_PICK_TOOLS);
    });
    EXPECT_TRUE(dialog.Logged("ShowItemMenu at cursor"));
    EXPECT_TRUE(dialog.Logged("ShowItemMenu at button"));
    EXPECT_EQ(selectedBeforeMenu, 1);
}

TEST_F(PickList, RightClickInTheTreeChoosesTheItemFirst) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    HTREEITEM chosen = nullptr;
    Run(dialog, [&](ScriptedUser& user) {
        // Right-clicking a tree item selects it first, so the item menu acts on the item under the
        // cursor and not on the earlier selection.
        user.RightClickTreeItem("Sites/Zones/_X1  :  Extra", IDC_PICK_TREE);
        user.Then("read", Check([&] { chosen = dialog.m_Tree.GetSelectedItem(); }));
    });
    EXPECT_EQ(chosen, dialog.extra);
    EXPECT_TRUE(dialog.Logged("ShowItemMenu at cursor"));
}

TEST_F(PickList, FindListRowMatchesTheIdExactly) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("look rows up", Check([&] {
                      // The zones level lists _X1, AB and Z1.
                      dialog.m_Tree.SelectItem(dialog.modeNode);
                      CString name;
                      int image = -1;
                      // Only an exact, case-sensitive ID match answers 1 and fills the name and
                      // image: AB gives West with image 18. Case differences, a prefix or a null
                      // ID give 0.
                      EXPECT_EQ(dialog.FindListRow("AB", name, image), 1);
                      EXPECT_EQ(name, "West");
                      EXPECT_EQ(image, 18);
                      EXPECT_EQ(dialog.FindListRow("ab", name, image), 0);
                      EXPECT_EQ(dialog.FindListRow("A", name, image), 0);
                      EXPECT_EQ(dialog.FindListRow(nullptr, name, image), 0);
                  }));
    });
}

TEST_F(PickList, ExpandAllReachesEveryItemAndRedrawHoldsNest) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    std::vector<HTREEITEM> walk;
    bool allExpanded = false;
    int holdAfterNesting = -1;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("expand all", Check([&] {
                      // NextTreeItem walks depth-first in pre-order, parent before children and
                      // siblings in order. The walk runs before the tree is expanded, so it
                      // reaches collapsed children as well.
                      for (HTREEITEM item = dialog.m_Tree.GetRootItem(); item;
                           item = CPickViewDlg::NextTreeItem(dialog.m_Tree, item)) {
                          walk.push_back(item);
                      }
                      dialog.SendMessage(WM_COMMAND, pick_cmd::kExpandAll);
                      allExpanded = true;
                      // After ExpandAll, every node with children must carry TVIS_EXPANDED.
                      for (HTREEITEM item : {dialog.root, dialog.modeNode, dialog.north, dialog.west}) {
                          allExpanded =
                              allExpanded && (dialog.m_Tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED);
                      }
                      // Holds nest. Starting from 0, two calls with 0 raise the count to 2 and
                      // each call with 1 lowers it by one: 2, then 1 (recorded), then 0. Redraw
                      // resumes only when the count is back to 0.
                      dialog.SuspendTreeRedraw(0);
                      dialog.SuspendTreeRedraw(0);
                      dialog.SuspendTreeRedraw(1);
                      holdAfterNesting = dialog.m_nRedrawHold;
                      dialog.SuspendTreeRedraw(1);
                  }));
    });
    EXPECT_EQ(walk, (std::vector<HTREEITEM>{dialog.root, dialog.modeNode, dialog.north, dialog.alpha, dialog.bravo,
                                            dialog.west, dialog.charlie, dialog.extra}));
    EXPECT_TRUE(allExpanded);
    EXPECT_EQ(holdAfterNesting, 1);
    EXPECT_EQ(dialog.m_nRedrawHold, 0);
}

TEST_F(PickList, DeleteChildItemsEmptiesANode) {
    TestPickDlg dialog(images_.get(), pick_view::kTree);
    HTREEITEM firstChild = dialog.alpha;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("delete Z1's children", Check([&] {
                      // Removes all of Z1's children; the redraw hold count must come back to 0
                      // afterwards, showing that the deletion's suspend and resume are paired.
                      dialog.DeleteChildItems(dialog.north);
                      firstChild = dialog.m_Tree.GetChildItem(dialog.north);
                  }));
    });
    EXPECT_EQ(firstChild, nullptr);
    EXPECT_EQ(dialog.m_nRedrawHold, 0);
}

TEST_F(PickList, TabsAndTheNameEditReachTheirHooks) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    // Picking tab 1 reports that tab's parameter (9), not its index, and typing into the name edit
    // reaches its change hook.
    Run(dialog, [&](ScriptedUser& user) { user.PickTab(1, IDC_PICK_TABS).Type(IDC_PICK_NAME_EDIT, "Pump"); });
    EXPECT_TRUE(dialog.Logged("OnTabSelected 9"));  // the chosen tab's parameter
    EXPECT_TRUE(dialog.Logged("OnNameEditChange"));
}

TEST_F(PickList, TheEditsTakeAtMost99CharactersOfARow) {
    TestPickDlg dialog(images_.get(), pick_view::kDetails);
    const std::string longId(120, 'K');
    const std::string longName(150, 'n');
    std::string id, name;
    Run(dialog, [&](ScriptedUser& user) {
        user.Then("choose a location with a long ID and name", Check([&] {
                      // The row text is split into ID and name on "  :  ". Each edit takes at most
                      // 99 characters, so the 120-character ID and 150-character name are both cut
                      // to 99.
                      const std::string text = longId + "  :  " + longName;
                      HTREEITEM item = dialog.m_Tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM, text.c_str(), 2, 2,
                                                                0, 0, picktest::kMode + 2, dialog.west, TVI_LAST);
                      dialog.m_Tree.SelectItem(item);
                      id = dialog.IdText();
                      name = dialog.NameText();
                  }));
    });
    EXPECT_EQ(id, longId.substr(0, 99));
    EXPECT_EQ(name, longName.substr(0, 99));
}

// The map's "place a location here": a nested location pick without map, item actions or a map
// view, then the chosen location from the data folder's database is placed on the map.
TEST_F(PickList, PlacingALocationFromTheMapRunsANestedLocationPick) {
    // The record is written to a "loggerdb" database in the test's data folder. Byte 0, the ID
    // field at offset 1 and the name field at offset 9 are filled, and a float goes at offset
    // 12460; every other byte stays zero.
    std::string record(12476, '\0');
    record[0] = 7;  // logger type
    record.replace(1, 7, "AB01011");
    record.replace(9, 9, "Pump site");
    const float factor = 100.0f;
    std::memcpy(record.data() + 12460, &factor, 4);
    ASSERT_TRUE(dbtest::DatabaseBuilder("loggerdb").Add("AB01011", "Pump site", record).WriteTo(Dir()));

    // Shared with the fake map container the factory creates, so the calls made on the map can be
    // read after the dialog is gone.
    auto map = std::make_shared<FakeMapContainer::Shared>();
    const ScopedPickMapContainerFactory container(
        [map](const PickMapContainerArgs&) { return std::make_unique<FakeMapContainer>(map); });
    PickVariant askedVariant = PickVariant::Zone;
    std::string caption, folder;
    CImageList* nestedImages = nullptr;
    // A non-null starting value, so the later null check proves the factory was given a null
    // office table rather than the variable simply never being set.
    COfficeTable* nestedOffices = reinterpret_cast<COfficeTable*>(1);
    int nestedMapAllowed = -1, nestedView = -1, nestedPrevView = -1;
    bool nestedItemActionsCleared = false;
    // Replaces the dialog factory while in scope. The nested pick is built here as a TestVariant
    // whose run hook records its state and returns IDOK, with no second modal dialog.
    const ScopedPickDialogFactory factory([&](PickVariant variant, const PickDialogArgs& args) {
        askedVariant = variant;
        caption = args.caption ? args.caption : "";
        folder = args.folder ? args.folder : "";
        nestedImages = args.imageList;
        nestedOffices = args.officeTable;
        auto nested = std::make_unique<TestVariant>(args.imageList);
        // Starts in the map view while refusing the map, so the nested pick must fall back to the
        // tree view.
        nested->m_nView = pick_view::kMap;
        nested->refuseMap = true;
        nested->fallbackView = pick_view::kTree;
        // Together the two texts form the record's key AB01011, which is then looked up in the
        // database written above.
        nested->texts[0] = "AB01";
        nested->texts[2] = "011";
        nested->run = [&](TestVariant& self) {
            nestedMapAllowed = self.m_bMapAllowed;
            nestedView = self.m_nView;
            nestedPrevView = self.m_nPrevView;
            nestedItemActionsCleared = self.itemActionsCleared;
            return INT_PTR{IDOK};
        };
        return std::unique_ptr<PickCallDialog>(std::move(nested));
    });
    TestPickDlg dialog(images_.get(), pick_view::kMap);
    LRESULT answer = 0;
    Run(dialog, [&](ScriptedUser& user) {
        // Sent directly while the dialog runs; an answer of 1 is what the handler returns after
        // placing the location.
        user.Then("place a location", Check([&] { answer = dialog.SendMessage(WM_MAP_PLACELOCATION); }));
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(askedVariant, PickVariant::Location);
    EXPECT_EQ(caption, "Place which location?");
    EXPECT_EQ(folder, Dir());
    EXPECT_EQ(nestedImages, images_.get());
    EXPECT_EQ(nestedOffices, nullptr);
    EXPECT_EQ(nestedMapAllowed, 0);
    EXPECT_EQ(nestedView, pick_view::kTree);  // the map view gave way to the fallback view
    EXPECT_EQ(nestedPrevView, pick_view::kTree);
    EXPECT_TRUE(nestedItemActionsCleared);
    bool placed = false;
    // The call must name the record's key, its name and the value stored in the record's first
    // byte.
    for (const std::string& call : map->calls) placed = placed || call == "PlaceLocation AB01011 Pump site 7";
    EXPECT_TRUE(placed);
}

}  // namespace
