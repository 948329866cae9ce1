// The frame of the dialog exports, through the exported functions themselves with a test
// variant in the variant seam: which results each export writes on OK and that nothing is
// written otherwise, the view-mode adjustment, what reaches the dialog, nested calls, the
// exports whose variants are not built yet, the version query and the application object.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classlib/cwnd.h"
#include "pick/entry/data_pick_result.h"
#include "pick/entry/dorvane_app.h"
#include "pick/entry/call_state.h"
#include "pick/entry/dialog_export_frame.h"
#include "pick/entry/exports.h"
#include "pick/entry/pick_dialog_factory.h"
#include "pick/dialog/view_mode.h"
#include "storage/loggerdata/farsi_dates.h"
#include "storage/hostside/office_table.h"
#include "storage/hostside/user_rights.h"
#include "tests/pick/pick_test_support.h"
#include "tests/storage/hostside/word_file_builder.h"
#include "tests/support/counting_allocator.h"
#include "testing/temp_folder.h"

namespace {

using picktest::PickFixture;
using picktest::TestPickDlg;
using picktest::TestVariant;
using testkit::ScriptedUser;

// What the factory was asked for and what the dialog saw while the call was open.
struct Made {
    // Each record is filled by the factory in Factory from the PickDialogArgs it receives, before
    // the dialog object exists. The variant's default is overwritten on every construction.
    PickVariant variant = PickVariant::Location;
    std::string caption;
    std::string folder;
    // The two flags tell a null caption or folder apart from an empty one, since the strings below
    // hold "" in both cases.
    bool hasCaption = false;
    bool hasFolder = false;
    // mode is the mode argument the export handed to the factory. hostModeAtConstruction is the
    // fixture's mode_ read at that same moment, so a test can check the export had already written
    // its adjusted mode to the host's buffer before the dialog was built.
    int32_t mode = 0;
    int32_t hostModeAtConstruction = 0;
    CImageList* imageList = nullptr;
    // Stays -1 when the export passed no image list.
    int imageCount = -1;
    COfficeTable* officeTable = nullptr;
    // Empty when the export passed no office table.
    std::string officePath;
    // The four switches ViewDataSelect receives. The factory copies exactly four ints from the
    // arguments.
    int32_t dataSwitches[4] = {};
    // Kept as a pointer so a test can compare it with the host's options buffer by address.
    const uint8_t* viewOptions = nullptr;
    // Copied from the dialog by its destruction hook, not at construction.
    bool itemActionsCleared = false;
    bool ran = false;
    // At destruction: the call's end had already run.
    int nestingAtDestruction = -1;
    // Starts true, as nestingAtDestruction starts at -1, so a destruction hook that never ran
    // cannot pass for a clean end.
    bool wordTableAtDestruction = true;
};

// Fixture holding the host-side buffers every export writes into. made_ records each dialog the
// installed factory builds, in order.
class ExportFrame : public PickFixture {
protected:
    void SetUp() override {
        PickFixture::SetUp();
        // Office table over the fixture's data folder. Call passes it unless a test supplies its
        // own or turns host objects off.
        offices_ = std::make_unique<COfficeTable>(Dir().c_str());
        parent_ = std::make_unique<CWnd>();
        // A failed window creation stops the test here, before any export receives a null parent.
        ASSERT_TRUE(
            parent_->CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    }
    void TearDown() override {
        parent_.reset();
        PickFixture::TearDown();
    }

    // Installs a factory that makes a TestVariant set up by `prepare`, and records each.
    ScopedPickDialogFactory Factory(std::function<void(TestVariant&)> prepare) {
        return ScopedPickDialogFactory([this, prepare](PickVariant variant, const PickDialogArgs& args) {
            // Shared with the dialog's hooks, so the record outlives the dialog the export
            // destroys.
            auto made = std::make_shared<Made>();
            made->variant = variant;
            made->hasCaption = args.caption != nullptr;
            // A null caption or folder is stored as "" with its has-flag false.
            made->caption = args.caption ? args.caption : "";
            made->hasFolder = args.folder != nullptr;
            made->folder = args.folder ? args.folder : "";
            made->mode = args.mode;
            // Read at construction time, not when the call returns. The mode test relies on this
            // to see the mode was adjusted first.
            made->hostModeAtConstruction = mode_;
            made->imageList = args.imageList;
            // -1 marks "no image list passed", as in the field default.
            made->imageCount = args.imageList ? args.imageList->GetImageCount() : -1;
            made->officeTable = args.officeTable;
            made->officePath = args.officeTable ? args.officeTable->FilePath().str() : "";
            // Copies exactly four ints, the size of the record's array.
            std::memcpy(made->dataSwitches, args.dataSwitches, sizeof made->dataSwitches);
            made->viewOptions = args.viewOptions;
            // Pushed before prepare runs, so inside prepare made_.size() already counts this
            // dialog. The nested-call tests use this: a size of 1 means the outer dialog.
            made_.push_back(made);
            auto dialog = std::make_unique<TestVariant>(args.imageList);
            dialog->onRun = [made] { made->ran = true; };
            // The hook runs while the dialog is being destroyed, so raw still points at it. It
            // records the dialog's state and the call state at that moment.
            dialog->onDestroy = [made, raw = dialog.get()] {
                made->itemActionsCleared = raw->itemActionsCleared;
                made->nestingAtDestruction = ExportNestingCount();
                made->wordTableAtDestruction = CurrentWordTable() != nullptr;
            };
            // prepare runs after the hooks are set, so it may replace run and outcome without
            // losing them.
            if (prepare) prepare(*dialog);
            return std::unique_ptr<PickCallDialog>(std::move(dialog));
        });
    }
    // Builds a prepare step whose run returns result directly, without showing a window. IDOK,
    // IDCANCEL and -1 are the results the tests use.
    static std::function<void(TestVariant&)> Ends(INT_PTR result) {
        return [result](TestVariant& dialog) { dialog.run = [result](TestVariant&) { return result; }; };
    }

    // Calls an export with this fixture's host objects and the given buffers. Unless a test
    // asks for the export's own, the host passes an image list and an office table (building
    // the standard image list takes a while).
    int Call(PickExport which, const char* caption = "Pick one", const char* folder = nullptr,
             CImageList* imageList = nullptr, COfficeTable* office = nullptr, const uint8_t* rights = nullptr) {
        // A test that passes its own objects or clears passHostObjects_ overrides the fixture's
        // image list and office table.
        if (passHostObjects_ && !imageList) imageList = images_.get();
        if (passHostObjects_ && !office) office = offices_.get();
        // Every export gets the fixture's one mode buffer, so mode_ shows what each wrote.
        int32_t* mode = &mode_;
        switch (which) {
        case PickExport::Configuration:
            // The configuration export has no caption, folder or text buffers.
            return DorvaneDLLConfiguration(parent_.get(), &context_, rights, nullptr, &host_, imageList, office,
                                           nullptr, mode);
        case PickExport::ViewDataSelect:
            // The switches 11 to 14 are distinct, so DataViewWritesItsResultAndOptionsOnOk can
            // check each landed in its own position and order.
            return DorvaneDLLViewDataSelect(parent_.get(), &context_, rights, &host_, imageList, office, mode,
                                            &dataResult_, &options_, 11, 12, 13, 14);
        case PickExport::ViewLocationSelect:
            return DorvaneDLLViewLocationSelect(parent_.get(), &context_, rights, caption, &host_, imageList, office,
                                                folder, mode, texts_);
        case PickExport::ViewZoneSelect:
            return DorvaneDLLViewZoneSelect(parent_.get(), &context_, rights, caption, &host_, imageList, office,
                                            folder, mode, texts_);
        case PickExport::ViewFunctionSelect:
            return DorvaneDLLViewFunctionSelect(parent_.get(), &context_, rights, caption, &host_, imageList, office,
                                                folder, mode, texts_);
        case PickExport::ViewDataGenFunctionLocationSelect:
            return DorvaneDLLViewDataGenFunctionLocationSelect(parent_.get(), &context_, rights, caption, &host_,
                                                               imageList, office, folder, mode, texts_);
        case PickExport::FunctionSetLocationSelect:
            return DorvaneDLLFunctionSetLocationSelect(parent_.get(), &context_, rights, caption, &host_, imageList,
                                                       office, folder, mode, texts_);
        case PickExport::FunctionSetFunctionSelect:
            return DorvaneDLLFunctionSetFunctionSelect(parent_.get(), &context_, rights, caption, &host_, imageList,
                                                       office, folder, mode, texts_);
        case PickExport::FunctionSetLookupSelect:
            return DorvaneDLLFunctionSetLookupSelect(parent_.get(), &context_, rights, caption, &host_, imageList,
                                                     office, folder, mode, texts_);
        }
        // Reached only for a value outside the nine cases. No test expects -1 from here.
        return -1;
    }

    // Fills every host buffer with a marker: texts "host i", a path, icon -3, flags 0x70, options
    // bytes 0x11. Any write by an export then shows.
    void ResetBuffers(int32_t mode = -7) {
        mode_ = mode;
        // The result matches kHostTexts, which tests compare against for "untouched".
        for (int i = 0; i < 4; ++i) texts_[i] = CString("host ") + CString(std::to_string(i));
        dataResult_.path = "host path";
        dataResult_.icon = -3;
        dataResult_.flags = 0x70;
        std::memset(options_.data(), 0x11, ViewOptions::kSize);
    }
    // Converts the four CStrings to std::string so a whole vector can be compared in one
    // EXPECT_EQ.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const CString& text : texts_) texts.push_back(text.str());
        return texts;
    }
    // True only if every byte of the options block equals value. An empty block would also count
    // as true.
    bool OptionsAre(uint8_t value) const {
        for (uint8_t byte : options_.bytes()) {
            if (byte != value) return false;
        }
        return true;
    }

