// Faults at the exports' boundary. A file exception raised inside a dialog's own window procedure
// (which it could not unwind through: the system's frames lie between) or in an export's frame
// never reaches the host: the dialog ends, the user sees the error box naming the file, the
// export returns 0 and writes nothing into the host's buffers, and the call is closed.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "classlib/callback_fault.h"
#include "classlib/cfile.h"
#include "pick/entry/call_state.h"
#include "pick/entry/exports.h"
#include "boundary/host_context.h"
#include "pick/entry/pick_dialog_factory.h"
#include "storage/hostside/office_table.h"
#include "storage/hostside/word_table.h"
#include "tests/pick/pick_test_support.h"

namespace {

using picktest::PickFixture;
using picktest::TestVariant;
using testkit::ScriptedUser;

// A real fault of the file layer: reading from a file opened for writing only makes the class
// library throw its file exception.
void ReadFromAWriteOnlyFile(const std::string& path) {
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite)) return;
    char byte = 0;
    file.Read(&byte, 1);
}

// A variant whose dialog hits that fault while it initialises, inside its window procedure.
class FaultyVariant : public TestVariant {
public:
    FaultyVariant(CImageList* images, std::string path) : TestVariant(images), path_(std::move(path)) {}
    BOOL OnInitDialog() override {
        TestVariant::OnInitDialog();
        ReadFromAWriteOnlyFile(path_);
        return TRUE;
    }

private:
    std::string path_;
};

class ExportFault : public PickFixture {
protected:
    void SetUp() override {
        PickFixture::SetUp();
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        parent_ = std::make_unique<CWnd>();
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
        for (int i = 0; i < 4; ++i) texts_[i] = "host text";
    }
    void TearDown() override {
        parent_.reset();
        PickFixture::TearDown();
    }
    int CallLocationPick() {
        return DorvaneDLLViewLocationSelect(parent_.get(), &context_, nullptr, "Pick", &host_, images_.get(),
                                            offices_.get(), nullptr, &mode_, texts_);
    }
    // The export's result, with the error box the user saw answered.
    void ExpectFailedWithTheErrorBox(int result, const ScriptedUser& user) {
        EXPECT_EQ(result, 0);
        ExpectNoFailures(user);
        ASSERT_EQ(user.MessageBoxes().size(), 1u);
        EXPECT_EQ(user.MessageBoxes()[0].caption, "Error");
        EXPECT_NE(user.MessageBoxes()[0].text.find("fault.dat"), std::string::npos) << user.MessageBoxes()[0].text;
        EXPECT_EQ(mode_, -7);
        for (const CString& text : texts_) EXPECT_EQ(std::string(text.str()), "host text");
        EXPECT_EQ(ExportNestingCount(), 0);
        std::string left;
        EXPECT_FALSE(TakeCallbackFault(left)) << left;
    }

    std::unique_ptr<COfficeTable> offices_;
    std::unique_ptr<CWnd> parent_;
    HostContext context_{{1, 2, 3, 4, 5}};
    int32_t mode_ = -7;
    CString texts_[4];
};

TEST_F(ExportFault, AFileFaultInsideTheDialogsWindowProcedureEndsTheDialogAndTheExportFails) {
    const std::string path = PathOf("fault.dat");
    INT_PTR ended = 0;
    ScopedPickDialogFactory factory([&](PickVariant, const PickDialogArgs& args) {
        auto dialog = std::make_unique<FaultyVariant>(args.imageList, path);
        dialog->run = [&ended](TestVariant& self) { return ended = self.TestPickDlg::DoModal(); };
        return std::unique_ptr<PickCallDialog>(std::move(dialog));
    });
    ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    const int result = CallLocationPick();
    ExpectFailedWithTheErrorBox(result, user);
    EXPECT_EQ(ended, IDABORT);
    // The host's next call runs as usual.
    ScopedPickDialogFactory plain([](PickVariant, const PickDialogArgs& args) {
        auto dialog = std::make_unique<TestVariant>(args.imageList);
        dialog->run = [](TestVariant&) { return INT_PTR{IDOK}; };
        return std::unique_ptr<PickCallDialog>(std::move(dialog));
    });
    EXPECT_EQ(CallLocationPick(), 1);
}

TEST_F(ExportFault, AFileFaultInTheExportsFrameFailsTheExport) {
    const std::string path = PathOf("fault.dat");
    ScopedPickDialogFactory factory([&](PickVariant, const PickDialogArgs& args) {
        auto dialog = std::make_unique<TestVariant>(args.imageList);
        dialog->onRun = [path] { ReadFromAWriteOnlyFile(path); };
        return std::unique_ptr<PickCallDialog>(std::move(dialog));
    });
    ScriptedUser user;
    user.AnswerMessageBox(IDOK);
    ExpectFailedWithTheErrorBox(CallLocationPick(), user);
    EXPECT_EQ(CurrentWordTable(), nullptr);  // the call's words were freed with it
}

}  // namespace
