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

// The exports' function types: the one place their argument lists are written. The
// declarations below and a host's GetProcAddress pointers (the ...Fn types) are made from them.
using DorvaneGetVersionFunction = const char* __stdcall();
using DorvaneConfigurationFunction = int __stdcall(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                                   void* reserved1, HostDatabase* database, CImageList* imageList,
                                                   COfficeTable* officeTable, void* reserved2, int32_t* mode);
using DorvaneViewDataSelectFunction = int __stdcall(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                                    HostDatabase* database, CImageList* imageList,
                                                    COfficeTable* officeTable, int32_t* mode, DataPickResult* result,
                                                    uint8_t* viewOptions, int32_t showDataTab, int32_t showLocationTab,
                                                    int32_t showFunctionTab, int32_t fullLoadDialog);
using DorvaneInitialiseDatabaseFunction = int __stdcall(const HostContext* context, const uint8_t* rights,
                                                        HostDatabase* database);
using DorvanePickFunction = int __stdcall(CWnd* parent, const HostContext* context, const uint8_t* rights,
                                          const char* caption, HostDatabase* database, CImageList* imageList,
                                          COfficeTable* officeTable, const char* folder, int32_t* mode, CString* texts);

using DorvaneGetVersionFn = DorvaneGetVersionFunction*;
using DorvaneConfigurationFn = DorvaneConfigurationFunction*;
using DorvaneViewDataSelectFn = DorvaneViewDataSelectFunction*;
using DorvaneInitialiseDatabaseFn = DorvaneInitialiseDatabaseFunction*;
using DorvanePickFn = DorvanePickFunction*;

extern "C" {

// The library's version text "V4.84"; the text belongs to the library. Touches no state.
DorvaneGetVersionFunction DorvaneDLLGetVersion;

// The configuration dialog. Both reserved arguments are not read. mode is adjusted to the
// zones and function-groups settings, and takes the dialog's final mode on OK and on Cancel.
DorvaneConfigurationFunction DorvaneDLLConfiguration;

// The data view: on OK the final mode, the DataPickResult and the 88-byte view options record.
DorvaneViewDataSelectFunction DorvaneDLLViewDataSelect;

// Checks the location database for the host (behind a please-wait box when the site is
// remote); 1 when the check succeeded, else 0. Shows no message.
DorvaneInitialiseDatabaseFunction DorvaneDLLInitialiseDatabase;

// The seven caption-taking picks share one argument list. folder names the database folder
// (null or empty: the settings' data folder). On OK mode takes the final mode and the texts of
// the pick are written: locations texts 0-3 (zone code, zone name, location number, location
// name), zones 0-1, functions 2-3 (function ID and name), lookup tables 0-1, the
// data-generation pick 0-3. Only the data-generation pick reads mode (adjusted first).
DorvanePickFunction DorvaneDLLViewLocationSelect;
DorvanePickFunction DorvaneDLLViewZoneSelect;
DorvanePickFunction DorvaneDLLViewFunctionSelect;
DorvanePickFunction DorvaneDLLViewDataGenFunctionLocationSelect;
// The function-set picks: as the view picks, without item actions in the dialog.
DorvanePickFunction DorvaneDLLFunctionSetLocationSelect;
DorvanePickFunction DorvaneDLLFunctionSetFunctionSelect;
DorvanePickFunction DorvaneDLLFunctionSetLookupSelect;

}  // extern "C"