    // Only CaptionFolderAndTheHostsObjectsReachTheDialog clears this, to see the export build its
    // own objects.
    bool passHostObjects_ = true;
    std::unique_ptr<COfficeTable> offices_;
    std::unique_ptr<CWnd> parent_;
    // Distinct words, so HostContextIsCopiedAndANullOneKeepsTheLastCopy can compare the library's
    // copy byte for byte.
    HostContext context_{{1, 2, 3, 4, 5}};
    int32_t mode_ = -7;
    CString texts_[4];
    DataPickResult dataResult_;
    ViewOptions options_;
    // Tests clear this before a call, so made_[0] is that call's dialog.
    std::vector<std::shared_ptr<Made>> made_;
};

// All nine exports Call can reach. Tests loop over it for rules that hold for every dialog export.
constexpr PickExport kDialogExports[] = {
    PickExport::Configuration,
    PickExport::ViewDataSelect,
    PickExport::ViewLocationSelect,
    PickExport::ViewZoneSelect,
    PickExport::ViewFunctionSelect,
    PickExport::ViewDataGenFunctionLocationSelect,
    PickExport::FunctionSetLocationSelect,
    PickExport::FunctionSetFunctionSelect,
    PickExport::FunctionSetLookupSelect,
};

// What ResetBuffers leaves in the texts: the expected value for any text an export must not write.
const std::vector<std::string> kHostTexts = {"host 0", "host 1", "host 2", "host 3"};

TEST_F(ExportFrame, OkWritesTheModeAndTheTextsOfEachExport) {
    struct Case {
        PickExport which;
        PickVariant variant;
        std::vector<std::string> texts;
        bool itemActionsCleared;
    };
    // Each row lists the texts expected after OK: "result i" where the export writes text i, "host
    // i" where it leaves it. The configuration and data exports write none. Only the two
    // function-set location and function picks clear the item actions.
    const Case cases[] = {
        {PickExport::Configuration, PickVariant::Configuration, kHostTexts, false},
        {PickExport::ViewDataSelect, PickVariant::Data, kHostTexts, false},
        {PickExport::ViewLocationSelect,
         PickVariant::Location,
         {"result 0", "result 1", "result 2", "result 3"},
         false},
        {PickExport::ViewZoneSelect, PickVariant::Zone, {"result 0", "result 1", "host 2", "host 3"}, false},
        {PickExport::ViewFunctionSelect, PickVariant::Function, {"host 0", "host 1", "result 2", "result 3"}, false},
        {PickExport::ViewDataGenFunctionLocationSelect,
         PickVariant::DataGeneration,
         {"result 0", "result 1", "result 2", "result 3"},
         false},
        {PickExport::FunctionSetLocationSelect,
         PickVariant::Location,
         {"result 0", "result 1", "result 2", "result 3"},
         true},
        {PickExport::FunctionSetFunctionSelect,
         PickVariant::Function,
         {"host 0", "host 1", "result 2", "result 3"},
         true},
        {PickExport::FunctionSetLookupSelect,
         PickVariant::LookupTable,
         {"result 0", "result 1", "host 2", "host 3"},
         false},
    };
    // One factory serves every case; each dialog it builds ends with IDOK.
    const auto factory = Factory(Ends(IDOK));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.which));
        // Reset per case, so a text left over from the previous export cannot pass for this one's
        // write.
        ResetBuffers();
        made_.clear();
        // OK becomes a return value of 1 for every export.
        EXPECT_EQ(Call(c.which), 1);
        ASSERT_EQ(made_.size(), 1u);
        EXPECT_EQ(made_[0]->variant, c.variant);
        EXPECT_TRUE(made_[0]->ran);
        EXPECT_EQ(made_[0]->itemActionsCleared, c.itemActionsCleared);
        // Every export writes 4242 back to the host's mode on OK.
        EXPECT_EQ(mode_, 4242);
        EXPECT_EQ(Texts(), c.texts);
    }
}

// Cancel returns 0. Of all the host buffers, only the configuration export's mode is written, and
// it gets 4242 even on cancel.
TEST_F(ExportFrame, CancelWritesNothingButTheConfigurationMode) {
    const auto factory = Factory(Ends(IDCANCEL));
    for (const PickExport which : kDialogExports) {
        SCOPED_TRACE(static_cast<int>(which));
        ResetBuffers(1024);  // a mode no export adjusts
        // The mode and every buffer are checked per export, so one export writing on cancel fails
        // only its own trace.
        EXPECT_EQ(Call(which), 0);
        EXPECT_EQ(mode_, which == PickExport::Configuration ? 4242 : 1024);
        EXPECT_EQ(Texts(), kHostTexts);
        EXPECT_EQ(dataResult_.path, "host path");
        EXPECT_EQ(dataResult_.icon, -3);
        EXPECT_EQ(dataResult_.flags, 0x70);
        EXPECT_TRUE(OptionsAre(0x11));
    }
}

// A run result of -1 must give exactly what Cancel gives: 0, the configuration mode only, and the
// host's texts.
TEST_F(ExportFrame, ADialogThatCannotBeMadeCountsAsCancel) {
    const auto factory = Factory(Ends(-1));
    for (const PickExport which : kDialogExports) {
        ResetBuffers(1024);
        EXPECT_EQ(Call(which), 0);
        EXPECT_EQ(mode_, which == PickExport::Configuration ? 4242 : 1024);
        EXPECT_EQ(Texts(), kHostTexts);
    }
}

