// The frame of the nine dialog exports: host context, database of the call, the call's
// begin and end, the image list and office table the host did not pass, the mode adjustment,
// the variant's dialog run modally (owned by the window active in the host) and the copy of
// its results into the host's buffers.
#pragma once

#include <cstdint>

class CImageList;
class COfficeTable;
class CString;
class CWnd;
class HostDatabase;
struct DataPickResult;
struct HostContext;

enum class PickExport {
    Configuration,
    ViewDataSelect,
    ViewLocationSelect,
    ViewZoneSelect,
    ViewFunctionSelect,
    ViewDataGenFunctionLocationSelect,
    FunctionSetLocationSelect,
    FunctionSetFunctionSelect,
    FunctionSetLookupSelect,
};

// The arguments of one dialog export; each export fills those it takes.
struct DialogExportCall {
    PickExport which = PickExport::ViewLocationSelect;
    CWnd* parent = nullptr;
    const HostContext* context = nullptr;
    const uint8_t* rights = nullptr;
    HostDatabase* database = nullptr;
    CImageList* imageList = nullptr;
    COfficeTable* officeTable = nullptr;
    const char* caption = nullptr;
    const char* folder = nullptr;
    int32_t* mode = nullptr;
    CString* texts = nullptr;  // the host's four PickResultTexts
    DataPickResult* dataResult = nullptr;
    uint8_t* viewOptions = nullptr;
    int32_t dataSwitches[4] = {0, 0, 0, 0};
};

// Runs the frame; 1 when the dialog ended with OK, else 0 (also when the export's variant is
// not built). A call whose database object is null or names no settings block, or with a string
// object to write that cannot take any text (a null text pointer; a header naming no allocator,
// or one without a function the assignment may call: CString::CanTakeAnyText), returns 0
// before it changes or shows anything.
int RunDialogExport(const DialogExportCall& call);
