// CPickDlg: saving the chosen location as the template for new locations. After the user
// agrees, the location and its logger setup (read by its ID) become the template, with every
// field that identifies the location blanked; the user hears whether it was saved.
#include "pick/dialog/pick_dlg.h"
#include "pick/dialog/pick_messages.h"
#include "pick/entry/call_state.h"
#include "storage/files/format_text.h"
#include "storage/hostside/error_box.h"
#include "storage/hostside/host_database.h"
#include "storage/hostside/word_table.h"
#include "storage/locations/location_defaults.h"
#include "storage/locations/location_copy.h"
#include "storage/loggerdata/logger_setup.h"

void CPickDlg::SaveAsDefaultLocation() {
    const CString id = PickLocationId();
    HostDatabase* database = CurrentDatabase();
    if (!MayRun(pick_cmd::kSaveAsDefaultLocation) || !CurrentPick().valid || id.IsEmpty() || !database) return;
    CWnd* parent = CallParentWindow();
    const CString question = FormatWord(GetWord(1764), id) + "\n\n" + GetWord(1765);
    if (::MessageBoxA(parent ? parent->GetSafeHwnd() : nullptr, question, GetWord(1763),
                      MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
        return;
    }
    LocationRecord location;
    if (!ReadLocationRecord(id, location)) return;
    LoggerSetupRecord setup;
    ReadLoggerSetup(setup, location.Id());  // by the ID, before the template blanks it
    MakeTemplateLocation(location);
    if (StoreDefaultLocation(*database, &location, &setup) != 1) {
        const std::optional<CString> path = DefaultLocationFilePath(*database);
        if (path) {
            ErrorBox(this, "The default location could not be saved in %s.", *path);
        } else {
            ErrorBox(this,
                     "The default location could not be saved: the name of its folder is longer than %d characters.",
                     static_cast<int>(HostDatabase::kConfigFolderWidth));
        }
        return;
    }
    ::MessageBoxA(GetSafeHwnd(), GetWord(1929), GetWord(1763), MB_OK);
}