// The expected flags follow the two outcome bools: liveUpdate sets bit 0 and loadStoredText bit 1.
// So (true, false) gives 1, (false, true) gives 2 and both give 3, whatever the host had in the
// field.
TEST_F(ExportFrame, DataViewWritesItsResultAndOptionsOnOk) {
    struct Case {
        bool liveUpdate;
        bool loadStoredText;
        int32_t flags;
    };
    for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 2}, Case{true, true, 3}}) {
        // A fresh factory per case, ended with the iteration, so each case's outcome reaches
        // exactly one call.
        const auto factory = Factory([c](TestVariant& dialog) {
            dialog.run = [](TestVariant&) { return INT_PTR{IDOK}; };
            dialog.outcome.path = "C:\\Data\\RZ1\\RZ1001\\M0001001";
            dialog.outcome.icon = 21;
            dialog.outcome.liveUpdate = c.liveUpdate;
            dialog.outcome.loadStoredText = c.loadStoredText;
        });
        ResetBuffers();
        made_.clear();
        EXPECT_EQ(Call(PickExport::ViewDataSelect), 1);
        EXPECT_EQ(dataResult_.path, "C:\\Data\\RZ1\\RZ1001\\M0001001");
        EXPECT_EQ(dataResult_.icon, 21);
        EXPECT_EQ(dataResult_.flags, c.flags);  // rebuilt: the host's other bits are cleared
        // Every byte of the options block must have changed from ResetBuffers' 0x11 to 0xA5.
        EXPECT_TRUE(OptionsAre(0xA5));
        ASSERT_EQ(made_.size(), 1u);
        // The dialog got the host's options buffer itself, compared by address.
        EXPECT_EQ(made_[0]->viewOptions, options_.data());
        EXPECT_EQ(made_[0]->dataSwitches[0], 11);  // show-data-tab
        EXPECT_EQ(made_[0]->dataSwitches[1], 12);  // show-location-tab
        EXPECT_EQ(made_[0]->dataSwitches[2], 13);  // show-function-tab
        EXPECT_EQ(made_[0]->dataSwitches[3], 14);  // full-load-dialog
    }
}

// The host's records laid out by hand, byte by byte, each followed by guard bytes: the result
// record is 12 bytes (the string object's pointer at 0, the icon at 4, the flags at 8), the
// texts 16 (four pointers), the mode 4. The strings are the host's, of its own allocator.
TEST_F(ExportFrame, TheHostsRecordsAreWrittenAtTheirPositionsAndNoFurther) {
    // Every record is followed by 16 bytes of this value. Any write past a record's end changes
    // one of them.
    constexpr uint8_t kGuard = 0xA5;
    constexpr size_t kGuardBytes = 16;
    // Stands for the host's allocator. Owns shows which blocks it made, and Live counts the blocks
    // not yet released.
    testkit::CountingAllocator host;
    // Reads a 4-byte pointer out of the raw record, matching the 4-byte pointer fields of the
    // layout described above.
    const auto pointerAt = [](const uint8_t* bytes, size_t at) {
        char* text = nullptr;
        std::memcpy(&text, bytes + at, 4);
        return text;
    };
    const auto int32At = [](const uint8_t* bytes, size_t at) {
        int32_t value = 0;
        std::memcpy(&value, bytes + at, 4);
        return value;
    };
    const auto putHostText = [&](uint8_t* bytes, size_t at, const char* text) {
        char* pointer = host.Make(text).CopyForCallee().text;  // the record holds the one reference
        std::memcpy(bytes + at, &pointer, 4);
    };
    // Checks the 16 guard bytes starting at from.
    const auto guardKept = [&](const uint8_t* bytes, size_t from) {
        for (size_t i = from; i < from + kGuardBytes; ++i) {
            if (bytes[i] != kGuard) return false;
        }
        return true;
    };
    // Hands the record's pointer to a temporary CString through TakeOver. Its destruction at the
    // end of the statement drops the record's reference.
    const auto letGo = [](uint8_t* bytes, size_t at) {
        char* text = nullptr;
        std::memcpy(&text, bytes + at, 4);
        CString::TakeOver({text});
    };

    // The mode record: 4 bytes of mode, then the guards, with 1024 as the host's value.
    uint8_t mode[4 + kGuardBytes];
    std::memset(mode, kGuard, sizeof mode);
    const int32_t modeIn = 1024;
    std::memcpy(mode, &modeIn, 4);

    // The data view: its result record.
    {
        const auto factory = Factory([](TestVariant& dialog) {
            dialog.run = [](TestVariant&) { return INT_PTR{IDOK}; };
            dialog.outcome.path = "C:\\Data\\RZ1\\RZ1001\\M0001001";
            dialog.outcome.icon = 21;
            dialog.outcome.liveUpdate = true;
            dialog.outcome.loadStoredText = true;
        });
        // The 12-byte result record: the host's "host path" pointer, icon -3 and flags 0x70, each
        // at its documented offset.
        uint8_t result[12 + kGuardBytes];
        std::memset(result, kGuard, sizeof result);
        putHostText(result, 0, "host path");
        const int32_t icon = -3, flags = 0x70;
        std::memcpy(result + 4, &icon, 4);
        std::memcpy(result + 8, &flags, 4);
        // The export receives the raw bytes as the host's record types. Nothing but the fields
        // named in the layout may change.
        EXPECT_EQ(DorvaneDLLViewDataSelect(parent_.get(), &context_, nullptr, &host_, images_.get(), offices_.get(),
                                           reinterpret_cast<int32_t*>(mode), reinterpret_cast<DataPickResult*>(result),
                                           &options_, 1, 1, 1, 1),
                  1);
        EXPECT_STREQ(pointerAt(result, 0), "C:\\Data\\RZ1\\RZ1001\\M0001001");
        // The new path lives in a block of the host's allocator, the one the replaced string
        // named, so the host can free it.
        EXPECT_TRUE(host.Owns(pointerAt(result, 0)));
        EXPECT_EQ(int32At(result, 4), 21);
        // Both bools were true, so the flags are 3, and the host's 0x70 is gone.
        EXPECT_EQ(int32At(result, 8), 3);
        EXPECT_TRUE(guardKept(result, 12));
        EXPECT_EQ(int32At(mode, 0), 4242);
        EXPECT_TRUE(guardKept(mode, 4));
        // Drops the record's reference to the new path. The replaced "host path" block must
        // already be gone for the final Live count to reach zero.
        letGo(result, 0);
    }
    // The zone pick: texts 0 and 1; texts 2 and 3 keep the host's blocks.
    {
        const auto factory = Factory(Ends(IDOK));
        uint8_t texts[16 + kGuardBytes];
        std::memset(texts, kGuard, sizeof texts);
        for (int i = 0; i < 4; ++i) putHostText(texts, 4 * i, ("host " + std::to_string(i)).c_str());
        // The pointers of texts 2 and 3 are kept, so the check below proves the very same blocks
        // remain, not just equal text.
        char* const kept2 = pointerAt(texts, 8);
        char* const kept3 = pointerAt(texts, 12);
        EXPECT_EQ(DorvaneDLLViewZoneSelect(parent_.get(), &context_, nullptr, "Pick one", &host_, images_.get(),
                                           offices_.get(), nullptr, reinterpret_cast<int32_t*>(mode),
                                           reinterpret_cast<CString*>(texts)),
                  1);
        EXPECT_STREQ(pointerAt(texts, 0), "result 0");
        EXPECT_STREQ(pointerAt(texts, 4), "result 1");
        EXPECT_EQ(pointerAt(texts, 8), kept2);
        EXPECT_EQ(pointerAt(texts, 12), kept3);
        EXPECT_STREQ(kept2, "host 2");
        EXPECT_STREQ(kept3, "host 3");
        // Texts 0 and 1 are new blocks of the host's allocator; texts 2 and 3 are still the host's
        // originals.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(host.Owns(pointerAt(texts, 4 * i))) << i;
        EXPECT_TRUE(guardKept(texts, 16));
        EXPECT_TRUE(guardKept(mode, 4));
        for (int i = 0; i < 4; ++i) letGo(texts, 4 * i);
    }
    // Only the records' final pointers were let go. Zero live blocks therefore means the export
    // released every block it replaced: "host path", "host 0" and "host 1".
    EXPECT_EQ(host.Live(), 0u);
    // The counting allocator recorded no faults during the whole sequence.
    EXPECT_TRUE(host.Faults().empty());
}

