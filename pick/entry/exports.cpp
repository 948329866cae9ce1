/*
 * Defines the library's exported entry points. Each packs its arguments into a DialogExportCall
 * and runs it inside GuardExport, with 0 as the failure value. The seven exports with the shared
 * pick argument list come from one macro and go through RunPickExport, which adds caption, folder
 * and texts. Configuration and ViewDataSelect build their calls by hand because their argument
 * lists differ. InitialiseDatabase shows no pick dialog: it opens its own call frame around the
 * location-database check, while the version query opens no call at all.
 */
#include "pick/entry/exports.h"

#include <memory>

#include "pick/entry/dorvane_app.h"
#include "pick/entry/call_state.h"
#include "pick/entry/dialog_export_frame.h"
#include "pick/entry/export_guard.h"
#include "pick/helpers/updateing_dlg.h"
#include "pick/entry/version.h"
#include "storage/locations/database_check.h"
#include "storage/hostside/host_database.h"

namespace {

// The text of the wait window shown while a remote site's database is checked.
constexpr char kSynchronisingDatabase[] = "<Synchronising Database - Please Wait>";

// The host's objects that every dialog export hands to the frame.
DialogExportCall HostObjectsCall(PickExport which, CWnd* parent, const HostContext* context, const uint8_t* rights,
                                 HostDatabase* database, CImageList* imageList, COfficeTable* officeTable,
                                 int32_t* mode) {
    // Fields not set here keep DialogExportCall's defaults: no caption, folder, texts, data result
    // or view options, and four zero data switches.
    DialogExportCall call;
    call.which = which;
    call.parent = parent;
    call.context = context;
    call.rights = rights;
    call.database = database;
    call.imageList = imageList;
    call.officeTable = officeTable;
    call.mode = mode;
    return call;
}

int RunPickExport(PickExport which, CWnd* parent, const HostContext* context, const uint8_t* rights,
                  const char* caption, HostDatabase* database, CImageList* imageList, COfficeTable* officeTable,
                  const char* folder, int32_t* mode, CString* texts) {
    // The body runs inside the guard, so an exception or callback fault in the frame returns 0
    // instead of reaching the host.
    return GuardExport(parent, 0, [&] {
        DialogExportCall call = HostObjectsCall(which, parent, context, rights, database, imageList, officeTable, mode);
        call.caption = caption;
        call.folder = folder;
        call.texts = texts;
        return RunDialogExport(call);
    });
}

}  // namespace

// Returns a static text without the guard and without opening a call.
extern "C" const char* __stdcall DorvaneDLLGetVersion() { return kDorvaneVersionText; }

extern "C" int __stdcall DorvaneDLLConfiguration(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                                 void* /*reserved1*/, HostDatabase* database, CImageList* imageList,
                                                 COfficeTable* officeTable, void* /*reserved2*/, int32_t* mode) {
    // The two reserved pointers are never read; the frame writes the final mode back to the host
    // even when the dialog is cancelled.
    return GuardExport(parent, 0, [&] {
        return RunDialogExport(HostObjectsCall(PickExport::Configuration, parent, context, rights, database, imageList,
                                               officeTable, mode));
    });
}

extern "C" int __stdcall DorvaneDLLViewDataSelect(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                                  HostDatabase* database, CImageList* imageList,
                                                  COfficeTable* officeTable, int32_t* mode, DataPickResult* result,
                                                  ViewOptions* options, int32_t showDataTab, int32_t showLocationTab,
                                                  int32_t showFunctionTab, int32_t fullLoadDialog) {
    return GuardExport(parent, 0, [&] {
        DialogExportCall call = HostObjectsCall(PickExport::ViewDataSelect, parent, context, rights, database,
                                                imageList, officeTable, mode);
        // The frame uses the result record and view options only for this export. When either is
        // null, that part is left unwritten.
        call.dataResult = result;
        // The host's record is read and written as its 88 bytes.
        call.viewOptions = reinterpret_cast<uint8_t*>(options);
        // The switches keep the host's argument order: data tab, location tab, function tab, full
        // load.
        call.dataSwitches[0] = showDataTab;
        call.dataSwitches[1] = showLocationTab;
        call.dataSwitches[2] = showFunctionTab;
        call.dataSwitches[3] = fullLoadDialog;
        return RunDialogExport(call);
    });
}

extern "C" int __stdcall DorvaneDLLInitialiseDatabase(const HostContext* context, const uint8_t* rights,
                                                      HostDatabase* database) {
    // An object without a settings block is refused before anything reads it.
    if (!database || !database->HasSettings()) return 0;
    // The settings check here runs before the guard, and the guard gets no parent, so an error box
    // is owned by the window active in the host.
    return GuardExport(nullptr, 0, [&] {
        SetHostContext(context);
        SetCurrentDatabase(database);
        ExportCallScope scope(rights, nullptr);
        // The wait window exists only for remote sites, and it is destroyed before scope.End while
        // the call's word table is still loaded.
        std::unique_ptr<CUpdateingDlg> pleaseWait;
        if (database->IsRemoteSite()) pleaseWait = std::make_unique<CUpdateingDlg>(kSynchronisingDatabase, nullptr);
        // No owner window: the check shows no message; on a remote site with FTP on, opening the
        // database fetches its files first.
        const int checked = CheckLocationDatabase(*database, nullptr);
        pleaseWait.reset();
        scope.End();
        // Any check result other than 1 is reported to the host as 0.
        return checked == 1 ? 1 : 0;
    });
}

// The argument list is the one of DorvanePickFunction (boundary/dorvane.h); a definition that
// differs from that declaration does not compile.
#define DORVANE_DEFINE_PICK_EXPORT(name, which)                                                                       \
    extern "C" int __stdcall name(CWnd* parent, const HostContext* context, const uint8_t* rights,                    \
                                  const char* caption, HostDatabase* database, CImageList* imageList,                 \
                                  COfficeTable* officeTable, const char* folder, int32_t* mode, CString* texts) {     \
        return RunPickExport(which, parent, context, rights, caption, database, imageList, officeTable, folder, mode, \
                             texts);                                                                                  \
    }

// Each line defines one exported function with the shared pick argument list; the second argument
// selects the dialog variant and its traits in the frame.
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLViewLocationSelect, PickExport::ViewLocationSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLViewZoneSelect, PickExport::ViewZoneSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLViewFunctionSelect, PickExport::ViewFunctionSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLViewDataGenFunctionLocationSelect, PickExport::ViewDataGenFunctionLocationSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLFunctionSetLocationSelect, PickExport::FunctionSetLocationSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLFunctionSetFunctionSelect, PickExport::FunctionSetFunctionSelect)
DORVANE_DEFINE_PICK_EXPORT(DorvaneDLLFunctionSetLookupSelect, PickExport::FunctionSetLookupSelect)
