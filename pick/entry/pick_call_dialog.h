// The pick dialog of one export call as the export sees it: the seam between the exports
// (and the map's nested location pick) and the seven dialog variants. The export asks the
// factory (pick_dialog_factory.h) for the variant it needs, runs its frame modally and, on
// OK, reads the results back through this interface. A variant implements it beside its
// dialog class (for example `class CPickLocationDlg : public CPickDlg, public PickCallDialog`
// with Frame() returning *this) and registers its maker in pick_dialog_factory.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "boundary/dorvane_records.h"
#include "classlib/cstring.h"

class CImageList;
class COfficeTable;
class CPickViewDlg;

// The seven dialog variants.
enum class PickVariant {
    Location,        // CPickLocationDlg: location picks and the map's nested pick
    Zone,            // CPickZoneDlg
    Function,        // CPickFunctionDlg
    LookupTable,     // CPickLookupTableDlg
    Configuration,   // CPickConfigurationDlg
    Data,            // CPickDataDlg
    DataGeneration,  // CPickDataGenDlg
};

// The 88-byte options record of the data view, passed in and copied back on OK.
inline constexpr size_t kViewOptionsSize = DORVANE_VIEW_OPTIONS_SIZE;

// What the export (or the nested pick) hands to the variant's constructor. Each variant takes
// the fields its constructor names and ignores the others.
struct PickDialogArgs {
    const char* caption = nullptr;    // the seven caption-taking exports and the nested pick
    CImageList* imageList = nullptr;  // the call's image list (not owned)
    COfficeTable* officeTable = nullptr;
    const char* folder = nullptr;  // database folder; null or empty: the settings' data folder
    int32_t mode = 0;              // the adjusted mode (configuration, data and data-generation)
    // Configuration: locations, data, functions and lookup-tables switches.
    int32_t configurationSwitches[4] = {1, 1, 1, 1};
    // Data view: show-data-tab, show-location-tab, show-function-tab, full-load-dialog.
    int32_t dataSwitches[4] = {0, 0, 0, 0};
    const uint8_t* viewOptions = nullptr;  // kViewOptionsSize bytes (data view), copied by the dialog
};

// The data view's result, before the export writes it into the host's DataPickResult.
struct DataPickOutcome {
    CString path;  // base path of the picked data set; empty for a location or function pick
    int32_t icon = 0;
    bool liveUpdate = false;
    bool loadStoredText = false;
};

class PickCallDialog {
public:
    virtual ~PickCallDialog() = default;

    // The dialog window object that runs modally (DoModal) and that the map's nested pick
    // prepares before it runs.
    virtual CPickViewDlg& Frame() = 0;
    // The function-set exports and the nested pick: the dialog offers no item actions.
    virtual void ClearItemActions() = 0;
    // The view mode the dialog ended in.
    virtual int32_t FinalViewMode() const = 0;
    // Result text 0-3 in the order of the host's PickResultTexts (code, name, number or ID,
    // name); a variant answers empty for the texts it does not keep. The export copies only
    // the texts that belong to it.
    virtual CString ResultText(int index) const = 0;
    // The data view's result and its options record (kViewOptionsSize bytes into `options`);
    // the other variants keep the defaults, which no export reads from them.
    virtual DataPickOutcome DataResult() const { return {}; }
    virtual void CopyViewOptions(uint8_t* options) const {}
};