TEST_F(ExportFrame, ModeAdjustmentTable) {
    using namespace view_mode;
    // Every change an export makes; any combination not listed leaves the mode as it is.
    // zones and groups: 1 on, 0 off, -1 either.
    struct Change {
        PickExport which;
        int zones;
        int groups;
        int32_t from;
        int32_t to;
    };
    // No two rows share an export and a starting mode under overlapping conditions, so at most one
    // row applies to any case. For example, ViewDataSelect with zones off turns
    // kZonesThenLocations into kLocations. Under that export, kFunctions is never changed.
    const Change changes[] = {
        {PickExport::Configuration, 1, -1, kLocations, kZonesThenLocations},
        {PickExport::Configuration, 1, -1, kLocationsDataSets, kZonesLocationsDataSets},
        {PickExport::Configuration, 0, -1, kZonesThenLocations, kLocations},
        {PickExport::Configuration, 0, -1, kZonesLocationsDataSets, kLocationsDataSets},
        {PickExport::Configuration, -1, 0, kGroupsThenFunctions, kFunctions},
        {PickExport::Configuration, -1, 0, kFunctionGroups, kFunctions},
        {PickExport::Configuration, -1, 1, kFunctions, kGroupsThenFunctions},
        {PickExport::ViewDataSelect, 1, -1, kLocations, kZonesThenLocations},
        {PickExport::ViewDataSelect, 1, -1, kLocationsDataSets, kZonesLocationsDataSets},
        {PickExport::ViewDataSelect, 0, -1, kZonesThenLocations, kLocations},
        {PickExport::ViewDataSelect, 0, -1, kZonesLocationsDataSets, kLocationsDataSets},
        {PickExport::ViewDataGenFunctionLocationSelect, 1, -1, kLocations, kZonesThenLocations},
        {PickExport::ViewDataGenFunctionLocationSelect, 0, -1, kZonesThenLocations, kLocations},
        {PickExport::ViewDataGenFunctionLocationSelect, -1, 0, kGroupsThenFunctions, kFunctions},
        {PickExport::ViewDataGenFunctionLocationSelect, -1, 1, kFunctions, kGroupsThenFunctions},
    };
    // Every named mode plus 0 and 77. No row starts from 0 or 77, so those must pass through
    // unchanged for every export.
    const int32_t modes[] = {kLookupTables,
                             kFunctions,
                             kGroupsThenFunctions,
                             kZones,
                             kZonesThenLocations,
                             kLocations,
                             kZonesLocationsDataSets,
                             kLocationsDataSets,
                             kFunctionGroups,
                             0,
                             77};
    // Every dialog cancels, so the host's mode afterwards holds only the adjustment made before
    // the dialog, except for the configuration export.
    const auto factory = Factory(Ends(IDCANCEL));
    for (const PickExport which : kDialogExports) {
        for (const int zones : {0, 1}) {
            for (const int groups : {0, 1}) {
                // The zones setting is stored inverted: zones in use writes 0 to kZonesNotInUse.
                SetByte(HostSettings::kZonesNotInUse, zones ? 0 : 1);
                SetByte(HostSettings::kFunctionGroupsInUse, static_cast<uint8_t>(groups));
                for (const int32_t mode : modes) {
                    int32_t expected = mode;
                    // Scans the table for the row matching this export, starting mode and
                    // settings. No match keeps the mode as it was.
                    for (const Change& change : changes) {
                        if (change.which == which && change.from == mode &&
                            (change.zones < 0 || change.zones == zones) &&
                            (change.groups < 0 || change.groups == groups)) {
                            expected = change.to;
                        }
                    }
                    SCOPED_TRACE(testing::Message() << "export " << static_cast<int>(which) << " zones " << zones
                                                    << " groups " << groups << " mode " << mode);
                    ResetBuffers(mode);
                    made_.clear();
                    // The return value is not checked here; only the mode is.
                    Call(which);
                    ASSERT_EQ(made_.size(), 1u);
                    // The adjusted mode reaches the dialog and is already the host's before it is built.
                    EXPECT_EQ(made_[0]->mode, expected);
                    EXPECT_EQ(made_[0]->hostModeAtConstruction, expected);
                    // The configuration export writes 4242 even on cancel, so only what its dialog
                    // saw is checked.
                    if (which != PickExport::Configuration) {
                        EXPECT_EQ(mode_, expected);
                    }
                }
            }
        }
    }
}

TEST_F(ExportFrame, CaptionFolderAndTheHostsObjectsReachTheDialog) {
    const auto factory = Factory(Ends(IDCANCEL));
    CImageList hostImages;
    // A small list of the host's own. The check after the call shows the export used it and did
    // not destroy it.
    ASSERT_TRUE(hostImages.Create(16, 16, ILC_COLOR8 | ILC_MASK, 3, 0));
    testkit::TempFolder officeFolder;
    COfficeTable hostOffices(officeFolder.path().c_str());
    ResetBuffers();
    // The caption, the folder and both host objects are passed explicitly, overriding the
    // fixture's defaults.
    Call(PickExport::ViewZoneSelect, "Choose a zone", "D:\\Other", &hostImages, &hostOffices);
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_EQ(made_[0]->caption, "Choose a zone");
    EXPECT_EQ(made_[0]->folder, "D:\\Other");
    EXPECT_EQ(made_[0]->imageList, &hostImages);
    EXPECT_EQ(made_[0]->officeTable, &hostOffices);
    EXPECT_NE(hostImages.GetSafeHandle(), nullptr);  // the host's objects stay the host's

    // Without them the export builds the standard image list and reads the office table of the
    // settings' data folder (not of the folder argument), and frees both before it returns.
    passHostObjects_ = false;
    made_.clear();
    Call(PickExport::ViewZoneSelect, "Choose a zone", "D:\\Other");
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_NE(made_[0]->imageList, nullptr);
    // The list the export built holds the standard image count.
    EXPECT_EQ(made_[0]->imageCount, kStandardImageCount);
    // The table comes from the fixture's data folder even though "D:\\Other" was passed as the
    // folder.
    EXPECT_EQ(made_[0]->officePath, Dir() + "\\officena.mes");
}

TEST_F(ExportFrame, TheDialogIsDestroyedAfterTheCallHasEnded) {
    const auto factory = Factory(Ends(IDOK));
    ResetBuffers();
    Call(PickExport::ViewLocationSelect);
    ASSERT_EQ(made_.size(), 1u);
    // Both values are taken by the dialog's destruction hook. So the dialog's own teardown cannot
    // rely on the call's nesting or word table.
    EXPECT_EQ(made_[0]->nestingAtDestruction, 0);
    EXPECT_FALSE(made_[0]->wordTableAtDestruction);
}

TEST_F(ExportFrame, AVariantThatGivesNoDialogShowsNothingAndWritesNothing) {
    // Every variant of the library is built; a factory that makes none stands for one that
    // cannot be made: the export ends as a dialog that could not be shown.
    ScopedPickDialogFactory none([](PickVariant, const PickDialogArgs&) { return std::unique_ptr<PickCallDialog>(); });
    // Records every dialog and message box shown during the test. Both lists must stay empty.
    ScriptedUser user;
    for (const PickExport which :
         {PickExport::Configuration, PickExport::ViewDataSelect, PickExport::ViewDataGenFunctionLocationSelect}) {
        SCOPED_TRACE(static_cast<int>(which));
        ResetBuffers(1024);
        EXPECT_EQ(Call(which), 0);
        EXPECT_EQ(mode_, 1024);
        EXPECT_EQ(Texts(), kHostTexts);
        EXPECT_EQ(dataResult_.path, "host path");
        // After the failed call the nesting count and the word table are back to none, so the
        // frame undid its start.
        EXPECT_EQ(ExportNestingCount(), 0);
        EXPECT_EQ(CurrentWordTable(), nullptr);
    }
    EXPECT_TRUE(user.Dialogs().empty());
    EXPECT_TRUE(user.MessageBoxes().empty());
}

