// The functions that dorvane.dll exports (listed undecorated in resources/dorvane.def). They use
// the standard Windows calling convention: the callee removes the arguments. Objects cross the
// boundary as the class library's objects: the parent window (CWnd), the image list
// (CImageList, may be null), the office table (COfficeTable, may be null), the result texts
// (an array of four CString: PickResultTexts) and the data view's DataPickResult. The rights
// table (12 groups of 1000 flag bytes) may be null: everything is allowed. Every pick export
// returns 1 when its dialog ended with OK, else 0, and writes nothing back on Cancel except
// the configuration export, which writes the mode back in either case.
#pragma once

#include <cstdint>

class CImageList;
class COfficeTable;
class CString;
class CWnd;
class HostDatabase;
struct DataPickResult;
struct HostContext;

extern "C" {

// The library's version text "V4.84"; the text belongs to the library. Touches no state.
const char* __stdcall DorvaneDLLGetVersion();

// The configuration dialog. Both reserved arguments are not read. mode is adjusted to the
// zones and function-groups settings, and takes the dialog's final mode on OK and on Cancel.
int __stdcall DorvaneDLLConfiguration(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                      void* reserved1, HostDatabase* database, CImageList* imageList,
                                      COfficeTable* officeTable, void* reserved2, int32_t* mode);

// The data view: on OK the final mode, the DataPickResult and the 88-byte view options record.
int __stdcall DorvaneDLLViewDataSelect(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                       HostDatabase* database, CImageList* imageList, COfficeTable* officeTable,
                                       int32_t* mode, DataPickResult* result, uint8_t* viewOptions,
                                       int32_t showDataTab, int32_t showLocationTab, int32_t showFunctionTab,
                                       int32_t fullLoadDialog);

// Checks the location database for the host (behind a please-wait box when the site is
// remote); 1 when the check succeeded, else 0. Shows no message.
int __stdcall DorvaneDLLInitialiseDatabase(const HostContext* context, const uint8_t* rights,
                                           HostDatabase* database);

// The seven caption-taking picks share one argument list. folder names the database folder
// (null or empty: the settings' data folder). On OK mode takes the final mode and the texts of
// the pick are written: locations texts 0-3 (zone code, zone name, location number, location
// name), zones 0-1, functions 2-3 (function ID and name), lookup tables 0-1, the
// data-generation pick 0-3. Only the data-generation pick reads mode (adjusted first).
#define DORVANE_PICK_EXPORT(name)                                                                    \
    int __stdcall name(CWnd* parent, const HostContext* context, const uint8_t* rights, const char* caption, \
                       HostDatabase* database, CImageList* imageList, COfficeTable* officeTable,       \
                       const char* folder, int32_t* mode, CString* texts)

DORVANE_PICK_EXPORT(DorvaneDLLViewLocationSelect);
DORVANE_PICK_EXPORT(DorvaneDLLViewZoneSelect);
DORVANE_PICK_EXPORT(DorvaneDLLViewFunctionSelect);
DORVANE_PICK_EXPORT(DorvaneDLLViewDataGenFunctionLocationSelect);
// The function-set picks: as the view picks, without item actions in the dialog.
DORVANE_PICK_EXPORT(DorvaneDLLFunctionSetLocationSelect);
DORVANE_PICK_EXPORT(DorvaneDLLFunctionSetFunctionSelect);
DORVANE_PICK_EXPORT(DorvaneDLLFunctionSetLookupSelect);

}  // extern "C"

// Pointer types of the exports, for a host that finds them with GetProcAddress.
using DorvaneGetVersionFn = const char*(__stdcall*)();
using DorvaneConfigurationFn = int(__stdcall*)(CWnd*, const HostContext*, const uint8_t*, void*, HostDatabase*,
                                               CImageList*, COfficeTable*, void*, int32_t*);
using DorvaneViewDataSelectFn = int(__stdcall*)(CWnd*, const HostContext*, const uint8_t*, HostDatabase*,
                                                CImageList*, COfficeTable*, int32_t*, DataPickResult*,
                                                uint8_t*, int32_t, int32_t, int32_t, int32_t);
using DorvaneInitialiseDatabaseFn = int(__stdcall*)(const HostContext*, const uint8_t*, HostDatabase*);
using DorvanePickFn = int(__stdcall*)(CWnd*, const HostContext*, const uint8_t*, const char*, HostDatabase*,
                                      CImageList*, COfficeTable*, const char*, int32_t*, CString*);
