// Shared parts of the data view tests: DorvaneDLLViewDataSelect on the whole test site, whose
// location NRTH001 holds the set A0001 (channels 1 and 2, comment "Alarm capture"), run with
// the scripted user and the host's buffers kept for the checks; and readers of the pick tree.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "pick/entry/data_pick_result.h"
#include "pick/entry/exports.h"
#include "boundary/host_context.h"
#include "pick/dialog/view_mode.h"
#include "resources/resource_ids.h"
#include "storage/datasets/view_options.h"
#include "storage/hostside/office_table.h"
#include "tests/pick/tools/data_period_test_support.h"
#include "tests/storage/datasets/data_set_test_support.h"

namespace dataviewtest {

using testkit::ScriptedUser;

// A tree item's text and image.
inline std::string ItemText(HWND tree, HTREEITEM item, int* image = nullptr) {
    char buffer[260] = {};
    TVITEMA info{};
    info.mask = TVIF_TEXT | TVIF_IMAGE;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof buffer;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
    if (image) *image = info.iImage;
    return buffer;
}

inline HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// The image of the tree item reached from the root's first item through children of these texts.
inline int TreeImage(HWND dialog, const std::vector<std::string>& texts) {
    const HWND tree = GetDlgItem(dialog, IDC_PICK_TREE);
    HTREEITEM item = Next(tree, nullptr, TVGN_ROOT);
    for (const std::string& text : texts) {
        item = Next(tree, item, TVGN_CHILD);
        while (item && ItemText(tree, item) != text) item = Next(tree, item, TVGN_NEXT);
        if (!item) return -1;
    }
    int image = -1;
    ItemText(tree, item, &image);
    return image;
}

// The tree path of the location NRTH001 in the data-set tab with zones in use.
inline std::string LocationPath(const std::string& dir) {
    return dir + "/Zones, Locations and Data Sets/NRTH  :  North/001  :  Alpha";
}

// Opens NRTH001 in the tree and chooses its data set whose label begins with the set ID (a
// label holds '/', which a tree path cannot).
inline void ChooseSet(ScriptedUser& user, const std::string& dir, const std::string& setId) {
    user.ChooseTreeItem(LocationPath(dir), IDC_PICK_TREE);
    user.Then("choose the data set " + setId, [setId](HWND active) {
        const HWND tree = GetDlgItem(active, IDC_PICK_TREE);
        HTREEITEM set = Next(tree, Next(tree, nullptr, TVGN_CARET), TVGN_CHILD);
        while (set && ItemText(tree, set).rfind(setId, 0) != 0) set = Next(tree, set, TVGN_NEXT);
        if (!set) return false;
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(set));
        return true;
    });
}

// ChooseSet for A0001, checking its label on the way.
inline void ChooseDataSet(ScriptedUser& user, const std::string& dir) {
    user.ChooseTreeItem(LocationPath(dir), IDC_PICK_TREE);
    user.Then("choose the data set", [](HWND active) {
        const HWND tree = GetDlgItem(active, IDC_PICK_TREE);
        const HTREEITEM set = Next(tree, Next(tree, nullptr, TVGN_CARET), TVGN_CHILD);
        if (!set) return false;
        EXPECT_EQ(ItemText(tree, set), "A0001  02/03/2024     {01/03/2024-02/03/2024}  :  Alarm capture");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(set));
        return true;
    });
}

class DataView : public datatest::DataDialogFixture {
protected:
    void SetUp() override {
        DataDialogFixture::SetUp();
        BuildWholeSite();
        WriteWordFiles({datatest::kDataWords});
        SetByte(HostSettings::kDateStyle, 3);
        image::Put<uint16_t>(settings_->Image(), HostSettings::kInitialView, pick_view::kTree);
        datasettest::Header header;
        header.comment = "Alarm capture";
        PutFile(LocationFolder("NRTH", "001"), "A0001001.01H", datasettest::HeaderFile(header));
        PutFile(LocationFolder("NRTH", "001"), "A0001001.02H", datasettest::HeaderFile(header));
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        parent_ = std::make_unique<CWnd>();
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        std::memset(options_.data(), 0x5A, ViewOptions::kSize);
        result_.path = "host path";
        result_.icon = -3;
        result_.flags = -3;
    }
    void TearDown() override {
        parent_.reset();
        offices_.reset();
        DataDialogFixture::TearDown();
    }

    // The data view export with the host's rights table (null: everything allowed).
    int CallDataView(const std::function<void(ScriptedUser&)>& steps, int32_t mode, int tabs[3], int fullLoad,
                     const uint8_t* rights = nullptr) {
        ScriptedUser user;
        steps(user);
        HostContext context{};
        mode_ = mode;
        const int result =
            DorvaneDLLViewDataSelect(parent_.get(), &context, rights, &host_, images_.get(), offices_.get(), &mode_,
                                     &result_, &options_, tabs[0], tabs[1], tabs[2], fullLoad);
        ExpectNoFailures(user);
        dialogs_ = user.Dialogs();
        boxes_ = user.MessageBoxes();
        SetCurrentWordTable(&words_.Table());
        return result;
    }
    int CallDataGeneration(const std::function<void(ScriptedUser&)>& steps, int32_t mode) {
        ScriptedUser user;
        steps(user);
        HostContext context{};
        mode_ = mode;
        const int result =
            DorvaneDLLViewDataGenFunctionLocationSelect(parent_.get(), &context, nullptr, "Generate", &host_,
                                                        images_.get(), offices_.get(), nullptr, &mode_, texts_);
        ExpectNoFailures(user);
        dialogs_ = user.Dialogs();
        SetCurrentWordTable(&words_.Table());
        return result;
    }
    ViewOptions Options() const { return options_; }
    std::string SetPath() const { return LocationFolder("NRTH", "001") + "\\A0001"; }
    // Whether a dialog of this template was shown in the last call.
    bool Opened(UINT templateId) const {
        for (const testkit::ShownDialog& dialog : dialogs_) {
            if (dialog.templateId == templateId) return true;
        }
        return false;
    }

    std::unique_ptr<COfficeTable> offices_;
    std::unique_ptr<CWnd> parent_;
    int32_t mode_ = 0;
    DataPickResult result_;
    ViewOptions options_;
    CString texts_[4];
    std::vector<testkit::ShownDialog> dialogs_;
};

}  // namespace dataviewtest