TEST_F(ExportFrame, AHostWithoutADatabaseObjectGetsZero) {
    const auto factory = Factory(Ends(IDOK));
    ResetBuffers();
    // The database argument is null: the export returns 0 without asking the factory for anything
    // and without touching the texts.
    EXPECT_EQ(DorvaneDLLViewLocationSelect(parent_.get(), &context_, nullptr, "x", nullptr, nullptr, nullptr, nullptr,
                                           &mode_, texts_),
              0);
    EXPECT_TRUE(made_.empty());
    EXPECT_EQ(Texts(), kHostTexts);
}

// A database object without a settings block, and string objects the export would write that
// cannot take every text (a host's zero-filled records; headers written by hand that name no
// allocator, or one without a function the write may call, or claim negative room in a block of
// their own): the call ends with 0 before it shows, writes or installs anything, and the host's
// bytes stay as they were.
TEST_F(ExportFrame, HostObjectsTheLibraryCannotUseAreRefusedBeforeAnythingIsShown) {
    const auto factory = Factory(Ends(IDOK));
    ScriptedUser user;
    // Snapshot of the current context copy. Every call below passes other, so a call that took its
    // context over would change the first word checked at the end.
    const HostContext before = *GetHostContext();
    const HostContext other{{9, 9, 9, 9, 9}};
    HostDatabase zeros;  // all 64 bytes zero: no settings block
    HostDatabase noSettings;
    // Every byte but the settings pointer is 0x5C. The snapshot after it proves no export wrote
    // into this object.
    std::memset(noSettings.Image(), 0x5C, HostDatabase::kSize);
    noSettings.SetSettings(nullptr);
    const std::vector<uint8_t> noSettingsBytes(noSettings.Image(), noSettings.Image() + HostDatabase::kSize);

    // The host's string headers, each followed by its characters; none of them may be called.
    testkit::CountingAllocator full, noGrow, noRelease;
    // noGrow lacks the grow function and noRelease lacks release. full has both.
    noGrow.Get()->grow = nullptr;
    noRelease.Get()->release = nullptr;
    // Room for a 16-byte header (three int fields, then a 4-byte allocator pointer) and 8 bytes of
    // characters.
    struct HandMade {
        alignas(8) uint8_t bytes[16 + 8];
    };
    // The first field is the text's length, and that many characters of "host" are copied. The
    // second is the block's room. The third is the holder count, -1 in the empty texts and 1 in an
    // own block. The returned pointer is past the header, where a string object points.
    const auto handMade = [](HandMade& made, std::array<int32_t, 3> fields, DorvaneAllocator* allocator) {
        std::memcpy(made.bytes, fields.data(), 12);
        std::memcpy(made.bytes + 12, &allocator, 4);
        std::memset(made.bytes + 16, 0, 8);
        std::memcpy(made.bytes + 16, "host", static_cast<size_t>(fields[0]));
        return reinterpret_cast<char*>(made.bytes + 16);
    };
    HandMade emptyNoAllocator, emptyNoGrow, ownNoRelease, ownNegativeRoom;
    char* const emptyNoAllocatorText = handMade(emptyNoAllocator, {0, 0, -1}, nullptr);
    char* const emptyNoGrowText = handMade(emptyNoGrow, {0, 0, -1}, noGrow.Get());
    char* const ownNoReleaseText = handMade(ownNoRelease, {4, 7, 1}, noRelease.Get());
    char* const ownNegativeRoomText = handMade(ownNegativeRoom, {4, -1, 1}, full.Get());
    const std::vector<const HandMade*> headers = {&emptyNoAllocator, &emptyNoGrow, &ownNoRelease, &ownNegativeRoom};
    std::vector<std::vector<uint8_t>> headerBytes;
    // Byte copies of every header, so untouched can prove none was written, refcount included.
    for (const HandMade* made : headers) headerBytes.emplace_back(made->bytes, made->bytes + sizeof made->bytes);

    // The host's records of such string objects (four texts; the result record), with guard
    // bytes behind them.
    uint8_t hostTexts[16 + 8];
    uint8_t hostResult[12 + 8];
    uint8_t expectedTexts[sizeof hostTexts];
    uint8_t expectedResult[sizeof hostResult];
    // Sets the host's records for one case: all four text pointers, and the result record's
    // pointer, equal text. The result's icon and flags are zero and every trailing guard byte is
    // 0xA5. The expected copies are kept for untouched.
    const auto fill = [&](char* text) {
        std::memset(expectedTexts, 0xA5, sizeof expectedTexts);
        std::memset(expectedResult, 0xA5, sizeof expectedResult);
        for (int i = 0; i < 4; ++i) std::memcpy(expectedTexts + 4 * i, &text, 4);
        std::memset(expectedResult, 0, 12);
        std::memcpy(expectedResult, &text, 4);
        std::memcpy(hostTexts, expectedTexts, sizeof hostTexts);
        std::memcpy(hostResult, expectedResult, sizeof hostResult);
    };
    // True only if the host's text and result records and all four hand-made headers still match
    // their saved bytes.
    const auto untouched = [&] {
        if (std::memcmp(hostTexts, expectedTexts, sizeof hostTexts) != 0) return false;
        if (std::memcmp(hostResult, expectedResult, sizeof hostResult) != 0) return false;
        for (size_t i = 0; i < headers.size(); ++i) {
            if (std::memcmp(headers[i]->bytes, headerBytes[i].data(), headerBytes[i].size()) != 0) return false;
        }
        return true;
    };
    auto* const texts = reinterpret_cast<CString*>(hostTexts);
    auto* const result = reinterpret_cast<DataPickResult*>(hostResult);

    struct Case {
        const char* name;
        HostDatabase* database;
        bool hostStrings;  // the string objects are the host's records above, of this text
        char* text;
    };
    // The first two cases break the database object and use the fixture's own buffers. The rest
    // use the fixture's database with host records pointing at one bad string object each. A null
    // text means zero-filled records.
    const Case cases[] = {
        {"a database object of zeros", &zeros, false, nullptr},
        {"no settings block", &noSettings, false, nullptr},
        {"zero-filled string objects", &host_, true, nullptr},
        {"an empty text naming no allocator", &host_, true, emptyNoAllocatorText},
        {"an empty text of an allocator without grow", &host_, true, emptyNoGrowText},
        {"an own block of an allocator without release", &host_, true, ownNoReleaseText},
        {"an own block of negative room", &host_, true, ownNegativeRoomText},
    };
    for (const Case& c : cases) {
        for (const PickExport which : kDialogExports) {
            SCOPED_TRACE(std::string(c.name) + ", export " + std::to_string(static_cast<int>(which)));
            // The configuration export writes no string object: it has nothing to refuse there.
            if (c.hostStrings && which == PickExport::Configuration) continue;
            // A mode the export's adjustment would change (zones in use, function groups off).
            const int32_t modeIn = which == PickExport::ViewDataGenFunctionLocationSelect ? 768 : 2048;
            ResetBuffers(modeIn);
            fill(c.text);
            std::memset(options_.data(), 0x11, ViewOptions::kSize);
            int got = -1;
            switch (which) {
            case PickExport::Configuration:
                got = DorvaneDLLConfiguration(parent_.get(), &other, nullptr, nullptr, c.database, images_.get(),
                                              offices_.get(), nullptr, &mode_);
                break;
            case PickExport::ViewDataSelect:
                got =
                    DorvaneDLLViewDataSelect(parent_.get(), &other, nullptr, c.database, images_.get(), offices_.get(),
                                             &mode_, c.hostStrings ? result : &dataResult_, &options_, 1, 1, 1, 1);
                break;
            default: {
                using Pick = decltype(&DorvaneDLLViewZoneSelect);
                const std::map<PickExport, Pick> picks = {
                    {PickExport::ViewLocationSelect, &DorvaneDLLViewLocationSelect},
                    {PickExport::ViewZoneSelect, &DorvaneDLLViewZoneSelect},
                    {PickExport::ViewFunctionSelect, &DorvaneDLLViewFunctionSelect},
                    {PickExport::ViewDataGenFunctionLocationSelect, &DorvaneDLLViewDataGenFunctionLocationSelect},
                    {PickExport::FunctionSetLocationSelect, &DorvaneDLLFunctionSetLocationSelect},
                    {PickExport::FunctionSetFunctionSelect, &DorvaneDLLFunctionSetFunctionSelect},
                    {PickExport::FunctionSetLookupSelect, &DorvaneDLLFunctionSetLookupSelect},
                };
                // Every export reaching this branch is in the map, so at never throws here.
                got = picks.at(which)(parent_.get(), &other, nullptr, "x", c.database, images_.get(), offices_.get(),
                                      nullptr, &mode_, c.hostStrings ? texts : texts_);
            }
            }
            // Every case is refused with 0 before any dialog is made.
            EXPECT_EQ(got, 0);
            EXPECT_TRUE(made_.empty());
            // The starting mode was chosen so the adjustment would change it. Finding it unchanged
            // shows the refusal comes before the adjustment.
            EXPECT_EQ(mode_, modeIn);
            EXPECT_EQ(Texts(), kHostTexts);
            EXPECT_EQ(dataResult_.path, "host path");
            EXPECT_TRUE(OptionsAre(0x11));
            EXPECT_TRUE(untouched());
            EXPECT_EQ(ExportNestingCount(), 0);
            EXPECT_EQ(GetHostContext()->words[0], before.words[0]);  // the call took nothing over
        }
    }
    // Neither broken database object was written by any of the calls.
    EXPECT_EQ(std::vector<uint8_t>(noSettings.Image(), noSettings.Image() + HostDatabase::kSize), noSettingsBytes);
    for (int i = 0; i < static_cast<int>(HostDatabase::kSize); ++i) ASSERT_EQ(zeros.Image()[i], 0) << i;
    for (const testkit::CountingAllocator* allocator : {&full, &noGrow, &noRelease}) {
        // No allocator function of the three was called: a refused write neither grows nor
        // releases.
        EXPECT_EQ(allocator->Grows() + allocator->Releases(), 0);
    }
    EXPECT_TRUE(user.Dialogs().empty());
    EXPECT_TRUE(user.MessageBoxes().empty());
}

