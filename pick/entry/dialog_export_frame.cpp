#include "pick/entry/dialog_export_frame.h"

#include <windows.h>

#include <memory>

#include "pick/entry/data_pick_result.h"
#include "pick/entry/pick_result_texts.h"
#include "pick/entry/dorvane_app.h"
#include "pick/entry/call_state.h"
#include "pick/entry/pick_dialog_factory.h"
#include "pick/dialog/pick_view_dlg.h"
#include "pick/dialog/view_mode.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/office_table.h"
#include "storage/hostside/standard_images.h"

namespace {

// Bits of the PickResultTexts an export writes.
constexpr unsigned kTexts01 = 0x3;
constexpr unsigned kTexts23 = 0xC;
constexpr unsigned kAllTexts = 0xF;

struct ExportTraits {
    PickVariant variant;
    ModeAdjustment adjustment;
    unsigned textsWritten;
    bool clearItemActions;
    bool modeWrittenOnCancel;
};

ExportTraits TraitsOf(PickExport which) {
    switch (which) {
    case PickExport::Configuration: return {PickVariant::Configuration, ModeAdjustment::Configuration, 0, false, true};
    case PickExport::ViewDataSelect: return {PickVariant::Data, ModeAdjustment::DataView, 0, false, false};
    case PickExport::ViewLocationSelect: return {PickVariant::Location, ModeAdjustment::None, kAllTexts, false, false};
    case PickExport::ViewZoneSelect: return {PickVariant::Zone, ModeAdjustment::None, kTexts01, false, false};
    case PickExport::ViewFunctionSelect: return {PickVariant::Function, ModeAdjustment::None, kTexts23, false, false};
    case PickExport::ViewDataGenFunctionLocationSelect:
        return {PickVariant::DataGeneration, ModeAdjustment::DataGeneration, kAllTexts, false, false};
    case PickExport::FunctionSetLocationSelect:
        return {PickVariant::Location, ModeAdjustment::None, kAllTexts, true, false};
    case PickExport::FunctionSetFunctionSelect:
        return {PickVariant::Function, ModeAdjustment::None, kTexts23, true, false};
    case PickExport::FunctionSetLookupSelect:
        return {PickVariant::LookupTable, ModeAdjustment::None, kTexts01, false, false};
    }
    return {PickVariant::Location, ModeAdjustment::None, 0, false, false};
}

// What the library can see of the host's objects before it uses them: a database object with a
// settings block, and every string object the export would write able to take whatever text the
// dialog ends with (characters behind it, and a header naming an allocator with the functions
// the assignment may call: CString::CanTakeAnyText). Anything else ends the call before it shows
// or writes anything; string objects the export does not write are not looked at.
bool HostObjectsUsable(const DialogExportCall& call, const ExportTraits& traits) {
    if (!call.database || !call.database->HasSettings()) return false;
    if (call.texts) {
        for (int i = 0; i < kPickResultTexts; ++i) {
            if ((traits.textsWritten & (1u << i)) && !call.texts[i].CanTakeAnyText()) return false;
        }
    }
    if (call.which == PickExport::ViewDataSelect && call.dataResult && !call.dataResult->path.CanTakeAnyText()) {
        return false;
    }
    return true;
}

PickDialogArgs DialogArgs(const DialogExportCall& call, CImageList* imageList, COfficeTable* officeTable) {
    PickDialogArgs args;
    args.caption = call.caption;
    args.imageList = imageList;
    args.officeTable = officeTable;
    args.folder = call.folder;
    args.mode = call.mode ? *call.mode : 0;
    for (int i = 0; i < 4; ++i) args.dataSwitches[i] = call.dataSwitches[i];
    args.viewOptions = call.viewOptions;
    return args;
}

void CopyResults(const DialogExportCall& call, const ExportTraits& traits, const PickCallDialog& dialog) {
    if (call.mode) *call.mode = dialog.FinalViewMode();
    if (call.texts) {
        for (int i = 0; i < kPickResultTexts; ++i) {
            if (traits.textsWritten & (1u << i)) call.texts[i] = dialog.ResultText(i);
        }
    }
    if (call.which == PickExport::ViewDataSelect) {
        if (call.dataResult) {
            const DataPickOutcome outcome = dialog.DataResult();
            call.dataResult->path = outcome.path;
            call.dataResult->icon = outcome.icon;
            call.dataResult->flags = (outcome.liveUpdate ? data_pick_flags::kLiveUpdate : 0) |
                                     (outcome.loadStoredText ? data_pick_flags::kLoadStoredText : 0);
        }
        if (call.viewOptions) dialog.CopyViewOptions(call.viewOptions);
    }
}

}  // namespace

int RunDialogExport(const DialogExportCall& call) {
    const ExportTraits traits = TraitsOf(call.which);
    if (!HostObjectsUsable(call, traits)) return 0;

    SetHostContext(call.context);
    SetCurrentDatabase(call.database);
    ExportCallScope scope(call.rights, call.parent);

    std::unique_ptr<CImageList> ownImages;
    CImageList* imageList = call.imageList;
    if (!imageList) {
        ownImages = CreateStandardImageList();
        imageList = ownImages.get();
    }
    std::unique_ptr<COfficeTable> ownOffices;
    COfficeTable* officeTable = call.officeTable;
    if (!officeTable) {
        // The office file lies in the settings' data folder, whatever database folder is named.
        ownOffices = std::make_unique<COfficeTable>(call.database->DataFolder());
        officeTable = ownOffices.get();
    }

    if (traits.adjustment != ModeAdjustment::None && call.mode) {
        *call.mode = AdjustViewMode(traits.adjustment, *call.mode, call.database->ZonesInUse(),
                                    call.database->Settings().FunctionGroupsInUse() != 0);
    }

    std::unique_ptr<PickCallDialog> dialog = MakePickDialog(traits.variant, DialogArgs(call, imageList, officeTable));
    int result = 0;
    if (dialog) {
        if (traits.clearItemActions) dialog->ClearItemActions();
        // The dialog's owner is the window active in the host, not the parent argument.
        const INT_PTR ended = dialog->Frame().DoModal();
        if (ended == IDOK) {
            result = 1;
            CopyResults(call, traits, *dialog);
        } else if (traits.modeWrittenOnCancel && call.mode) {
            *call.mode = dialog->FinalViewMode();
        }
    }

    ownImages.reset();
    ownOffices.reset();
    scope.End();
    // The dialog object goes last: its destructors settle the current pick and remember the
    // view without the call's word table.
    dialog.reset();
    return result;
}