// Headers that can take any text are written, however odd: a shared empty text or a block other
// objects share too is neither freed nor written in place, so its allocator needs no release, and
// the room such a block claims is not read.
TEST_F(ExportFrame, StringObjectsThatCanTakeAnyTextAreWrittenWithTheirOwnAllocator) {
    testkit::CountingAllocator full, noRelease;
    noRelease.Get()->release = nullptr;
    // An empty text whose header names noRelease, with the holder count -1 of the shared empty
    // text.
    alignas(8) uint8_t emptyText[16 + 4] = {};
    const int32_t emptyFields[3] = {0, 0, -1};
    std::memcpy(emptyText, emptyFields, sizeof emptyFields);
    DorvaneAllocator* const noReleaseAllocator = noRelease.Get();
    std::memcpy(emptyText + 12, &noReleaseAllocator, 4);
    // A block of the allocator's own, written by hand, held by the four texts, the result record
    // and one more object of the host's.
    const auto sharedBlock = [](testkit::CountingAllocator& allocator, int32_t capacity) {
        DorvaneAllocator* const a = allocator.Get();
        auto* block = static_cast<uint8_t*>(a->grow(a, nullptr, 16 + 8));
        const int32_t fields[3] = {4, capacity, 6};
        std::memcpy(block, fields, sizeof fields);
        std::memcpy(block + 12, &a, 4);
        std::memcpy(block + 16, "host\0\0\0", 8);
        return reinterpret_cast<char*>(block + 16);
    };
    struct Case {
        const char* name;
        testkit::CountingAllocator* allocator;
        char* text;
    };
    // The first two use noRelease, whose blocks cannot be freed. The third has a room of -1, which
    // must not be read.
    const Case cases[] = {
        {"an empty text of an allocator without release", &noRelease, reinterpret_cast<char*>(emptyText + 16)},
        {"a shared block of an allocator without release", &noRelease, sharedBlock(noRelease, 7)},
        {"a shared block of negative room", &full, sharedBlock(full, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto factory = Factory(Ends(IDOK));
            // All four texts point at the same object. Since a shared block is neither written in
            // place nor freed, each text must get its own new block.
            char* texts[4] = {c.text, c.text, c.text, c.text};
            int32_t mode = 0;
            EXPECT_EQ(DorvaneDLLViewLocationSelect(parent_.get(), &context_, nullptr, "x", &host_, images_.get(),
                                                   offices_.get(), nullptr, &mode, reinterpret_cast<CString*>(texts)),
                      1);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(std::string(texts[i]), "result " + std::to_string(i));
                // Each new block comes from the allocator named in the old header.
                EXPECT_TRUE(c.allocator->Owns(texts[i])) << i;
            }
            // Only full can release, so only its new blocks are let go. noRelease's blocks stay,
            // as checked at the end.
            if (c.allocator == &full) {
                for (char* text : texts) CString::TakeOver({text});
            }
        }
        {
            const auto factory = Factory([](TestVariant& dialog) {
                dialog.run = [](TestVariant&) { return INT_PTR{IDOK}; };
                dialog.outcome.path = "C:\\Data\\RZ1\\RZ1001\\M0001001";
            });
            // A result record with only the path pointer set; icon and flags start at zero.
            uint8_t bytes[12] = {};
            std::memcpy(bytes, &c.text, 4);
            int32_t mode = 0;
            EXPECT_EQ(DorvaneDLLViewDataSelect(parent_.get(), &context_, nullptr, &host_, images_.get(), offices_.get(),
                                               &mode, reinterpret_cast<DataPickResult*>(bytes), &options_, 1, 1, 1, 1),
                      1);
            char* path = nullptr;
            std::memcpy(&path, bytes, 4);
            EXPECT_STREQ(path, "C:\\Data\\RZ1\\RZ1001\\M0001001");
            // As with the texts, the new path is a block of the old header's allocator.
            EXPECT_TRUE(c.allocator->Owns(path));
            if (c.allocator == &full) CString::TakeOver({path});
        }
    }
    // The shared block's last holder lets go; an allocator without release keeps its blocks.
    CString::TakeOver({cases[2].text});
    EXPECT_EQ(full.Releases(), full.Grows());
    EXPECT_EQ(full.Live(), 0u);
    EXPECT_TRUE(full.Faults().empty());
    // noRelease was never asked to release, not even for the empty text or the shared block.
    EXPECT_EQ(noRelease.Releases(), 0);
    EXPECT_TRUE(noRelease.Faults().empty());
}

// Only the string objects an export writes must be able to take a text: the zone pick writes
// texts 0 and 1, and takes texts 2 and 3 as the host left them, zeros or a header naming no
// allocator included.
TEST_F(ExportFrame, StringObjectsAnExportDoesNotWriteAreNotLookedAt) {
    const auto factory = Factory(Ends(IDOK));
    alignas(8) uint8_t noAllocator[16 + 4] = {};
    const int32_t emptyFields[3] = {0, 0, -1};
    std::memcpy(noAllocator, emptyFields, sizeof emptyFields);
    CString zero0 = "host 0", zero1 = "host 1";
    // Two kinds of string object in texts 2 and 3: a null pointer and an empty header naming no
    // allocator. Neither can take a text.
    for (char* const unwritten : {static_cast<char*>(nullptr), reinterpret_cast<char*>(noAllocator + 16)}) {
        SCOPED_TRACE(unwritten ? "no allocator" : "zeros");
        uint8_t bytes[16] = {};
        // Texts 0 and 1 are good host strings, each holding an extra reference from CopyForCallee.
        char* held[4] = {zero0.CopyForCallee().text, zero1.CopyForCallee().text, unwritten, unwritten};
        std::memcpy(bytes, held, sizeof held);
        int32_t mode = 0;
        // The zone pick writes only texts 0 and 1, so it succeeds and leaves texts 2 and 3 exactly
        // as passed.
        EXPECT_EQ(DorvaneDLLViewZoneSelect(parent_.get(), &context_, nullptr, "x", &host_, images_.get(),
                                           offices_.get(), nullptr, &mode, reinterpret_cast<CString*>(bytes)),
                  1);
        char* written[4] = {};
        std::memcpy(written, bytes, sizeof written);
        EXPECT_STREQ(written[0], "result 0");
        EXPECT_STREQ(written[1], "result 1");
        EXPECT_EQ(written[2], unwritten);
        EXPECT_EQ(written[3], unwritten);
        // Drops the references the export left in the record for the two new texts.
        CString::TakeOver({written[0]});
        CString::TakeOver({written[1]});
        // A pick that writes text 2 refuses the same objects.
        made_.clear();
        std::memcpy(bytes, held, sizeof held);
        // The location pick writes all four texts. Text 2 cannot take one, so the call returns 0
        // before making a dialog.
        EXPECT_EQ(DorvaneDLLViewLocationSelect(parent_.get(), &context_, nullptr, "x", &host_, images_.get(),
                                               offices_.get(), nullptr, &mode, reinterpret_cast<CString*>(bytes)),
                  0);
        EXPECT_TRUE(made_.empty());
        // The refused call left the host's record byte for byte as it was.
        EXPECT_EQ(std::memcmp(bytes, held, sizeof held), 0);
    }
}

TEST_F(ExportFrame, NullModeAndTextBuffersAreLeftAlone) {
    const auto factory = Factory(Ends(IDOK));
    // Null mode and text buffers: OK still returns 1, and nothing is written through either
    // pointer.
    EXPECT_EQ(DorvaneDLLViewLocationSelect(parent_.get(), &context_, nullptr, "x", &host_, images_.get(),
                                           offices_.get(), nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(DorvaneDLLConfiguration(parent_.get(), &context_, nullptr, nullptr, &host_, images_.get(), offices_.get(),
                                      nullptr, nullptr),
              1);
}

TEST_F(ExportFrame, AnEndWithoutABeginDoesNotFreeTheNextCallsWordsEarly) {
    // A stray end with no call open must leave the count at zero, not below it.
    EndExportCall();
    EXPECT_EQ(ExportNestingCount(), 0);
    // The word file the outer call loads. Its first word is the one read back after the nested
    // call returns.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("gnrlword.eng"), wordfiles::WordFile({"Okay from file"})));
    std::string wordAfterNested;
    const auto factory = Factory([&](TestVariant& dialog) {
        // made_ already counts the dialog being prepared, so a size of 1 means the outer call's
        // dialog.
        if (made_.size() == 1) {
            dialog.run = [&](TestVariant&) {
                int32_t mode = 0;
                // A nested call with a null context while the outer dialog runs. Its end must not
                // free the outer call's words.
                DorvaneDLLViewZoneSelect(parent_.get(), nullptr, nullptr, "nested", &host_, images_.get(),
                                         offices_.get(), nullptr, &mode, texts_);
                wordAfterNested = GetWord(0);
                return INT_PTR{IDCANCEL};
            };
        } else {
            dialog.run = [](TestVariant&) { return INT_PTR{IDCANCEL}; };
        }
    });
    Call(PickExport::ViewLocationSelect);
    EXPECT_EQ(wordAfterNested, "Okay from file");
    // After the outer call the count is zero again, so the stray end did not leave it off by one.
    EXPECT_EQ(ExportNestingCount(), 0);
}

TEST_F(ExportFrame, HostContextIsCopiedAndANullOneKeepsTheLastCopy) {
    const auto factory = Factory(Ends(IDCANCEL));
    ResetBuffers();
    Call(PickExport::ViewZoneSelect);
    HostContext* copy = GetHostContext();
    // The library keeps its own copy rather than the host's pointer.
    EXPECT_NE(copy, &context_);
    EXPECT_EQ(std::memcmp(copy, &context_, sizeof context_), 0);
    // Changing the host's context afterwards must not reach the library's copy.
    context_ = HostContext{{9, 9, 9, 9, 9}};
    const HostContext kept = *copy;
    int32_t mode = 0;
    // A null context keeps the previous copy at the same address and with the same bytes.
    DorvaneDLLViewZoneSelect(parent_.get(), nullptr, nullptr, "x", &host_, nullptr, nullptr, nullptr, &mode, texts_);
    EXPECT_EQ(GetHostContext(), copy);
    EXPECT_EQ(std::memcmp(GetHostContext(), &kept, sizeof kept), 0);
}

TEST_F(ExportFrame, RightsAreCopiedForTheCallAndANullTableAllowsEverything) {
    std::vector<uint8_t> rights(UserRights::kTableSize, 1);
    // The expectations below show this is the entry IsAllowed(3, 7) reads, while IsAllowed(3, 8)
    // reads the next one.
    rights[3 * 1000 + 7] = 0;
    int deniedDuringCall = -1;
    int allowedDuringCall = -1;
    const auto factory = Factory([&](TestVariant& dialog) {
        dialog.run = [&](TestVariant&) {
            // Read while the call is open, through the call's copy of the table.
            deniedDuringCall = CallUserRights()->IsAllowed(3, 7);
            allowedDuringCall = CallUserRights()->IsAllowed(3, 8);
            return INT_PTR{IDCANCEL};
        };
    });
    ResetBuffers();
    Call(PickExport::ViewZoneSelect, "x", nullptr, nullptr, nullptr, rights.data());
    EXPECT_EQ(deniedDuringCall, 0);
    EXPECT_EQ(allowedDuringCall, 1);
    EXPECT_EQ(CallUserRights(), nullptr);  // freed with the call

    // A null table allows every item, so (3, 7) now reads as allowed.
    Call(PickExport::ViewZoneSelect, "x", nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(deniedDuringCall, 1);
    EXPECT_EQ(allowedDuringCall, 1);
}

// Nested calls: an export called while an outer export's dialog is open (as a sibling library
// does) shares the outer call's words and rights, and leaves the outer call on its own
// database object and parent window.
TEST_F(ExportFrame, NestedCallsShareTheWordsAndGiveTheOuterCallItsObjectsBack) {
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("gnrlword.eng"), wordfiles::WordFile({"Okay from file", "Cancel"})));
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("stupword.eng"), wordfiles::WordFile({"Word 788"})));
    // Only item (0, 0) is denied. The inner call, passing null rights, still sees it denied.
    std::vector<uint8_t> outerRights(UserRights::kTableSize, 1);
    outerRights[0] = 0;

    HostSettings nestedSettings;
    HostDatabase nestedHost;
    // A second database object with its own settings, for the inner call to use.
    nestedHost.SetSettings(&nestedSettings);
    CWnd nestedParent;
    ASSERT_TRUE(nestedParent.CreateEx(0, nullptr, "sibling", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));

    struct Seen {
        CWordTable* words = nullptr;
        std::string word0;
        HostDatabase* database = nullptr;
        CWnd* parent = nullptr;
        int nesting = 0;
        int rightsItem0 = -1;
    };
    Seen outerBefore, inner, outerAfter;
    int nestedResult = -1;
    const auto factory = Factory([&](TestVariant& dialog) {
        // The first dialog made is the outer one. Its run opens the nested call; the inner dialog
        // only records and cancels.
        if (made_.size() == 1) {
            dialog.run = [&](TestVariant&) {
                outerBefore = {CurrentWordTable(), GetWord(0),           CurrentDatabase(),
                               CallParentWindow(), ExportNestingCount(), CallUserRights()->IsAllowed(0, 0)};
                // The word files change while the call is open: a nested call must not reload them.
                testkit::WriteFileBytes(PathOf("gnrlword.eng"), wordfiles::WordFile({"Reloaded", "Cancel"}));
                int32_t mode = 0;
                CString texts[4];
                // The inner call passes its own parent and database with null context, rights,
                // images and office table.
                nestedResult = DorvaneDLLViewZoneSelect(&nestedParent, nullptr, nullptr, "nested", &nestedHost, nullptr,
                                                        nullptr, nullptr, &mode, texts);
                outerAfter = {CurrentWordTable(), GetWord(0),           CurrentDatabase(),
                              CallParentWindow(), ExportNestingCount(), CallUserRights()->IsAllowed(0, 0)};
                return INT_PTR{IDCANCEL};
            };
        } else {
            dialog.run = [&](TestVariant&) {
                inner = {CurrentWordTable(), GetWord(0),           CurrentDatabase(),
                         CallParentWindow(), ExportNestingCount(), CallUserRights()->IsAllowed(0, 0)};
                return INT_PTR{IDCANCEL};
            };
        }
    });
    ResetBuffers();
    Call(PickExport::ViewLocationSelect, "outer", nullptr, nullptr, nullptr, outerRights.data());

    // The inner dialog cancelled, so the nested export returned 0.
    EXPECT_EQ(nestedResult, 0);
    EXPECT_NE(outerBefore.words, nullptr);
    EXPECT_EQ(outerBefore.word0, "Okay from file");
    EXPECT_EQ(outerBefore.database, &host_);
    EXPECT_EQ(outerBefore.parent, parent_.get());
    EXPECT_EQ(outerBefore.nesting, 1);
    EXPECT_EQ(outerBefore.rightsItem0, 0);

    EXPECT_EQ(inner.words, outerBefore.words);  // loaded once
    EXPECT_EQ(inner.word0, "Okay from file");
    EXPECT_EQ(inner.database, &nestedHost);
    EXPECT_EQ(inner.parent, &nestedParent);
    EXPECT_EQ(inner.nesting, 2);
    EXPECT_EQ(inner.rightsItem0, 0);  // the nested call's null rights are ignored

    EXPECT_EQ(outerAfter.words, outerBefore.words);  // not freed by the nested call
    EXPECT_EQ(outerAfter.word0, "Okay from file");
    EXPECT_EQ(outerAfter.database, &host_);  // given back
    EXPECT_EQ(outerAfter.parent, parent_.get());
    EXPECT_EQ(outerAfter.nesting, 1);

    // After the outermost call everything of the call is gone.
    EXPECT_EQ(ExportNestingCount(), 0);
    EXPECT_EQ(CurrentWordTable(), nullptr);
    EXPECT_EQ(CallUserRights(), nullptr);
    EXPECT_EQ(CallParentWindow(), nullptr);
    // With no call open, a word lookup gives kMissingWord.
    EXPECT_EQ(std::string(GetWord(0)), kMissingWord);
    // The next outermost call reads the word files again.
    std::string word0;
    // A second factory replaces the first for the next call only.
    const auto again = Factory([&](TestVariant& dialog) {
        dialog.run = [&](TestVariant&) {
            word0 = GetWord(0);
            return INT_PTR{IDCANCEL};
        };
    });
    Call(PickExport::ViewZoneSelect);
    // The next outermost call reads the rewritten file, since the previous call's table was freed
    // at its end.
    EXPECT_EQ(word0, "Reloaded");
}

TEST_F(ExportFrame, FarsiDatesComeOnWhenTheSettingsAskAndTheTableIsReleasedAtTheEnd) {
    // A one-line table; the test rewrites it later to see whether the file is read again.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("farsi.csv"), "01/02/2024,1402/11/12\n"));
    const auto factory = Factory([&](TestVariant& dialog) {
        dialog.run = [&](TestVariant&) {
            LoadFarsiDates();  // a Farsi date of the call reads the table
            return INT_PTR{IDCANCEL};
        };
    });
    // A setting of 2 leaves Farsi dates off after the call; a setting of 1 turns them on.
    SetByte(HostSettings::kFarsiDates, 2);
    Call(PickExport::ViewZoneSelect);
    EXPECT_FALSE(FarsiDatesEnabled());
    SetByte(HostSettings::kFarsiDates, 1);
    Call(PickExport::ViewZoneSelect);
    EXPECT_TRUE(FarsiDatesEnabled());
    // The call freed the table: the next Farsi date reads the file as it is now.
    ASSERT_TRUE(testkit::WriteFileBytes(PathOf("farsi.csv"), "01/02/2024,changed\n"));
    // The date falls on the table's date, so the text shows whether the table was read again from
    // the rewritten file.
    EXPECT_EQ(FormatFarsiDate(1706745600), "changed");  // 1 February 2024
}

// The version query runs no frame: the context, the database and the word table of whatever
// is current stay as they are, and the text is the library's own.
TEST_F(ExportFrame, TheVersionQueryTouchesNoState) {
    const HostContext before = *GetHostContext();
    const CWordTable* words = CurrentWordTable();
    // Called with no export frame open and nothing installed for the call.
    const char* version = DorvaneDLLGetVersion();
    EXPECT_STREQ(version, "V4.84");
    EXPECT_EQ(DorvaneDLLGetVersion(), version);  // the same constant text every time
    EXPECT_EQ(std::memcmp(GetHostContext(), &before, sizeof before), 0);
    EXPECT_EQ(CurrentWordTable(), words);
    // The current database stays the fixture's.
    EXPECT_EQ(CurrentDatabase(), &host_);
    EXPECT_EQ(ExportNestingCount(), 0);
}

// The application object registers itself without a name of its own, so message boxes shown
// without a caption carry the module's base name (here the test program's).
TEST(DorvaneApplication, IsTheModulesApplicationNamedAfterTheModule) {
    EXPECT_EQ(GetApp(), &DorvaneApp());
    EXPECT_EQ(DorvaneApp().m_hInstance, GetModuleInstance());
    // The test program's module base name, which message boxes without a caption carry.
    EXPECT_STREQ(DorvaneApp().m_pszAppName, "export_frame_test");
    EXPECT_EQ(AppName().str(), "export_frame_test");
}

// The whole road through an export with a real dialog: the dialog is owned by the window that
// is active in the host (not by the parent argument), and the user's pick comes back.
TEST_F(ExportFrame, ARealDialogRunsOwnedByTheActiveWindowAndItsPickComesBack) {
    CWnd active;
    ASSERT_TRUE(active.CreateEx(0, nullptr, "main window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 400, 300),
                                nullptr, 0));
    // The host's active window, distinct from parent_; the dialog must be owned by this one.
    active.SetActiveWindow();
    ASSERT_EQ(GetActiveWindow(), active.m_hWnd);
    // Tree view: the user opens the tree down to a location and picks it.
    const auto factory = Factory([](TestVariant& dialog) { dialog.m_nView = pick_view::kTree; });
    ScriptedUser user;
    // The scripted user opens the tree down to one location, selects it and clicks OK.
    user.ChooseTreeItem("Sites/Zones/Z1  :  North/002  :  Bravo", IDC_PICK_TREE).Click(IDOK);
    ResetBuffers();
    EXPECT_EQ(Call(PickExport::ViewLocationSelect), 1);
    // The script must have run without failures before its records are read.
    ExpectNoFailures(user);
    ASSERT_EQ(user.Dialogs().size(), 1u);
    // The owner is the active window, not the parent argument the export received.
    EXPECT_EQ(user.Dialogs()[0].owner, active.m_hWnd);
    EXPECT_EQ(user.Dialogs()[0].result, IDOK);
    // The location pick writes all four texts and the OK mode, as in the first test.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"result 0", "result 1", "result 2", "result 3"}));
    EXPECT_EQ(mode_, 4242);
}

}  // namespace
